/*
 * Applies the whole blast in Awake, in one pass over the tagged avatars, then schedules its own
 * removal. Shooter is read during that pass, so setting it afterwards has no effect.
 */
#include "game/spells/ExplosionDamageZone.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/net/NetworkView.h"
#include "game/avatar/PlayerManager.h"
#include "game/common/Names.h"

namespace game {

namespace {

float HorizontalDistance(engine::Vector3 a, engine::Vector3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

} // namespace

void ExplosionDamageZone::Awake() {
    engine::World& w = world();
    const engine::Vector3 centre = transform().position();
    for (engine::GameObject* object : w.FindGameObjectsWithTag(Tags::Player)) {
        PlayerManager* avatar = object->GetComponent<PlayerManager>();
        if (!avatar)
            continue;
        const float d = HorizontalDistance(centre, object->transform().position());
        // Both limits are exclusive: exactly 2 units away means damage, exactly 6 means nothing.
        // An avatar offset by (3, 9, 4) is at distance 5 and takes 5 damage.
        if (d < kKillDistance) {
            avatar->shooter = Shooter;
            avatar->Death();
            // A caster caught in the blast dies too, but earns neither kill nor points.
            if (Shooter && Shooter.Get() != avatar) {
                Shooter->Kill(*avatar);
                if (Shooter->ph && Shooter->ph->isMine())
                    w.prefs.SetInt(PrefKeys::Points, w.prefs.GetInt(PrefKeys::Points) + kPointsPerKill);
            }
        } else if (d < kDamageDistance) {
            avatar->shooter = Shooter;
            avatar->Damage(avatar->ph ? avatar->ph->ownerActorNumber() : 0, kDamage);
        }
    }
    w.Destroy(&gameObject(), kLifetime);
}

} // namespace game
