/*
 * Creates the arena's recorder and recognizer, joins them through the recorder's ready event, and
 * gives the recorder to the referee when one is found.
 */
#include "game/content/VoiceContent.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/common/GameSettings.h"
#include "game/referee/RoundManager.h"
#include "game/voice/AudioRecorder.h"
#include "game/voice/AudioRecorderBridge.h"
#include "game/voice/SpeechRecognizer.h"

namespace game {

void BuildArenaVoice(engine::World& world) {
    AudioRecorder& microphone = world.CreateObject("Microphone").AddComponent<AudioRecorder>();
    microphone.MicrophoneIndex = GameSettings::Of(world).microphoneIndex;
    SpeechRecognizer& driver = world.CreateObject("SpeechRecognizer").AddComponent<SpeechRecognizer>();
    // The listener tests its Ref, so a ready event that arrives after the driver is gone does
    // nothing.
    microphone.MicReady.AddListener([ref = engine::Ref<SpeechRecognizer>(driver)](Kavrin::IAudioProvider& p) {
        if (ref)
            ref->OnDataProviderReady(p);
    });
    // The referee is looked up once, so one created later gets no recorder from here. The voice
    // parts are set up either way.
    if (engine::GameObject* refereeObject = world.Find("RoundManager"))
        if (RoundManager* referee = refereeObject->GetComponent<RoundManager>())
            referee->adrec = microphone;
}

engine::GameObject& AddVoiceChatFeed(engine::GameObject& avatar) {
    avatar.AddComponent<AudioRecorderBridge>();
    return avatar;
}

} // namespace game
