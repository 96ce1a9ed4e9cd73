#pragma once
// What the voice command table reads and does on the local player's avatar. The driver's own targets
// (AvatarVoiceTargets) reach the avatar's components through the links it finds every frame; a missing
// link throws, which ends the table for that text. Tests give the table targets of their own.

#include <string>
#include <string_view>

namespace game {

class VoiceTargets {
public:
    virtual ~VoiceTargets() = default;

    // The mana pool.
    virtual float Stamina() const = 0;
    virtual void SetStamina(float stamina) = 0;
    virtual float StaminaDamage() const = 0;
    virtual void PlayEmptyMana() = 0;

    // What the rows test.
    virtual std::string Character() const = 0;
    virtual bool Available(std::string_view spellId) const = 0;
    virtual bool InDuel() const = 0;        // PlayerManager.fight
    virtual bool HasDuelTarget() const = 0; // player1v1acti with both duel players set
    virtual bool BeamOut() const = 0;       // PlayerManager.beamon

    // What the rows do.
    virtual void ShootFireball() = 0;
    virtual void Flash() = 0;
    virtual void BtnShield() = 0;
    virtual void Switcher() = 0;
    virtual void StartSwitcherLockout() = 0; // "delayswitcherb" on SpecialSpells
    virtual void BlackHoleLocal() = 0;
    virtual void FlameLocal(const std::string& kind) = 0;
    virtual void FightMeLocal() = 0; // with the owners of player1v1F and player1v1S
    virtual void BeamLocal() = 0;
    virtual void LaunchLocal() = 0;
    virtual void FlamLocal() = 0;
    virtual void FasterLocal() = 0;
    virtual void StartDrawingOnButton() = 0;
    virtual void Mask() = 0;
    virtual void Jumper() = 0;
    virtual void SendBookIn() = 0;
};

} // namespace game
