/*
 * Carries a cast from the caster's client to an effect in each client's world. BlackHoleLocal and
 * FlameLocal only send a message; the bound handlers BlackHole and FlameLava check its sender,
 * throw a ball through Launch and give it this component as launcher. When the ball bursts, it
 * calls back Blackit or FlameIt, which build the core and zone or the pool. The caster travels
 * along as the shooter, so that kills can be credited.
 */
#include "game/spells/DamageSpells.h"

#include <utility>

#include "engine/core/World.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/Rigidbody.h"
#include "game/avatar/PlayerManager.h"
#include "game/spells/BlackHoleScript.h"
#include "game/spells/BlackHoleUp.h"
#include "game/spells/BlackHoleZone.h"
#include "game/spells/ExplosionFireball.h"
#include "game/spells/FlameBallScript.h"
#include "game/spells/FlameLava.h"

namespace game {

namespace {

constexpr float kCoreTilt = -90; // degrees about X: the core's disc lies flat

bool KnownKind(std::string_view kind) {
    return kind == DamageSpells::kHot || kind == DamageSpells::kCold;
}

} // namespace

// The names bound here must match the strings passed to RPC below, or the casts would not reach
// their handlers.
DamageSpells::DamageSpells() {
    BindMethod("BlackHole", &DamageSpells::BlackHole);
    BindMethod("FlameLava", &DamageSpells::FlameLava);
}

// Nothing is thrown here: the message goes to the caster's client too, which throws its ball in
// the handler like the others.
void DamageSpells::BlackHoleLocal() {
    if (playerm && playerm->ph)
        playerm->ph->RPC("BlackHole", engine::RpcTarget::All);
}

void DamageSpells::FlameLocal(std::string kind) {
    if (playerm && playerm->ph)
        playerm->ph->RPC("FlameLava", engine::RpcTarget::All, std::move(kind));
}

// With owner 3, a message from actor 3 passes and one from actor 5 is logged and refused. Without
// a view the owner reads as 0 and the message is refused whoever sent it.
bool DamageSpells::FromOwner(const engine::RpcInfo& info, std::string_view message) const {
    const engine::NetworkView* view = playerm ? playerm->ph.Get() : nullptr;
    const int32_t owner = view ? view->ownerActorNumber() : 0;
    if (view && info.sender == owner)
        return true;
    log().Warning("Ignored \"" + std::string(message) + "\" on the avatar of actor " + std::to_string(owner) +
                  ": sent by actor " + std::to_string(info.sender));
    return false;
}

void DamageSpells::BlackHole(const engine::RpcInfo& info) {
    if (!FromOwner(info, "BlackHole"))
        return;
    engine::GameObject* ball = Launch(BlackBall);
    if (!ball)
        return;
    if (BlackHoleScript* script = ball->GetComponent<BlackHoleScript>())
        script->Setup(*this, playerm);
}

void DamageSpells::FlameLava(const engine::RpcInfo& info, std::string kind) {
    if (!FromOwner(info, "FlameLava"))
        return;
    // The kind arrives over the network, so it is checked before anything is created; the warning
    // names the accepted kinds and does not repeat the received text.
    if (!KnownKind(kind)) {
        log().Warning("Ignored \"FlameLava\" from actor " + std::to_string(info.sender) +
                      ": the kind is neither \"Hot\" nor \"Cold\"");
        return;
    }
    engine::GameObject* ball = Launch(FlameBall);
    if (!ball)
        return;
    if (FlameBallScript* script = ball->GetComponent<FlameBallScript>())
        script->Setup(*this, playerm, std::move(kind));
}

// The ball starts one forward vector ahead of the camera and flies along the camera's view, while
// its rotation is the avatar's. With the camera at (0, 2, 0) looking along +Z and a fireballSpeed
// of 20, it starts at (0, 2, 1) with velocity (0, 0, 20).
engine::GameObject* DamageSpells::Launch(const std::string& ballTemplate) {
    if (!expf || !expf->CAM || ballTemplate.empty())
        return nullptr;
    // The camera's pose is this client's copy of the caster's, which the network keeps.
    const engine::Transform& eye = expf->CAM->transform();
    const engine::Vector3 forward = eye.forward();
    const engine::Vector3 at = eye.position() + forward;
    const engine::Quaternion facing = expf->transform().rotation();
    if (!at.IsFinite() || !forward.IsFinite() || !facing.IsFinite()) {
        log().Warning("No spell ball: the caster's pose is not finite");
        return nullptr;
    }
    engine::GameObject* ball = world().Instantiate(ballTemplate, at, facing);
    if (!ball)
        return nullptr;
    // A template without a rigid body gets one, since the launch velocity needs it; gravity is off
    // so that it does not bend the path.
    engine::Rigidbody* body = ball->GetComponent<engine::Rigidbody>();
    if (!body)
        body = &ball->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    body->velocity = forward * expf->fireballSpeed;
    return ball;
}

// The core is created first because the zone has to refer to it. Linking both after creation is
// early enough: their Awake methods only schedule removal, and the core's Update does nothing
// until blackholez is set.
void DamageSpells::Blackit(engine::Vector3 position, const engine::Ref<PlayerManager>& shooter) {
    if (!position.IsFinite())
        return;
    engine::World& w = world();
    if (!blackhol.empty())
        OL = w.Instantiate(blackhol, position, engine::Quaternion::Euler(kCoreTilt, 0, 0));
    if (centerprefab.empty())
        return;
    engine::GameObject* zone = w.Instantiate(centerprefab, position, engine::Quaternion::identity());
    BlackHoleZone* area = zone ? zone->GetComponent<BlackHoleZone>() : nullptr;
    if (!area)
        return;
    area->TheExplosion = OL;
    if (BlackHoleUp* core = OL ? OL->GetComponent<BlackHoleUp>() : nullptr) {
        core->blackholez = area;
        core->shooter = shooter;
    }
}

void DamageSpells::FlameIt(engine::Vector3 position, const engine::Ref<PlayerManager>& shooter,
                           std::string kind) {
    if (flamlava.empty() || !position.IsFinite())
        return;
    engine::World& w = world();
    // The pool shows its kind when it first becomes active, so its kind is named inside the build.
    engine::World::BuildScope scope(w);
    engine::GameObject* pool = w.Instantiate(flamlava, position, engine::Quaternion::identity());
    // The type needs its namespace here, because inside this class the plain name FlameLava means
    // the message handler.
    if (game::FlameLava* lava = pool ? pool->GetComponent<game::FlameLava>() : nullptr) {
        lava->shooter = shooter;
        lava->type = std::move(kind);
    }
}

} // namespace game
