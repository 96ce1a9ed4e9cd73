#pragma once
// The black-hole ball on one client: it flies as every spell ball does and, where it bursts, has its
// launcher open the black hole's core and pull zone.

#include "engine/core/Object.h"
#include "game/spells/SpellBall.h"

namespace game {

class DamageSpells;

class BlackHoleScript : public SpellBall {
public:
    engine::Ref<DamageSpells> manager; // the launcher on this client

    void Setup(DamageSpells& launcher, const engine::Ref<PlayerManager>& shooter);

protected:
    void Impact(engine::Vector3 position) override;
};

} // namespace game
