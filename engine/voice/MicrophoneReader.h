#pragma once
// A recorder's reader of a microphone: whole frames from the device's recording clip, with a read place of
// its own. Starts a looping recording on the device when nobody records on it yet; shares the recording
// when someone (the game's microphone recorder) already does. Losing more than a loop of audio between
// reads skips to the freshest samples.

#include <memory>
#include <string>

#include "engine/media/AudioClip.h"
#include "engine/voice/AudioReader.h"

namespace engine {

class AudioDevices;

class MicrophoneReader final : public AudioReader {
public:
    MicrophoneReader(AudioDevices& devices, std::string device, int frequency)
        : devices_(devices), device_(std::move(device)), frequency_(frequency) {}

    // Starts (or joins) the recording; false when there is no such microphone.
    bool Open();
    bool Read(std::span<float> buffer) override;
    void Dispose() override;
    int SamplingRate() const override { return clip_ ? clip_->frequency() : frequency_; }
    int Channels() const override { return 1; }
    const char* Error() const override { return nullptr; }

    static constexpr int kLoopSeconds = 1;

private:
    AudioDevices& devices_;
    std::string device_;
    int frequency_;
    bool ownRecording_ = false;
    std::shared_ptr<AudioClip> clip_;
    int readAt_ = 0;
};

} // namespace engine
