#pragma once
// Where a recorder's voice comes from when it is not the microphone: the game hands the recorder a factory
// that returns its reader (Recorder::InputFactory).

#include <span>

namespace engine {

class AudioReader {
public:
    virtual ~AudioReader() = default;
    // Fills the whole buffer with the next samples recorded, and answers true; false (buffer untouched)
    // while fewer than that many have arrived. The recorder asks again later.
    virtual bool Read(std::span<float> buffer) = 0;
    // The recorder no longer reads from it.
    virtual void Dispose() = 0;
    virtual int SamplingRate() const = 0;
    virtual int Channels() const = 0;
    // What went wrong, or null.
    virtual const char* Error() const = 0;
};

} // namespace engine
