/*
 * Turns recognized texts into game commands once per frame and reports state and errors on the
 * avatar's HUD label. Update first refreshes the links, then runs the shared recognizer work, and
 * last hands the queued texts to the command table and the book rule. Errors thrown by these steps
 * are caught and shown on the label, so they do not leave the frame.
 */
#include "game/voice/SpeechRecognizer.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/avatar/PlayerManager.h"
#include "game/avatar/PlayerMovement.h"
#include "game/avatar/SpecialSpells.h"
#include "game/common/MatchReferee.h"
#include "game/spells/AirLineDraw.h"
#include "game/spells/DamageSpells.h"
#include "game/spells/ExplosionFireball.h"
#include "game/spells/ItemManager.h"
#include "game/spells/LocalAvatar.h"

namespace game {

void SpeechRecognizer::ShowOnLabel(const std::string& text) {
    if (speakbui)
        speakbui->text = text;
}

// Each step gets its own try block, so an error in one does not keep the next from running.
template <class Step> void SpeechRecognizer::Shown(Step&& step) {
    try {
        step();
    } catch (const std::exception& error) {
        ShowOnLabel(std::string("Error Speak ") + error.what());
    }
}

namespace {
constexpr std::string_view kSpeakPrefix = "Speak: ";
} // namespace

bool SpeechRecognizer::FindLinks() {
    try {
        if (MatchReferee::Of(world()) == nullptr)
            throw std::runtime_error("no RoundManager in the scene");
        // The local avatar is looked up again only once the one found is gone.
        PlayerManager* avatar = LocalAvatar(world(), playerm);
        // The throws here jump to the catch below, which skips the remaining links but lets the
        // frame continue if a label is known.
        if (avatar == nullptr)
            throw std::runtime_error("the local avatar does not exist yet");
        playerm = avatar;
        engine::GameObject& object = avatar->gameObject();
        playerf = object.GetComponent<PlayerMovement>();
        sp = object.GetComponent<SpecialSpells>();
        fireb = object.GetComponent<ExplosionFireball>();
        airdr = object.GetComponent<AirLineDraw>();
        damg = object.GetComponent<DamageSpells>();
        itembma = object.GetComponent<ItemManager>();
        if (!avatar->speakrb)
            throw std::runtime_error("the local avatar has no HUD label");
        speakbui = avatar->speakrb;
        // Rewritten only when the text changes, so a quiet frame builds no string.
        const std::string_view said = resultor ? std::string_view(*resultor) : std::string_view();
        // Both views point into strings owned elsewhere, so they must not be used after the
        // label's text is assigned. With the label at "Speak: jump" and the text "jump", the part
        // after the prefix is equal and nothing is written.
        const std::string_view shown = speakbui->text;
        if (!(shown.starts_with(kSpeakPrefix) && shown.substr(kSpeakPrefix.size()) == said))
            speakbui->text = std::string(kSpeakPrefix) + std::string(said);
    } catch (const std::exception& error) {
        // Without a label there is nowhere to show the error, and the whole frame is skipped,
        // including the model set-up.
        if (!speakbui)
            return false;
        ShowOnLabel(std::string("Error Speak ") + error.what());
    }
    return true;
}

void SpeechRecognizer::Update() {
    if (!FindLinks())
        return;
    const bool fed = PrepareAndFeed();
    // Written after FindLinks, which has just put the last text on the same label and would
    // otherwise replace this message.
    if (!startFailure().empty() && !initialised())
        ShowOnLabel("Speak: voice commands are off (" + startFailure() + ")");
    if (!fed)
        return;
    // The outer optional tells whether an entry was queued, the inner one whether that entry holds
    // a text.
    if (std::optional<std::optional<std::string>> partial = partialResults().TryDequeue())
        Shown([&] { CheckCommands(*partial); });
    if (std::optional<std::optional<std::string>> final = finalResults().TryDequeue()) {
        Shown([&] { CheckCommands(*final); });
        Shown([&] { CheckBook(*final); });
    }
}

} // namespace game
