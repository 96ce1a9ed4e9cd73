#pragma once
// The pool of a flame ball ("Hot") or of a healing ball ("Cold") on one client. It shows the look of its
// kind and lasts 10 s. While the local player's own avatar stands in it, a hot pool burns it by 3 at once
// and every 1.5 s after, and ends its life on the first step that finds its health below 0; a cold pool
// heals it by 1 at once and every 0.25 s after while its health is below 20. It acts through the avatar's
// damage, healing and death requests, which its own client honours and tells everyone. Another player's
// avatar crossing this client's pool is left to that player's own copy of the pool.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/spells/TriggerContacts.h"

namespace game {

class PlayerManager;

class FlameLava : public engine::Component {
public:
    static constexpr float kLifetime = 10;
    static constexpr int32_t kBurn = 3;
    static constexpr float kBurnEvery = 1.5f;
    static constexpr int32_t kHeal = 1;
    static constexpr int32_t kHealBelow = 20; // a cold pool heals only below this health
    static constexpr float kHealEvery = 0.25f;

    engine::Ref<PlayerManager> shooter;   // the caster
    std::string type;                     // the kind: "Hot" or "Cold"; set before the pool first awakes
    engine::Ref<PlayerManager> playerme;  // the local player's avatar while it stands inside
    engine::Ref<engine::GameObject> lava; // the hot look
    engine::Ref<engine::GameObject> heal; // the cold look

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    engine::Routine DamageLava();
    engine::Routine HealB();

private:
    TriggerContacts contacts_;
};

} // namespace game
