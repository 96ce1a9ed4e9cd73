#pragma once
// The two kinds of device behind a world's audio: a microphone that hands over the mono samples captured
// since it was last asked, and an output that takes mixed stereo frames. SDL2, a WAV file and a null device
// implement them (SdlAudio.h, FileMicrophone.h, NullAudio.h).

#include <span>
#include <vector>

namespace engine {

class CaptureDevice {
public:
    virtual ~CaptureDevice() = default;
    // Appends the samples (mono, at the rate the device was opened with) captured up to `now`, the world's
    // real-time clock in seconds.
    virtual void Take(double now, std::vector<float>& out) = 0;
};

class OutputDevice {
public:
    virtual ~OutputDevice() = default;
    virtual int frequency() const = 0;
    // Interleaved left/right frames, in the order they are to be heard.
    virtual void Play(std::span<const float> stereo) = 0;
    // A device that nobody hears (null, not recording) lets the mixer skip its work.
    virtual bool audible() const { return true; }
};

} // namespace engine
