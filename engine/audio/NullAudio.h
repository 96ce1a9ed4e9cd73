#pragma once
// The output of a world without sound: it plays nothing, and can keep every frame it was given so tests
// hear what the mixer made.

#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class NullOutput final : public OutputDevice {
public:
    NullOutput(int frequency, bool keep) : frequency_(frequency), keep_(keep) {}
    int frequency() const override { return frequency_; }
    void Play(std::span<const float> stereo) override;
    bool audible() const override { return keep_; }
    // Interleaved left/right frames played so far (empty unless kept).
    const std::vector<float>& played() const { return played_; }

private:
    int frequency_;
    bool keep_;
    std::vector<float> played_;
};

} // namespace engine
