#include "game/voice/AudioRecorderBridge.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/common/MatchReferee.h"

namespace game {

void AudioRecorderBridge::Awake() {
    MatchReferee* myrb = MatchReferee::Of(world());
    if (myrb == nullptr)
        return; // the voice chat keeps its own input
    recorder = GetComponent<engine::Recorder>();
    if (const engine::Ref<AudioRecorder>* adrec = myrb->Microphone())
        audioRecorder = *adrec;
    if (!recorder)
        return;
    recorder->SourceType = engine::InputSourceType::Factory;
    // No reader while the microphone records nothing: the voice chat then has nothing to judge and leaves
    // its transmitting flag alone, as it does without a microphone of its own.
    recorder->InputFactory = [self = engine::Ref<AudioRecorderBridge>(this)]() -> engine::AudioReader* {
        AudioRecorderBridge* bridge = self.Get();
        return bridge && bridge->audioRecorder && bridge->audioRecorder->IsRecording() ? bridge : nullptr;
    };
    configured_ = true;
}

void AudioRecorderBridge::Update() {
    if (!configured_)
        return;
    if (recorder && recorder->SourceType == engine::InputSourceType::Factory)
        log().Info("Nimbrel Voice يستخدم Factory Input (AudioReader)");
    else
        log().Info("Nimbrel Voice يستخدم المايك مباشرة");
}

bool AudioRecorderBridge::Read(std::span<float> buffer) {
    if (!audioRecorder)
        return false;
    std::optional<std::vector<float>> frame = audioRecorder->GetFrame(int(buffer.size()));
    if (!frame)
        return false;
    std::copy_n(frame->begin(), std::min(frame->size(), buffer.size()), buffer.begin());
    return true;
}

int AudioRecorderBridge::SamplingRate() const {
    return audioRecorder ? int(audioRecorder->Frequency()) : 16000;
}

} // namespace game
