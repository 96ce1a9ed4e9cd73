#pragma once
// The black hole and the flame and healing balls, one per avatar. Each is a client-local effect: the
// caster's client sends one message through its avatar ("BlackHole", or "FlameLava" with the kind "Hot" or
// "Cold"), and every client then throws its own ball from its own copy of the caster's camera and, where
// its own ball lands, opens its own black hole (a core and a pull zone) or lays its own pool. Those act on
// that client's own avatar only, through its movement and its damage, healing and death requests; the kill
// of an avatar touching a core is credited to the caster on every client that saw the contact.
//
// A cast counts only from the avatar's owner, a "FlameLava" only with a known kind, and nothing is thrown
// from a caster pose that is not finite.

#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/net/NetBehaviour.h"

namespace game {

class ExplosionFireball;
class PlayerManager;

class DamageSpells : public engine::NetBehaviour {
public:
    static constexpr std::string_view kHot = "Hot";   // the flame ball and its burning pool
    static constexpr std::string_view kCold = "Cold"; // the healing ball and its healing pool

    DamageSpells();

    engine::Ref<ExplosionFireball> expf; // its camera and launch speed throw every ball
    std::string blackhol;                // template of the core (a BlackHoleUp); empty: none
    engine::Ref<engine::GameObject> OL;  // the core this component opened last
    std::string centerprefab;            // template of the pull zone (a BlackHoleZone); empty: none
    std::string BlackBall;               // template of the black-hole ball (a BlackHoleScript)
    std::string FlameBall;               // template of the flame and healing ball (a FlameBallScript)
    std::string flamlava;                // template of the pool (a FlameLava); empty: none
    engine::Ref<PlayerManager> playerm;  // this avatar: it sends the casts and shoots every ball

    // The casts, called by the voice command table on the local player's avatar once it has paid.
    void BlackHoleLocal();
    void FlameLocal(std::string kind);

    // Room messages: every client throws its own ball from its copy of the caster.
    void BlackHole(const engine::RpcInfo& info);
    void FlameLava(const engine::RpcInfo& info, std::string kind);

    // The impacts of this component's balls on this client.
    void Blackit(engine::Vector3 position, const engine::Ref<PlayerManager>& shooter);
    void FlameIt(engine::Vector3 position, const engine::Ref<PlayerManager>& shooter, std::string kind);

private:
    // A cast through this avatar counts only when the relay stamped the avatar's owner as its sender.
    bool FromOwner(const engine::RpcInfo& info, std::string_view message) const;
    // Throws a ball of that template from the caster's camera, facing as the avatar faces; null when
    // there is no camera, no template or no finite pose to throw it from.
    engine::GameObject* Launch(const std::string& ballTemplate);
};

} // namespace game
