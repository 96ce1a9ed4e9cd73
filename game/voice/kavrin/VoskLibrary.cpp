/*
 * Finds, opens and caches speech engine libraries and resolves their functions by name. Get maps a
 * library name to one shared VoskLibrary under a lock, using Locate to pick the file on the first
 * request. Find then fills a table with one slot per VoskFunction, each at its first use. Failures
 * are remembered as null in both places, so they are neither retried nor logged again.
 */
#include "game/voice/kavrin/VoskLibrary.h"

#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include <dlfcn.h>

#include "engine/core/Log.h"

namespace Kavrin {

namespace fs = std::filesystem;

namespace {

// These must match the exported C symbols exactly, since dlsym looks them up as they are written
// here.
const char* FunctionName(VoskFunction function) {
    switch (function) {
    case VoskFunction::ModelNew:
        return "vosk_model_new";
    case VoskFunction::RecognizerNew:
        return "vosk_recognizer_new";
    case VoskFunction::AcceptWaveform:
        return "vosk_recognizer_accept_waveform";
    case VoskFunction::Result:
        return "vosk_recognizer_result";
    case VoskFunction::PartialResult:
        return "vosk_recognizer_partial_result";
    case VoskFunction::ModelFree:
        return "vosk_model_free";
    case VoskFunction::RecognizerFree:
        return "vosk_recognizer_free";
    }
    return "";
}

// Where a bare file name is looked for before the system's own search: the program's folder, its lib
// folders, and the library folder of the build that made this binary.
std::vector<fs::path> SearchFolders() {
    std::vector<fs::path> folders;
    std::error_code ec;
    // On Linux this link names the running binary, so the folders do not depend on the working
    // directory. A program at /opt/game/bin/app gives /opt/game/bin, /opt/game/bin/lib and
    // /opt/game/lib.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path dir = program.parent_path();
        folders.push_back(dir);
        folders.push_back(dir / "lib");
        folders.push_back(dir.parent_path() / "lib");
    }
#ifdef VOCANTIS_SPEECH_LIB_DIR
    folders.emplace_back(VOCANTIS_SPEECH_LIB_DIR);
#endif
    return folders;
}

// A name with a slash is taken as a path and used unchanged. Otherwise the first folder holding
// such a file wins, and a name found nowhere is returned bare so that dlopen runs the system
// search.
std::string Locate(const std::string& library) {
    if (library.find('/') != std::string::npos)
        return library;
    std::error_code ec;
    for (const auto& folder : SearchFolders())
        if (fs::is_regular_file(folder / library, ec))
            return (folder / library).string();
    return library;
}

void LogError(engine::Log* log, const std::string& text) {
    if (log != nullptr)
        log->Error(text);
}

} // namespace

VoskLibrary* VoskLibrary::Get(const std::string& library, engine::Log* log) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<VoskLibrary>> loaded; // null: failed, not tried again
    // Held across dlopen as well, so two threads asking for the same new name cannot both load it.
    std::lock_guard lock(mutex);
    const auto it = loaded.find(library);
    if (it != loaded.end())
        return it->second.get();

    const std::string path = Locate(library);
    // RTLD_NOW makes unresolved symbols fail here instead of in the middle of a later call.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    std::unique_ptr<VoskLibrary> entry;
    if (handle == nullptr) {
        // dlerror clears the stored message when read, so it is called once and its result kept.
        const char* reason = dlerror();
        LogError(log, "Cannot load speech library " + library + ": " + (reason ? reason : "unknown error"));
    } else {
        entry.reset(new VoskLibrary(handle, path));
    }
    return loaded.emplace(library, std::move(entry)).first->second.get();
}

void* VoskLibrary::Find(VoskFunction function, engine::Log* log) {
    // The enumerator's value is the slot number, so the values must stay contiguous from 0 with
    // RecognizerFree last, because kFunctionCount is derived from it.
    const auto index = std::size_t(function);
    std::call_once(lookedUp_[index], [&] {
        void* address = dlsym(handle_, FunctionName(function));
        if (address == nullptr)
            LogError(log, "Speech library " + path_ + " has no " + FunctionName(function));
        functions_[index].store(address, std::memory_order_release);
    });
    return functions_[index].load(std::memory_order_acquire);
}

} // namespace Kavrin
