#pragma once
// The talking state of an avatar on one client: whether its player's voice is being transmitted, as the
// owner last reported it every frame, and whether the mouth animation runs here. While the player talks
// the mouth of the avatar's character cycles between two talking poses every 0.5 s ("Mr Frog": the mouth
// turns; "Mask": the mouth's animator shows the moustache); when the player stops, the mouth goes back to
// rest within a frame. Other characters have no mouth poses, but the cycle still runs.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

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

    void Update() override;
    // One 0.5-s cycle of the talking mouth; started by name, it starts the next cycle itself.
    engine::Routine speaking();
    // For a control or an animation to bind: open the mouth and start talking at once, or stop at once.
    void speakm();
    void speako();

private:
    enum class Mouth { TalkA, TalkB, Rest, Open };
    void PoseMouth(Mouth pose);
    void TalkPose(Mouth pose);
    void MaskBools(bool talking);
    void PutMouthAtRest();
};

} // namespace game
