#pragma once
// Which devices a world uses. Each is a word or a name:
//   microphone: "null" (none), a path ending in ".wav" (a file-fed microphone), "sdl" or "" (every capture
//               device SDL lists), or the name of one SDL capture device;
//   output:     "null" (silent), "sdl" or "" (the default SDL output), or the name of one SDL output device.
// A world made for a test starts on the null devices; the game's settings choose real ones.

#include <string>

namespace engine {

struct AudioSettings {
    std::string microphone = "null";
    std::string output = "null";
    // Kept by a null output so tests can listen to what the mixer played.
    bool recordOutput = false;
    int outputFrequency = 48000;
};

} // namespace engine
