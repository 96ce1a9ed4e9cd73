/*
 * Runs three character abilities, each refused unless the avatar plays the matching character.
 * Jumper takes control away from PlayerMovement and lets LeapRoutine carry the controller along an
 * arc, with animjumper timing the body animation beside it. Switcher leaves a networked decoy,
 * finds the caster's decoy of the other kind and moves the avatar there through Swap, while
 * TypeBody and DestroyNetworkly apply the change on every client. Mask starts one timed MaskR per
 * player object, and these put the x-ray material on the avatars and take it off again.
 */
#include "game/avatar/SpecialSpells.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Material.h"
#include "engine/media/SkinnedMeshRenderer.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/CharacterController.h"
#include "game/avatar/AvatarSupport.h"
#include "game/avatar/FakeBody.h"
#include "game/avatar/PlayerManager.h"
#include "game/avatar/PlayerMovement.h"
#include "game/common/Names.h"
#include "game/spells/ExplosionFireball.h"

namespace game {

using namespace avatar;

namespace {

using engine::GameObject;
using engine::RpcTarget;
using engine::Vector3;

constexpr float kFlatAim = 0.00001f; // a horizontal aim shorter than this leaps on the spot

struct BodyKind {
    std::string_view tag;      // "Main" or "Fake"
    std::string_view templ;    // the networked template of that kind
    std::string_view notFound; // the warning when no decoy of this kind is found
};

constexpr BodyKind kMainKind = {Tags::Main, "MainBody", "❌ لم يتم العثور على MainBody مناسب"};
constexpr BodyKind kFakeKind = {Tags::Fake, "FakeBody", "❌ لم يتم العثور على FakeBody مناسب"};

// The kind arrives as text in a message and is used as a tag to search by, so both handlers check
// it here first.
bool IsBodyKind(std::string_view type) {
    return type == Tags::Main || type == Tags::Fake;
}

// An object without a network view counts as owned by actor 0.
int32_t OwnerOf(const GameObject& object) {
    const auto* view = object.GetComponent<engine::NetworkView>();
    return view ? view->ownerActorNumber() : 0;
}

void Play(const engine::Ref<engine::AudioSource>& source) {
    if (source)
        source->Play();
}

} // namespace

// Switcher sends its messages under these exact names, so the strings here and there must change
// together.
SpecialSpells::SpecialSpells() {
    BindMethod("TypeBody", &SpecialSpells::TypeBody);
    BindMethod("DestroyNetworkly", &SpecialSpells::DestroyNetworkly);
}

bool SpecialSpells::IsCharacter(std::string_view character) const {
    return playerman && playerman->character == character;
}

int32_t SpecialSpells::CasterActor() const {
    if (playerman && playerman->ph)
        return playerman->ph->ownerActorNumber();
    return OwnerOf(gameObject());
}

// The avatar's owner, the actor named in the message and the actual sender must all agree. On the
// avatar of actor 3, a message that names 3 but comes from 5 is dropped with a warning.
bool SpecialSpells::FromOwner(const engine::RpcInfo& info, std::string_view message,
                              int32_t claimedActor) const {
    const int32_t owner = CasterActor();
    if (claimedActor == owner && claimedActor == info.sender)
        return true;
    log().Warning("Ignored \"" + std::string(message) + "\" on the avatar of actor " + std::to_string(owner) +
                  ": it names actor " + std::to_string(claimedActor) + " but was sent by actor " +
                  std::to_string(info.sender));
    return false;
}

// ---------------------------------------------------------------- Jump

void SpecialSpells::Jumper() {
    if (!IsCharacter(Characters::MrFrog) || !playerm)
        return;
    isLeaping = true;
    playerm->velocity.y = 0;
    const Vector3 start = transform().position();
    Vector3 direction = aimDirection ? aimDirection->forward() : transform().forward();
    direction.y = 0;
    const float length = direction.magnitude();
    // The flattened aim is scaled back to length 1, so looking up or down does not shorten the
    // leap: (0.6, 0.8, 0) becomes (0.6, 0, 0) and then (1, 0, 0). The length test also avoids
    // dividing by zero when the aim is vertical.
    direction = length < kFlatAim ? Vector3::zero() : direction / length;
    const Vector3 target = start + direction * leapDistance;
    // While canMove is false, PlayerMovement::Update skips HandleMovement and with it both the
    // input move and gravity, so neither pulls against the arc.
    playerm->canMove = false;
    if (playerman)
        playerman->JumpSoundLocal();
    StartRoutine(LeapRoutine(start, target));
    StartRoutine(animjumper());
}

// Maps the vertical aim from -1..1 to 0.5..2: straight down gives 0.5, level gives 1.25 and
// straight up gives 2. A missing aimDirection counts as level.
float SpecialSpells::ArcFactor() const {
    const float aimY = aimDirection ? aimDirection->forward().y : 0.0f;
    const float a = std::clamp((aimY + 1) * 0.5f, 0.0f, 1.0f);
    return 0.5f + 1.5f * a;
}

engine::Routine SpecialSpells::LeapRoutine(Vector3 startPos, Vector3 targetPos) {
    float elapsed = 0;
    SetOn(playerm ? playerm->camAnim : engine::Ref<engine::Animator>(), false);
    isLeaping = true;
    if (playerm)
        playerm->canMove = false;
    // A leapDuration of zero or less skips the loop, and the landing steps below still return
    // control.
    while (elapsed < leapDuration) {
        elapsed += world().time.deltaTime;
        const float t = std::clamp(elapsed / leapDuration, 0.0f, 1.0f);
        // The sine is 0 at t = 0, 1 at t = 0.5 and back to about 0 at t = 1, so the arc ends at
        // the starting height while x and z advance evenly.
        const float rise = std::sin(std::numbers::pi_v<float> * t) * (leapHeight * ArcFactor() - kArcOffset);
        const Vector3 desired = {startPos.x + t * (targetPos.x - startPos.x), startPos.y + rise,
                                 startPos.z + t * (targetPos.z - startPos.z)};
        // Moves by the gap between the planned point and the avatar's real position, so a step
        // that fell short is made up on later frames.
        if (playerm && playerm->controller)
            playerm->controller->Move(desired - transform().position());
        co_await engine::NextFrame();
    }
    if (playerman)
        playerman->FallSoundLocal();
    isLeaping = false;
    if (playerm) {
        // Set before canMove returns, so the first ordinary move after the leap starts from this
        // fall speed.
        playerm->velocity.y = kLandingVelocity;
        SetOn(playerm->camAnim, true);
        playerm->canMove = true;
    }
}

engine::Routine SpecialSpells::animjumper() {
    // The routine keeps its own reference, so the animator that got "Jump" is the one cleared
    // after the wait.
    const engine::Ref<engine::Animator> body = playerman ? playerman->MainAnim : nullptr;
    if (body) {
        body->SetBool("Jump", true);
        body->SetBool("Run", false);
        body->SetBool("Walk", false);
    }
    co_await engine::Wait(kAnimJumpSeconds);
    if (body) {
        body->SetBool("Jump", false);
        body->SetBool("Run", false);
        body->SetBool("Walk", false);
    }
}

// ---------------------------------------------------------------- Switch

void SpecialSpells::Switcher() {
    if (delayswitcher || !IsCharacter(Characters::Switch) || !playerman || !playerman->ph)
        return;
    // With isInOriginal true, the avatar leaves a "MainBody" here and looks for a body tagged
    // Fake; with it false, the roles swap.
    const BodyKind& kind = isInOriginal ? kMainKind : kFakeKind;  // the body left where the avatar stands
    const BodyKind& other = isInOriginal ? kFakeKind : kMainKind; // the body the avatar moves to
    const int32_t caster = CasterActor();
    engine::NetworkView& view = *playerman->ph;

    const Vector3 at = transform().position();
    if (GameObject* body =
            net().Instantiate(kind.templ, {at.x, kDecoyHeight, at.z}, transform().rotation())) {
        // The tag and PlayerOwner are what the search below matches on a later switch, so without
        // them this body could not be found again.
        body->name = std::string(kind.templ);
        body->tag = std::string(kind.tag);
        body->AddComponent<FakeBody>().PlayerOwner = caster;
    }
    view.RPC("TypeBody", RpcTarget::All, caster, std::string(other.tag));

    GameObject* found = nullptr;
    for (GameObject* object : world().FindGameObjectsWithTag(other.tag)) {
        const FakeBody* marker = object->GetComponent<FakeBody>();
        if (marker && marker->PlayerOwner == caster) {
            found = object;
            break;
        }
    }
    if (!found) {
        log().Warning(std::string(other.notFound));
        return;
    }
    // The pose is read before the destroy message goes out, because that message removes the body
    // it comes from.
    prevPo = found->transform().position();
    transform().SetRotation(found->transform().rotation());
    view.RPC("DestroyNetworkly", RpcTarget::All, caster, std::string(other.tag));
    isInOriginal = !isInOriginal;
    Swap();
}

void SpecialSpells::Swap() {
    log().Info("Swap");
    // A body's pose is its owner's; one that is not finite would put the avatar where the relay refuses it.
    if (!prevPo.IsFinite()) {
        log().Warning("Swap refused: the body's position is not finite");
        return;
    }
    const engine::Ref<engine::CharacterController> controller =
        playerm ? playerm->controller : engine::Ref<engine::CharacterController>();
    // The controller is off only while the position is set, and comes back on in the same call,
    // with no frame in between.
    SetOn(controller, false);
    transform().SetPosition(prevPo);
    SetOn(controller, true);
}

engine::Routine SpecialSpells::delayswitcherb() {
    delayswitcher = true;
    co_await engine::Wait(kSwitchLockout);
    delayswitcher = false;
}

void SpecialSpells::TypeBody(const engine::RpcInfo& info, int32_t owneractornr, std::string type) {
    if (!FromOwner(info, "TypeBody", owneractornr))
        return;
    if (!IsBodyKind(type)) {
        log().Warning("Ignored \"TypeBody\": \"" + type + "\" is no kind of body");
        return;
    }
    for (GameObject* object : ObjectsOwnedBy(world(), owneractornr)) {
        const SpecialSpells* spells = object->GetComponent<SpecialSpells>();
        if (!spells)
            continue;
        SetShown(spells->MainBodyRender, true);
        SetShown(spells->FakeBodyRender, false);
        SetShown(spells->Book, true);
    }
}

void SpecialSpells::DestroyNetworkly(const engine::RpcInfo& info, int32_t owneractornr, std::string type) {
    if (!FromOwner(info, "DestroyNetworkly", owneractornr))
        return;
    // Without this check, a message could name another tag, such as the players' own, and have
    // those objects destroyed.
    if (!IsBodyKind(type)) {
        log().Warning("Ignored \"DestroyNetworkly\": \"" + type + "\" is no kind of body");
        return;
    }
    log().Info("Destroy");
    // Ownership is read from each object's network view, not from the FakeBody marker that
    // Switcher searches by.
    for (GameObject* object : world().FindGameObjectsWithTag(type))
        if (OwnerOf(*object) == owneractornr)
            world().Destroy(object);
}

// ---------------------------------------------------------------- Mask

void SpecialSpells::Mask() {
    if (!IsCharacter(Characters::Mask) || btnclicked)
        return;
    for (GameObject* object : world().FindGameObjectsWithTag(Tags::Player))
        StartRoutine("MaskR", &SpecialSpells::MaskR, engine::Ref<GameObject>(*object));
}

void SpecialSpells::SetXRay(bool on) {
    for (GameObject* object : world().FindGameObjectsWithTag(Tags::Player)) {
        const PlayerManager* avatar = object->GetComponent<PlayerManager>();
        if (!avatar)
            continue;
        // meshes and meshesor are matched by index: the material for mesh 2 comes back from
        // meshesor slot 2, and a mesh with no such slot is left as it is.
        for (size_t i = 0; i < avatar->meshes.size(); ++i) {
            engine::SkinnedMeshRenderer* renderer = avatar->meshes[i].Get();
            if (!renderer)
                continue;
            if (on)
                renderer->SetMaterial(XRA);
            else if (i < avatar->meshesor.size())
                renderer->SetMaterial(avatar->meshesor[i]);
        }
    }
}

engine::Routine SpecialSpells::MaskR(engine::Ref<GameObject> b) {
    btnclicked = true;
    if (b)
        if (auto* pool = b->GetComponent<ExplosionFireball>())
            pool->stamina -= kMaskCost;
    // Decided once before the wait, so the x-ray is switched off exactly when this routine
    // switched it on, even if b is gone by then. For the caster's own avatar it is false, so a
    // caster alone in the arena hears the sounds but sees no x-ray.
    const bool another = b && OwnerOf(*b) != CasterActor();
    if (another)
        SetXRay(true);
    Play(maskon);
    co_await engine::Wait(kMaskSeconds);
    Play(maskoff);
    btnclicked = false;
    if (another)
        SetXRay(false);
}

} // namespace game
