/*
 * Forwards the voice commands' questions and actions to the local avatar's components. Each call
 * resolves the driver's links anew through Linked() and keeps no pointer, so a link that changes
 * takes effect on the next call. A missing link ends the call with an exception before the target
 * is touched, so callers must be ready to catch it.
 */
#include "game/voice/AvatarVoiceTargets.h"

#include <algorithm>
#include <stdexcept>

#include "engine/media/AudioSource.h"
#include "engine/net/NetworkView.h"
#include "game/avatar/PlayerManager.h"
#include "game/avatar/PlayerMovement.h"
#include "game/avatar/SpecialSpells.h"
#include "game/spells/AirLineDraw.h"
#include "game/spells/DamageSpells.h"
#include "game/spells/ExplosionFireball.h"
#include "game/spells/ItemManager.h"
#include "game/voice/SpeechRecognizer.h"

namespace game {

namespace {

// Turns a link into a reference or throws with `name` in the message. The reference is meant for
// immediate use within the call, since it does not keep the target alive.
template <class T> T& Linked(const engine::Ref<T>& link, const char* name) {
    T* target = link.Get();
    if (target == nullptr)
        throw std::runtime_error(std::string("the local avatar has no ") + name);
    return *target;
}

} // namespace

float AvatarVoiceTargets::Stamina() const {
    return Linked(d_.fireb, "ExplosionFireball").stamina;
}
// Stores the value as given; any limit on the range has to be applied by the caller.
void AvatarVoiceTargets::SetStamina(float stamina) {
    Linked(d_.fireb, "ExplosionFireball").stamina = stamina;
}
float AvatarVoiceTargets::StaminaDamage() const {
    return Linked(d_.fireb, "ExplosionFireball").staminaDamage;
}
// Two links in a row: the inner one is resolved first, so a missing ExplosionFireball is reported
// before a missing sound.
void AvatarVoiceTargets::PlayEmptyMana() {
    Linked(Linked(d_.fireb, "ExplosionFireball").staminasound, "empty-mana sound").Play();
}

// Goes through the PlayerManager that SpecialSpells refers to, not the driver's own `playerm`
// link, so both SpecialSpells and its `playerman` must be set.
std::string AvatarVoiceTargets::Character() const {
    return Linked(Linked(d_.sp, "SpecialSpells").playerman, "SpecialSpells.playerman").character;
}
// Needs an exact match with an ID in the list; an empty list makes every spell unavailable.
bool AvatarVoiceTargets::Available(std::string_view spellId) const {
    const std::vector<std::string>& items = Linked(d_.itembma, "ItemManager").items;
    return std::find(items.begin(), items.end(), spellId) != items.end();
}
bool AvatarVoiceTargets::InDuel() const {
    return Linked(d_.playerm, "PlayerManager").fight;
}
// Both duellists must be known as well as the flag set. An absent duellist gives false here, while
// FightMeLocal() throws for it, so ask this first.
bool AvatarVoiceTargets::HasDuelTarget() const {
    const PlayerManager& pm = Linked(d_.playerm, "PlayerManager");
    return pm.player1v1acti && pm.player1v1F && pm.player1v1S;
}
bool AvatarVoiceTargets::BeamOut() const {
    return Linked(d_.playerm, "PlayerManager").beamon;
}

void AvatarVoiceTargets::ShootFireball() {
    Linked(d_.fireb, "ExplosionFireball").ShootFireball();
}
void AvatarVoiceTargets::Flash() {
    Linked(d_.playerf, "PlayerMovement").Flash();
}
void AvatarVoiceTargets::BtnShield() {
    Linked(d_.playerm, "PlayerManager").BtnShield();
}
void AvatarVoiceTargets::Switcher() {
    Linked(d_.sp, "SpecialSpells").Switcher();
}
void AvatarVoiceTargets::StartSwitcherLockout() {
    SpecialSpells& sp = Linked(d_.sp, "SpecialSpells");
    // Started on the SpecialSpells component under a fixed name, by which that component's routine
    // can be stopped.
    sp.StartRoutine("delayswitcherb", &SpecialSpells::delayswitcherb);
}
void AvatarVoiceTargets::BlackHoleLocal() {
    Linked(d_.damg, "DamageSpells").BlackHoleLocal();
}
void AvatarVoiceTargets::FlameLocal(const std::string& kind) {
    Linked(d_.damg, "DamageSpells").FlameLocal(kind);
}
// The duel is requested by the two owners' actor numbers, challenger first. Both avatars and their
// network views are resolved before the request goes out, so a missing one throws with nothing
// sent.
void AvatarVoiceTargets::FightMeLocal() {
    PlayerManager& pm = Linked(d_.playerm, "PlayerManager");
    const PlayerManager& first = Linked(pm.player1v1F, "duel challenger");
    const PlayerManager& second = Linked(pm.player1v1S, "duel target");
    pm.FightMeLocal(Linked(first.ph, "duel challenger's view").ownerActorNumber(),
                    Linked(second.ph, "duel target's view").ownerActorNumber());
}
void AvatarVoiceTargets::BeamLocal() {
    Linked(d_.playerm, "PlayerManager").BeamLocal();
}
void AvatarVoiceTargets::LaunchLocal() {
    Linked(d_.playerm, "PlayerManager").LaunchLocal();
}
void AvatarVoiceTargets::FlamLocal() {
    Linked(d_.playerm, "PlayerManager").FlamLocal();
}
void AvatarVoiceTargets::FasterLocal() {
    Linked(d_.playerm, "PlayerManager").FasterLocal();
}
void AvatarVoiceTargets::StartDrawingOnButton() {
    Linked(d_.airdr, "AirLineDraw").StartDrawingOnButton();
}
void AvatarVoiceTargets::Mask() {
    Linked(d_.sp, "SpecialSpells").Mask();
}
void AvatarVoiceTargets::Jumper() {
    Linked(d_.sp, "SpecialSpells").Jumper();
}
void AvatarVoiceTargets::SendBookIn() {
    Linked(d_.playerm, "PlayerManager").SendBookIn();
}

} // namespace game
