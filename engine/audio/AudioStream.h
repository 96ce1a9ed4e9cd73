#pragma once
// Sound that is made while it plays rather than read from a clip: a remote player's voice. The mixer pulls
// it through the AudioSource it is attached to (AudioMixer::Attach), on the main thread.

#include <span>

namespace engine {

class AudioStream {
public:
    virtual ~AudioStream() = default;
    virtual int frequency() const = 0;
    // Fills every sample of `out` (mono); silence where there is nothing to play.
    virtual void Read(std::span<float> out) = 0;
};

} // namespace engine
