// The spell effects that act on the caster's own avatar: the speed boost, the shield, the beam (raised, then
// launched) and the flamethrower. The local triggers run on the caster's client; their messages come from
// the avatar's owner and every client applies them to its copy of the caster's avatar.

#include <string>

#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/media/ParticleSystem.h"
#include "engine/net/NetworkView.h"
#include "engine/ui/Button.h"
#include "game/avatar/AvatarSupport.h"
#include "game/avatar/PlayerManager.h"
#include "game/avatar/PlayerMovement.h"
#include "game/spells/BeamScript.h"

namespace game {

using namespace avatar;

namespace {

using engine::RpcTarget;

constexpr float kBoostWalk = 20, kBoostRun = 24; // speeds while boosted
constexpr float kNormalWalk = 5, kNormalRun = 7; // speeds after a boost, whatever they were before it
constexpr float kBoostSeconds = 6;
constexpr float kShieldSeconds = 1;
constexpr float kFlameSeconds = 5;

void Play(const engine::Ref<engine::AudioSource>& sound) {
    if (sound)
        sound->Play();
}

void Stop(const engine::Ref<engine::AudioSource>& sound) {
    if (sound)
        sound->Stop();
}

// Only the first beam is asked for a BeamScript, so the catcher must sit on the front entry. An
// empty list, an empty first entry or a missing component all give null.
BeamScript* Catcher(const std::vector<engine::Ref<engine::GameObject>>& beams) {
    return !beams.empty() && beams.front() ? beams.front()->GetComponent<BeamScript>() : nullptr;
}

} // namespace

// These strings are what the RPC calls in this code send; a name that differs from its call would
// not reach the method.
void PlayerManager::BindSpellMethods() {
    BindMethod("FasterNet", &PlayerManager::FasterNet);
    BindMethod("EndSpeedNet", &PlayerManager::EndSpeedNet);
    BindMethod("SendShield", &PlayerManager::SendShield);
    BindMethod("ShieldOnline", &PlayerManager::ShieldOnline);
    BindMethod("BeamNet", &PlayerManager::BeamNet);
    BindMethod("LaunchBeam", &PlayerManager::LaunchBeam);
    BindMethod("FlamNet", &PlayerManager::FlamNet);
    BindMethod("StopFlamNet", &PlayerManager::StopFlamNet);
}

// ---------------------------------------------------------------- speed boost

void PlayerManager::FasterLocal() {
    // fasterb stays set until EndSpeed clears it, so a second trigger during the boost is ignored
    // and does not lengthen it.
    if (!playerm || !ph || playerm->fasterb)
        return;
    playerm->fasterb = true;
    // The speeds change only on the client that triggers the boost; the message afterwards brings
    // sound and effects to every copy.
    playerm->normalspeed = kBoostWalk;
    playerm->sprintspeed = kBoostRun;
    if (effectspeed)
        effectspeed->Play();
    ph->RPC("FasterNet", RpcTarget::All, OwnerActor());
    StartRoutine("EndSpeed", &PlayerManager::EndSpeed);
}

// The speeds are restored only if the movement component still exists, but the end message goes
// out in either case, so the other clients do not keep the boost effects.
engine::Routine PlayerManager::EndSpeed() {
    co_await engine::Wait(kBoostSeconds);
    if (playerm) {
        playerm->fasterb = false;
        playerm->normalspeed = kNormalWalk;
        playerm->sprintspeed = kNormalRun;
    }
    if (effectspeed)
        effectspeed->Stop();
    if (ph)
        ph->RPC("EndSpeedNet", RpcTarget::All, OwnerActor());
}

void PlayerManager::FasterNet(const engine::RpcInfo& info, int32_t owner) {
    if (!FromOwner(info, "FasterNet", owner))
        return;
    Play(Faster);
    Play(SpeedSound);
    // Lets Update control the dirt effect until EndSpeedNet clears it.
    fastb = true;
}

void PlayerManager::EndSpeedNet(const engine::RpcInfo& info, int32_t owneractor) {
    if (!FromOwner(info, "EndSpeedNet", owneractor))
        return;
    Stop(SpeedSound);
    fastb = false;
    // Update leaves the dirt effect alone once fastb is false, so one still playing has to be
    // stopped here.
    if (effectspeeddirt)
        effectspeeddirt->Stop();
}

// ---------------------------------------------------------------- shield

void PlayerManager::BtnShield() {
    if (IsOwned())
        ph->RPC("SendShield", RpcTarget::All, OwnerActor());
}

void PlayerManager::SendShield(const engine::RpcInfo& info, int32_t owneractornr) {
    if (FromOwner(info, "SendShield", owneractornr))
        Shield();
}

// shielddelay is set for the whole run of ShieldV, so a request during an active shield is dropped
// and does not extend it.
void PlayerManager::Shield() {
    if (!shielddelay)
        StartRoutine("ShieldV", &PlayerManager::ShieldV);
}

// Started on every client by SendShield. Each run shows the shield object for one second on its
// copy, while the shield flag that blocks Damage, Heal and Death changes only when the
// ShieldOnline messages arrive.
engine::Routine PlayerManager::ShieldV() {
    // Kept across the wait, so the client that disabled the button is also the one that enables it
    // again, even if ownership changes in between.
    const bool owned = IsOwned();
    if (owned && shieldb)
        shieldb->interactable = false;
    if (ph)
        ph->RPC("ShieldOnline", RpcTarget::All, OwnerActor(), true);
    shielddelay = true;
    SetShown(Shieldb, true);
    co_await engine::Wait(kShieldSeconds);
    if (owned && shieldb)
        shieldb->interactable = true;
    SetShown(Shieldb, false);
    shielddelay = false;
    if (ph)
        ph->RPC("ShieldOnline", RpcTarget::All, OwnerActor(), false);
}

void PlayerManager::ShieldOnline(const engine::RpcInfo&, int32_t owneractornnr, bool shieldbool) {
    // Every client's shield run sends its pair, so any member of the room may be the sender.
    if (owneractornnr == OwnerActor())
        shield = shieldbool;
}

// ---------------------------------------------------------------- beam

void PlayerManager::BeamLocal() {
    if (ph)
        ph->RPC("BeamNet", RpcTarget::All, OwnerActor());
}

// Raises the beam on every copy, but beamon is set for the owner alone. ownerplayer ties the
// catcher to this avatar until LaunchBeam clears it.
void PlayerManager::BeamNet(const engine::RpcInfo& info, int32_t owneractornr) {
    if (!FromOwner(info, "BeamNet", owneractornr))
        return;
    for (const engine::Ref<engine::GameObject>& beam : Beams)
        SetShown(beam, true);
    if (BeamScript* catcher = Catcher(Beams))
        catcher->ownerplayer = this;
    if (IsOwned())
        beamon = true;
}

void PlayerManager::LaunchLocal() {
    if (ph)
        ph->RPC("LaunchBeam", RpcTarget::All, OwnerActor());
}

// Hides the beams and then kills whatever this client has in playersbeams. The list is local and
// does not travel with the message, which names only the owner.
void PlayerManager::LaunchBeam(const engine::RpcInfo& info, int32_t owneractornr) {
    if (!FromOwner(info, "LaunchBeam", owneractornr))
        return;
    for (const engine::Ref<engine::GameObject>& beam : Beams)
        SetShown(beam, false);
    beamon = false;
    // The launch kills the list as it was caught, whatever the kills set off meanwhile.
    std::vector<engine::Ref<PlayerManager>> caught;
    // The swap empties the member and leaves the loop with a list of its own, so a change to
    // playersbeams during Kill cannot invalidate the iteration. Caught A and B are both handled
    // even if the first kill alters the member.
    caught.swap(playersbeams);
    for (const engine::Ref<PlayerManager>& victim : caught) {
        if (!victim)
            continue; // left the room since it was caught
        Play(KillBeam);
        Kill(*victim);
    }
    // Drops anything added while the kills were running, so the next beam starts with an empty
    // list.
    playersbeams.clear();
    if (BeamScript* catcher = Catcher(Beams))
        catcher->ownerplayer = nullptr;
}

// ---------------------------------------------------------------- flamethrower

void PlayerManager::FlamLocal() {
    // flam is set by FlamNet and cleared by StopFlamNet, so while the flame burns a new trigger
    // neither sends a message nor starts a second timer.
    if (flam || !ph)
        return;
    ph->RPC("FlamNet", RpcTarget::All, OwnerActor());
    StartRoutine("StopFla", &PlayerManager::StopFla);
}

// Runs only where FlamLocal was called; the other clients keep no timer and rely on this message
// to put the flame out after 5 s.
engine::Routine PlayerManager::StopFla() {
    co_await engine::Wait(kFlameSeconds);
    if (ph)
        ph->RPC("StopFlamNet", RpcTarget::All, OwnerActor());
}

// Each client shows the flame on its own copy. There is no time limit here, as the end comes from
// StopFlamNet.
void PlayerManager::FlamNet(const engine::RpcInfo& info, int32_t owneractornr) {
    if (!FromOwner(info, "FlamNet", owneractornr))
        return;
    SetShown(flamthrower, true);
    flam = true;
}

void PlayerManager::StopFlamNet(const engine::RpcInfo& info, int32_t owneractornr) {
    if (!FromOwner(info, "StopFlamNet", owneractornr))
        return;
    playersbeams.clear();
    SetShown(flamthrower, false);
    flam = false;
}

} // namespace game
