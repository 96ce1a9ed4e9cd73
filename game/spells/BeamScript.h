#pragma once
// The beam's catcher, on the first of an avatar's beam objects (a trigger volume). While the beam is out
// (its owner named), every other avatar staying inside the volume is held in the owner's catch list
// `playersbeams`, once, and leaves it when it leaves the volume; the launch then kills the list. Each
// client's copy of the beam catches the avatars that client sees inside it.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class PlayerManager;

class BeamScript : public engine::Component {
public:
    engine::Ref<PlayerManager> ownerplayer; // whose beam this is; none while the beam is down

    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    // The avatar that collider belongs to, when it is another avatar than the owner.
    PlayerManager* OtherAvatar(engine::Collider& other) const;
};

} // namespace game
