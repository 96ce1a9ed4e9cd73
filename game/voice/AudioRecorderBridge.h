#pragma once
// The voice chat's feed from the arena's microphone recorder: it sits beside the avatar's voice chat
// recorder, becomes that recorder's factory input and hands it whole frames from the referee's recorder
// (`adrec`), so voice chat and voice commands share one microphone.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/voice/AudioReader.h"
#include "engine/voice/Recorder.h"
#include "game/voice/AudioRecorder.h"

namespace game {

class MatchReferee;

class AudioRecorderBridge : public engine::Component, public engine::AudioReader {
public:
    engine::Ref<AudioRecorder> audioRecorder;
    engine::Ref<engine::Recorder> recorder;
    bool configured() const { return configured_; }

    bool Read(std::span<float> buffer) override;
    void Dispose() override {}
    int SamplingRate() const override;
    int Channels() const override { return 1; }
    const char* Error() const override { return nullptr; }

    void Awake() override;
    void Update() override;

private:
    bool configured_ = false;
};

} // namespace game
