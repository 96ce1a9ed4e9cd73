// Every client shows every avatar walking, running, standing, jumping and landing as its owner does: the
// owner's locomotion reports each change of its movement state, and every client sets the three bools of
// that avatar's body animator; the jump and landing sounds play on every client's copy.

#include <array>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/net/NetworkView.h"
#include "game/avatar/PlayerManager.h"

namespace game {

namespace {

using engine::RpcTarget;

struct BoolValue {
    std::string_view name;
    bool value;
};
// The body's bools for one movement state, in the order they are set.
using MovementBools = std::array<BoolValue, 3>;

constexpr MovementBools kWalking = {{{"Walk", true}, {"Run", false}, {"Jump", false}}};
constexpr MovementBools kRunning = {{{"Run", true}, {"Walk", false}, {"Jump", false}}};
constexpr MovementBools kStanding = {{{"Walk", false}, {"Run", false}, {"Jump", false}}};

// A body that has no character yet has no animator; the state is then dropped.
void Show(engine::Animator* body, const MovementBools& bools) {
    if (!body)
        return;
    for (const BoolValue& b : bools)
        body->SetBool(b.name, b.value);
}

void Play(engine::AudioSource* sound) {
    if (sound)
        sound->Play();
}

} // namespace

void PlayerManager::BindAnimationMethods() {
    BindMethod("WalkForwardNet", &PlayerManager::WalkForwardNet);
    BindMethod("WalkBackNet", &PlayerManager::WalkBackNet);
    BindMethod("WalkHorNet", &PlayerManager::WalkHorNet);
    BindMethod("RunNetwork", &PlayerManager::RunNetwork);
    BindMethod("IdleNet", &PlayerManager::IdleNet);
    BindMethod("JumpSoundV", &PlayerManager::JumpSoundV);
    BindMethod("FallSoundV", &PlayerManager::FallSoundV);
}

bool PlayerManager::SentByOwner(const engine::RpcInfo& info, std::string_view message) const {
    if (info.sender == OwnerActor())
        return true;
    log().Warning("Ignored \"" + std::string(message) + "\" on the avatar of actor " +
                  std::to_string(OwnerActor()) + ": sent by actor " + std::to_string(info.sender));
    return false;
}

// ---------------------------------------------------------------- locomotion states

void PlayerManager::WalkForward() {
    if (ph)
        ph->RPC("WalkForwardNet", RpcTarget::All);
}

void PlayerManager::WalkBackLocal() {
    if (ph)
        ph->RPC("WalkBackNet", RpcTarget::All);
}

void PlayerManager::WalkHorLocal() {
    if (ph)
        ph->RPC("WalkHorNet", RpcTarget::All);
}

void PlayerManager::RunLocal() {
    if (ph)
        ph->RPC("RunNetwork", RpcTarget::All);
}

void PlayerManager::IdleLocal() {
    if (ph)
        ph->RPC("IdleNet", RpcTarget::All);
}

void PlayerManager::WalkForwardNet(const engine::RpcInfo& info) {
    if (SentByOwner(info, "WalkForwardNet"))
        Show(MainAnim.Get(), kWalking);
}

void PlayerManager::WalkBackNet(const engine::RpcInfo& info) {
    if (SentByOwner(info, "WalkBackNet"))
        Show(MainAnim.Get(), kWalking);
}

void PlayerManager::WalkHorNet(const engine::RpcInfo& info) {
    if (SentByOwner(info, "WalkHorNet"))
        Show(MainAnim.Get(), kWalking);
}

void PlayerManager::RunNetwork(const engine::RpcInfo& info) {
    if (SentByOwner(info, "RunNetwork"))
        Show(MainAnim.Get(), kRunning);
}

void PlayerManager::IdleNet(const engine::RpcInfo& info) {
    if (SentByOwner(info, "IdleNet"))
        Show(MainAnim.Get(), kStanding);
}

// ---------------------------------------------------------------- jump and landing sounds

void PlayerManager::JumpSoundLocal() {
    if (ph)
        ph->RPC("JumpSoundV", RpcTarget::All, OwnerActor());
}

void PlayerManager::FallSoundLocal() {
    if (ph)
        ph->RPC("FallSoundV", RpcTarget::All, OwnerActor());
}

void PlayerManager::JumpSoundV(const engine::RpcInfo& info, int32_t owner) {
    if (FromOwner(info, "JumpSoundV", owner))
        Play(JumpSound.Get());
}

void PlayerManager::FallSoundV(const engine::RpcInfo& info, int32_t owner) {
    if (FromOwner(info, "FallSoundV", owner))
        Play(FallSound.Get());
}

} // namespace game
