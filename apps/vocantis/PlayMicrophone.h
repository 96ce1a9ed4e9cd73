#pragma once
// Which microphone `vocantis play` hears (engine/audio AudioSettings::microphone): the one asked for when it
// is there, else none, with what the player can do about it.

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct MicrophoneChoice {
    std::string microphone; // for AudioSettings
    std::string problem;    // why the one asked for is not heard, and what to do; empty when it is
};

using DeviceLister = std::function<std::vector<std::string>()>;

// Unasked, a window listens to SDL's devices and a headless game to none. `sdlDevices` lists SDL's capture
// devices; it is only called when the choice depends on them.
MicrophoneChoice ChooseMicrophone(const std::optional<std::string>& asked, bool window,
                                  const DeviceLister& sdlDevices);
