#pragma once
// The microphone recorder of the arena: records the MicrophoneIndex-th device of the world's audio into a
// looping clip of LENGTH_SEC seconds and hands what arrived to two readers on the main thread, the
// recognizer driver (GetData: everything since the last read) and the voice chat's feed (GetFrame: whole
// frames only). Both move the one read position `_lastSample`: what one takes, the other never sees.
// When the clip wraps between two reads, the samples of that interval are dropped.
// On the desktop the microphone permission is always granted.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/media/AudioClip.h"
#include "game/voice/AudioProvider.h"

namespace game {

class AudioRecorder : public engine::Component, public Kavrin::IAudioProvider {
public:
    static constexpr int LENGTH_SEC = 2;

    int MicrophoneIndex = 0;
    int MicrophoneSampleRate = 16000;
    bool StartOnAwake = true;
    Kavrin::AudioReadyEvent MicReady;

    float Frequency() const override { return float(MicrophoneSampleRate); }
    std::optional<std::vector<float>> GetData() override;
    // Starts recording and fires MicReady; false (nothing recorded, nothing fired) without that device.
    virtual bool OnStart();
    virtual void OnStop();
    // Exactly frameSize samples, or none while fewer have arrived.
    std::optional<std::vector<float>> GetFrame(int frameSize);

    int GetRecordPosition() const;
    std::shared_ptr<engine::AudioClip> GetAudioClip() const { return _audioClip; }
    bool IsRecording() const;
    int lastSample() const { return _lastSample; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool _firstLoad = true;
    std::shared_ptr<engine::AudioClip> _audioClip;
    std::string _deviceName;
    int _lastSample = 0;
};

} // namespace game
