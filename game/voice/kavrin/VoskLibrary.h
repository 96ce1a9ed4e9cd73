#pragma once
// A speech engine library that speaks the Vosk C interface, opened once per process with
// dlopen(RTLD_NOW | RTLD_LOCAL) and kept open. Each function is looked up by name at its first use, once,
// and kept; bindings on different threads may make their first calls at the same time.

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>

namespace engine {
class Log;
}

namespace Kavrin {

enum class VoskFunction {
    ModelNew,
    RecognizerNew,
    AcceptWaveform,
    Result,
    PartialResult,
    ModelFree,
    RecognizerFree,
};

class VoskLibrary {
public:
    // The library of that file name (searched next to the program and in the build's library folder,
    // then by the system) or path. Null when it cannot be loaded; that is logged once per name.
    static VoskLibrary* Get(const std::string& library, engine::Log* log);

    // The function's address, null when the library lacks it (logged once).
    void* Find(VoskFunction function, engine::Log* log);
    const std::string& Path() const { return path_; }

private:
    static constexpr std::size_t kFunctionCount = std::size_t(VoskFunction::RecognizerFree) + 1;

    VoskLibrary(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}

    void* handle_;
    std::string path_;
    std::array<std::once_flag, kFunctionCount> lookedUp_;
    std::array<std::atomic<void*>, kFunctionCount> functions_{};
};

} // namespace Kavrin
