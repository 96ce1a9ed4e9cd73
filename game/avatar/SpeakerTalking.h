#pragma once
// The talking state of an avatar on one client: whether its player's voice is being transmitted, as the
// owner last reported it every frame, and whether the mouth animation runs here. The mouth poses are
// played from these flags.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class AudioSource;
class NetworkView;
} // namespace engine

namespace game {

class PlayerManager;

class SpeakerTalking : public engine::Component {
public:
    bool speakok = false; // the player is talking, as last reported
    bool speak = false;   // the mouth animation is running on this client
    engine::Ref<PlayerManager> playerm;
    engine::Ref<engine::AudioSource> speaker;
    engine::Ref<engine::NetworkView> ph;
};

} // namespace game
