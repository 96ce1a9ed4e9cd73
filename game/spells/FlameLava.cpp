/*
 * Runs a pool's effect as self-restarting routines on the one avatar held in `playerme`. Entering
 * sets `playerme` before the routine of the pool's kind starts, since the first step reads it at
 * once. Each step acts, waits and starts its successor under the same name, so a stop by name
 * breaks the chain.
 */
#include "game/spells/FlameLava.h"

#include "engine/core/World.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/Collider.h"
#include "game/avatar/PlayerManager.h"
#include "game/common/Names.h"
#include "game/spells/DamageSpells.h"
#include "game/spells/LocalAvatar.h"

namespace game {

namespace {

void Show(const engine::Ref<engine::GameObject>& look, bool shown) {
    if (look)
        look->SetActive(shown);
}

int32_t ActorOf(const PlayerManager& avatar) {
    return avatar.ph ? avatar.ph->ownerActorNumber() : 0;
}

} // namespace

void FlameLava::Awake() {
    if (type == DamageSpells::kHot) {
        Show(lava, true);
        Show(heal, false);
    } else if (type == DamageSpells::kCold) {
        Show(heal, true);
        Show(lava, false);
    }
    // Scheduled whatever the kind, so a pool with an unknown `type` changes no look and still
    // goes.
    world().Destroy(&gameObject(), kLifetime);
}

void FlameLava::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag(Tags::Player) || !IsLocalAvatar(other.gameObject()))
        return;
    if (!contacts_.Enter(other))
        return; // the avatar's other colliders come in with the first
    playerme = other.GetComponent<PlayerManager>();
    if (type == DamageSpells::kHot) {
        StopRoutine("HealB");
        StartRoutine("DamageLava", &FlameLava::DamageLava);
    } else if (type == DamageSpells::kCold) {
        StopRoutine("DamageLava");
        StartRoutine("HealB", &FlameLava::HealB);
    }
}

void FlameLava::OnTriggerExit(engine::Collider& other) {
    if (!other.CompareTag(Tags::Player) || !IsLocalAvatar(other.gameObject()))
        return;
    if (!contacts_.Exit(other))
        return;
    // Clearing the avatar also ends healing: a pending "HealB" wait runs out, and the next step
    // finds null and returns.
    playerme = nullptr;
    StopRoutine("DamageLava");
}

engine::Routine FlameLava::DamageLava() {
    if (!playerme)
        co_return;
    PlayerManager& avatar = *playerme;
    if (avatar.health < 0) {
        // Read before Death() runs, so the number reported does not depend on what that call
        // changes.
        const int32_t dead = ActorOf(avatar);
        avatar.Death();
        avatar.ShooterKillLocal(shooter ? ActorOf(*shooter) : 0, dead);
        playerme = nullptr;
        StopRoutine("HealB");
        co_return; // this step was the last of "DamageLava"
    }
    if (avatar.health > 0)
        avatar.Damage(ActorOf(avatar), kBurn);
    // `avatar` is not used past this wait; the next step reads `playerme` afresh, as it may be
    // null by then.
    co_await engine::Wait(kBurnEvery);
    StartRoutine("DamageLava", &FlameLava::DamageLava);
}

engine::Routine FlameLava::HealB() {
    if (!playerme)
        co_return;
    // At health 19 a step asks for 1 more; at 20 it asks for nothing but keeps polling, so healing
    // resumes after a later loss.
    if (playerme->health < kHealBelow)
        playerme->Heal(kHeal);
    co_await engine::Wait(kHealEvery);
    StartRoutine("HealB", &FlameLava::HealB);
}

} // namespace game
