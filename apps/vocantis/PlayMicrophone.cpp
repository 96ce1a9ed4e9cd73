/*
 * Settles the microphone by elimination: "null" first, then a sound file, then SDL's devices,
 * either all of them or one by exact name. A request that cannot be met comes back as "null" with
 * a message for the player, not as a failure.
 */
#include "PlayMicrophone.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kNull = "null";
constexpr const char* kVoiceOff = " Voice commands and voice chat are off.";

// Compares in lower case, so Voice.WAV counts too. The unsigned char parameter matters, as tolower
// is undefined for negative char values.
bool IsSoundFile(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".wav";
}

} // namespace

MicrophoneChoice ChooseMicrophone(const std::optional<std::string>& asked, bool window,
                                  const DeviceLister& sdlDevices) {
    const std::string mic = asked.value_or(window ? "sdl" : kNull);
    if (mic == kNull)
        return {mic, ""};
    if (IsSoundFile(mic)) {
        // With an error_code, a path that cannot be examined gives false instead of an exception.
        std::error_code ec;
        if (std::filesystem::is_regular_file(mic, ec))
            return {mic, ""};
        return {kNull, "no sound file " + mic +
                           " for the microphone; give --mic with a WAV file that exists, or --mic null." +
                           kVoiceOff};
    }
    const std::vector<std::string> devices = sdlDevices();
    if (mic.empty() || mic == "sdl") {
        if (!devices.empty())
            return {mic, ""};
        return {kNull,
                std::string("no microphone found; plug one in, or give --mic FILE.wav to speak from a sound "
                            "file.") +
                    kVoiceOff};
    }
    if (std::find(devices.begin(), devices.end(), mic) != devices.end())
        return {mic, ""};
    // Devices A and B become "A", "B" in the message; an empty list leaves this empty, shown as
    // none.
    std::string known;
    for (const std::string& name : devices)
        known += (known.empty() ? "\"" : ", \"") + name + "\"";
    return {kNull, "no microphone \"" + mic + "\"; the microphones here are " +
                       (known.empty() ? "none" : known) +
                       " (give --mic with one of them, or --mic sdl for all)." + kVoiceOff};
}
