/*
 * Keeps the launcher and caster of a fireball, starts its Destroyer routine and passes the burst
 * point to the launcher's Explode.
 */
#include "game/spells/FireBallScript.h"

#include "game/spells/ExplosionFireball.h"

namespace game {

void FireBallScript::Setup(ExplosionFireball& launcher, const engine::Ref<PlayerManager>& shooter) {
    manager = launcher;
    Shooter = shooter;
    StartRoutine("Destroyer", &SpellBall::Destroyer);
}

void FireBallScript::Impact(engine::Vector3 position) {
    if (manager)
        manager->Explode(position, Shooter);
}

} // namespace game
