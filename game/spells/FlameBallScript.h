#pragma once
// The flame ball ("Hot") or healing ball ("Cold") on one client: it shows the look of its kind, flies as
// every spell ball does and, where it bursts, has its launcher lay a pool of its kind.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/spells/SpellBall.h"

namespace game {

class DamageSpells;

class FlameBallScript : public SpellBall {
public:
    engine::Ref<DamageSpells> manager;      // the launcher on this client
    std::string typeb;                      // the kind: "Hot" or "Cold"
    engine::Ref<engine::GameObject> GreenB; // the cold look
    engine::Ref<engine::GameObject> RedB;   // the hot look

    void Setup(DamageSpells& launcher, const engine::Ref<PlayerManager>& shooter, std::string kind);

protected:
    void Impact(engine::Vector3 position) override;
};

} // namespace game
