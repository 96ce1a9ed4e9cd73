#pragma once
// The avatar's character spells, each working only for its character:
// - Jump ("Mr Frog"): a leap along the horizontal part of the aim, on an arc, moved through the character
//   controller frame by frame, with the jump and landing sounds on every client.
// - Switch ("Switch"): the avatar trades places with its decoy body; a body of the other kind is left
//   where it stood, and the two room messages "TypeBody" and "DestroyNetworkly" show the main body and
//   remove the old decoy on every client. A lockout of 4 s ("delayswitcherb") follows each spoken switch.
// - Mask ("Mask"): every avatar body seen on the caster's client wears the x-ray material for 15 s.
//
// Only the caster's client runs the spells; other clients see the leap through the avatar's synchronized
// pose. The room messages name the caster's actor number and count only when the relay stamped that same
// player as their sender and they came through that player's avatar; a kind other than "Fake" or "Main"
// is refused, so no message can remove anything but a decoy body.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/net/NetBehaviour.h"

namespace engine {
class AudioSource;
class Material;
class Transform;
} // namespace engine

namespace game {

class PlayerManager;
class PlayerMovement;

class SpecialSpells : public engine::NetBehaviour {
public:
    static constexpr float kMaskSeconds = 15;       // how long the x-ray lasts
    static constexpr float kMaskCost = 8;           // mana taken from the caster's pool by a mask
    static constexpr float kSwitchLockout = 4;      // seconds a spoken switch locks the next one out
    static constexpr float kAnimJumpSeconds = 2.5f; // the body shows the jump this long
    static constexpr float kLandingVelocity = -5;   // downward speed handed to gravity when a leap ends
    static constexpr float kArcOffset = 9;          // the arc's height is leapHeight × k minus this
    static constexpr float kDecoyHeight = 3.536f;   // the height a new decoy body stands at

    SpecialSpells();

    engine::Ref<PlayerMovement> playerm;
    engine::Ref<PlayerManager> playerman;
    bool isInOriginal = true; // in the main body, with a "FakeBody" decoy out
    engine::Vector3 prevPo;   // where the body that the next switch moves the avatar to stands
    engine::Ref<engine::GameObject> MainBodyRender; // the shown "Switch" body (its skin object)
    engine::Ref<engine::GameObject> FakeBodyRender; // an alternative body, hidden by "TypeBody"
    engine::Ref<engine::GameObject> Book;           // the spell book, shown by "TypeBody"
    std::shared_ptr<engine::Material> XRA;          // the x-ray material
    bool btnclicked = false;                        // a mask is running
    float leapDistance = 12;
    float leapHeight = 5;
    float leapDuration = 1.1f;
    engine::Ref<engine::Transform> aimDirection; // its forward direction aims the leap
    bool isLeaping = false;
    bool delayswitcher = false; // the switch lockout is active
    engine::Ref<engine::AudioSource> maskon, maskoff;

    // ------------------------------------------------------------ Jump
    void Jumper();
    engine::Routine LeapRoutine(engine::Vector3 startPos, engine::Vector3 targetPos);
    engine::Routine animjumper();

    // ------------------------------------------------------------ Switch
    void Switcher();
    void Swap();
    engine::Routine delayswitcherb();
    void TypeBody(const engine::RpcInfo& info, int32_t owneractornr, std::string type);
    void DestroyNetworkly(const engine::RpcInfo& info, int32_t owneractornr, std::string type);

    // ------------------------------------------------------------ Mask
    void Mask();
    engine::Routine MaskR(engine::Ref<engine::GameObject> b);

private:
    bool IsCharacter(std::string_view character) const;
    int32_t CasterActor() const;
    // A message that names its sender counts only when the relay stamped that player as the sender and it
    // came through that player's own avatar.
    bool FromOwner(const engine::RpcInfo& info, std::string_view message, int32_t claimedActor) const;
    // The leap's arc factor: 0.5 looking straight down to 2 looking straight up.
    float ArcFactor() const;
    void SetXRay(bool on);
};

} // namespace game
