#pragma once
// The recognizer driver of the arena: one scene component per client. Every frame it finds the referee
// and the local player's avatar again, shows the last text on the avatar's HUD label ("Speak: ..."),
// prepares the model and the binding (RecognizerBase), moves the provider's new samples to the worker
// and takes at most one partial and one final text back into the voice command table, CheckCommands,
// which casts the local player's spells. The table acts only while the game is started and a round runs.

#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "game/voice/RecognizerBase.h"
#include "game/voice/VoiceTargets.h"

namespace game {

class AirLineDraw;
class DamageSpells;
class ExplosionFireball;
class ItemManager;
class MatchReferee;
class PlayerManager;
class PlayerMovement;
class SpecialSpells;

class SpeechRecognizer : public RecognizerBase {
public:
    static constexpr float kVoiceLockSeconds = 4; // "delaybv"
    static constexpr float kBeamCost = 20;
    static constexpr float kFlamethrowerCost = 15;
    static constexpr float kFasterCost = 15;

    engine::Ref<PlayerManager> playerm;
    engine::Ref<PlayerMovement> playerf;
    engine::Ref<SpecialSpells> sp;
    engine::Ref<ExplosionFireball> fireb;
    engine::Ref<AirLineDraw> airdr;
    engine::Ref<DamageSpells> damg;
    bool delayb = false; // the voice lock
    engine::Ref<ItemManager> itembma;
    engine::Ref<engine::Text> speakbui;

    // The table: one recognized text (none for a null text).
    void CheckCommands(const std::optional<std::string>& text);
    // The book rule, applied to each final text right after the table.
    void CheckBook(const std::optional<std::string>& text);
    engine::Routine delaybv();

    // Tests give the table targets of their own; null: the local avatar through the links above.
    VoiceTargets* targets = nullptr;

    void Update() override;

private:
    // Frame step 1; false when the frame's work ends there.
    bool FindLinks();
    // Runs one table step and shows its error, if any, on the label.
    template <class Step> void Shown(Step&& step);
    bool RoundRunning() const;
    void ShowOnLabel(const std::string& text);
};

} // namespace game
