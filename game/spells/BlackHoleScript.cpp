/*
 * Keeps the launcher and caster of a black-hole ball, starts its Destroyer routine and passes the
 * burst point to the launcher's Blackit.
 */
#include "game/spells/BlackHoleScript.h"

#include "game/spells/DamageSpells.h"

namespace game {

void BlackHoleScript::Setup(DamageSpells& launcher, const engine::Ref<PlayerManager>& shooter) {
    manager = launcher;
    Shooter = shooter;
    StartRoutine("Destroyer", &SpellBall::Destroyer);
}

void BlackHoleScript::Impact(engine::Vector3 position) {
    if (manager)
        manager->Blackit(position, Shooter);
}

} // namespace game
