/*
 * Stores the ball's launcher, caster and kind, switches on the matching look and starts the
 * Destroyer routine. The kind is kept in typeb because Impact needs it later, when it asks the
 * launcher's FlameIt for the pool.
 */
#include "game/spells/FlameBallScript.h"

#include <utility>

#include "game/spells/DamageSpells.h"

namespace game {

void FlameBallScript::Setup(DamageSpells& launcher, const engine::Ref<PlayerManager>& shooter,
                            std::string kind) {
    manager = launcher;
    Shooter = shooter;
    typeb = std::move(kind);
    if (typeb == DamageSpells::kHot) {
        if (RedB)
            RedB->SetActive(true);
    } else if (typeb == DamageSpells::kCold) {
        if (GreenB)
            GreenB->SetActive(true);
    }
    StartRoutine("Destroyer", &SpellBall::Destroyer);
}

void FlameBallScript::Impact(engine::Vector3 position) {
    if (manager)
        manager->FlameIt(position, Shooter, typeb);
}

} // namespace game
