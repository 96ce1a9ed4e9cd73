#pragma once
// Tells speech from silence, frame by frame, by energy: a frame whose RMS level reaches the threshold is
// voice, and the detector keeps saying so for a hang-over after the last voiced frame, so the pauses
// between words are sent too. Time is counted in audio, not in frames of the game.

#include <span>

namespace engine {

class VoiceDetector {
public:
    float threshold = 0.01f; // RMS, about -40 dBFS
    float hangover = 0.3f;   // seconds

    // Judges one frame of `frequency` Hz audio; true while voice is picked up (or within the hang-over).
    bool Process(std::span<const float> frame, int frequency);
    bool active() const { return active_; }
    void Reset();

private:
    double quietFor_ = 1e9; // seconds of audio since the last voiced frame
    bool active_ = false;
};

} // namespace engine
