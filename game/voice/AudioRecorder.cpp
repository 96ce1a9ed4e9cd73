/*
 * Records one microphone into a looping clip and hands out the samples between `_lastSample` and
 * the device's write position. Update() opens the device, retrying each frame until it succeeds if
 * StartOnAwake is set, then announces readiness and goes quiet. GetData() and GetFrame() both
 * advance the same mark, so the order in which they are called decides who gets which samples.
 */
#include "game/voice/AudioRecorder.h"

#include <string>

#include "engine/audio/AudioDevices.h"
#include "engine/core/World.h"

namespace game {

namespace {

engine::AudioDevices& Audio(engine::World& world) {
    return world.Service<engine::AudioDevices>();
}

// `count` must be positive, as a negative one would turn into a huge size; both callers check this
// first. The buffer has room for every channel.
std::vector<float> Copy(const engine::AudioClip& clip, int from, int count) {
    std::vector<float> samples(size_t(count) * size_t(clip.channels()));
    clip.GetData(samples, from);
    return samples;
}

} // namespace

void AudioRecorder::Start() {
    const std::vector<std::string> devices = Audio(world()).Devices();
    for (size_t i = 0; i < devices.size(); ++i)
        log().Info("Index: " + std::to_string(i) + " | Name: " + devices[i]);
    if (MicrophoneIndex >= 0 && size_t(MicrophoneIndex) < devices.size())
        log().Info("اسم الميكروفون: " + devices[size_t(MicrophoneIndex)]);
}

void AudioRecorder::Update() {
    if (!_firstLoad)
        return;
    // `_firstLoad` stays true on failure, which is what makes the next frame try again.
    if (StartOnAwake && !OnStart())
        return; // tried again next frame
    MicReady.Invoke(*this);
    _firstLoad = false;
}

void AudioRecorder::OnDestroy() {
    // The name is empty until OnStart() has found a device, so there may be nothing to end.
    if (!_deviceName.empty())
        Audio(world()).EndRecording(_deviceName);
    _firstLoad = true;
}

bool AudioRecorder::OnStart() {
    engine::AudioDevices& audio = Audio(world());
    const std::vector<std::string> devices = audio.Devices();
    if (MicrophoneIndex < 0 || size_t(MicrophoneIndex) >= devices.size())
        return false;
    _deviceName = devices[size_t(MicrophoneIndex)];
    _audioClip = audio.StartRecording(_deviceName, true, LENGTH_SEC, MicrophoneSampleRate);
    if (!_audioClip)
        return false;
    MicReady.Invoke(*this);
    return true;
}

void AudioRecorder::OnStop() {
    Audio(world()).EndRecording(_deviceName);
}

int AudioRecorder::GetRecordPosition() const {
    return Audio(world()).GetPosition(_deviceName);
}

bool AudioRecorder::IsRecording() const {
    return !_deviceName.empty() && Audio(world()).IsRecording(_deviceName);
}

std::optional<std::vector<float>> AudioRecorder::GetData() {
    if (!IsRecording() || !_audioClip)
        return std::nullopt;
    const int position = GetRecordPosition();
    std::optional<std::vector<float>> samples;
    if (position > _lastSample)
        samples = Copy(*_audioClip, _lastSample, position - _lastSample);
    // Moved even when nothing was copied. At 16000 Hz the 2 s clip holds 32000 samples; after a
    // wrap from 31000 to 500 this read gives none and the next starts at 500.
    _lastSample = position;
    return samples;
}

std::optional<std::vector<float>> AudioRecorder::GetFrame(int frameSize) {
    if (!_audioClip || !IsRecording() || frameSize <= 0)
        return std::nullopt;
    const int position = GetRecordPosition();
    // The write position has wrapped behind the mark, so reading resumes from the new position.
    if (position < _lastSample) {
        _lastSample = position;
        return std::nullopt;
    }
    if (position - _lastSample < frameSize)
        return std::nullopt;
    std::vector<float> frame = Copy(*_audioClip, _lastSample, frameSize);
    // Advances by the frame, not to the write position, so the remainder is kept: with the mark at
    // 1000, position 1500 and frames of 320, the mark becomes 1320 and 180 samples wait for the
    // next call.
    _lastSample += frameSize;
    return frame;
}

} // namespace game
