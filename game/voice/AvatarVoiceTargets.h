#pragma once
// The voice command table's targets on the local avatar, through the driver's links: a link that is
// missing (no local avatar yet, a component it lacks) throws std::runtime_error naming it.

#include "game/voice/VoiceTargets.h"

namespace game {

class SpeechRecognizer;

class AvatarVoiceTargets final : public VoiceTargets {
public:
    explicit AvatarVoiceTargets(SpeechRecognizer& driver) : d_(driver) {}

    float Stamina() const override;
    void SetStamina(float stamina) override;
    float StaminaDamage() const override;
    void PlayEmptyMana() override;
    std::string Character() const override;
    bool Available(std::string_view spellId) const override;
    bool InDuel() const override;
    bool HasDuelTarget() const override;
    bool BeamOut() const override;
    void ShootFireball() override;
    void Flash() override;
    void BtnShield() override;
    void Switcher() override;
    void StartSwitcherLockout() override;
    void BlackHoleLocal() override;
    void FlameLocal(const std::string& kind) override;
    void FightMeLocal() override;
    void BeamLocal() override;
    void LaunchLocal() override;
    void FlamLocal() override;
    void FasterLocal() override;
    void StartDrawingOnButton() override;
    void Mask() override;
    void Jumper() override;
    void SendBookIn() override;

private:
    SpeechRecognizer& d_;
};

} // namespace game
