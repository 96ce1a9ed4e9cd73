#pragma once
// The voice commands' scene data: the arena's one microphone recorder and the recognizer driver that it
// feeds, and the voice chat's feed beside each avatar's voice chat recorder.

namespace engine {
class GameObject;
class World;
} // namespace engine

namespace game {

// After the arena's referee exists: the recorder "Microphone" (the referee's `adrec`) and the driver
// "SpeechRecognizer", bound to the recorder's ready event.
void BuildArenaVoice(engine::World& world);
// Puts the voice chat's feed on an avatar built by the "Player" template; returns the avatar.
engine::GameObject& AddVoiceChatFeed(engine::GameObject& avatar);

} // namespace game
