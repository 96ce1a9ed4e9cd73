// The voice command table: which words cast what, at what cost.
#include <span>
#include <string_view>
#include <vector>

#include "game/common/MatchReferee.h"
#include "game/common/Names.h"
#include "game/voice/AvatarVoiceTargets.h"
#include "game/voice/SpeechRecognizer.h"

namespace game {

namespace {

using Phrases = std::span<const std::string_view>;

// Ordinal substring test, code unit by code unit.
bool Holds(std::string_view text, Phrases phrases) {
    // Phrases also match inside longer words: "flashlight" holds "flash". Matching is
    // case-sensitive, and the phrases are lower case.
    for (std::string_view phrase : phrases)
        if (text.find(phrase) != std::string_view::npos)
            return true;
    return false;
}

// The pieces between single blanks; consecutive blanks give empty words, which match nothing.
std::vector<std::string_view> Words(std::string_view text) {
    // The pieces are views into `text`, which must outlive them. "jump  now" with two blanks gives
    // "jump", "" and "now"; an empty text gives one empty piece.
    std::vector<std::string_view> words;
    size_t start = 0;
    for (size_t blank; (blank = text.find(' ', start)) != std::string_view::npos; start = blank + 1)
        words.push_back(text.substr(start, blank - start));
    words.push_back(text.substr(start));
    return words;
}

// The stamina gate: with mana the action runs and its cost is paid (the pool may fall below 0); with
// exactly none the empty-mana sound plays; below 0 nothing happens.
template <class Action> void Gated(VoiceTargets& t, float cost, Action&& action) {
    const float stamina = t.Stamina();
    if (stamina > 0) {
        action();
        // The pool is read again because the action may have changed it. If the action leaves it
        // alone, a pool of 5 and a cost of 20 end at -15, and further gated actions stay silent
        // until it is back to 0 or more.
        t.SetStamina(t.Stamina() - cost);
    } else if (stamina == 0) {
        t.PlayEmptyMana();
    }
}

constexpr std::string_view kFireball[] = {"fireball",     "farewell", "fly low", "fire marvel",
                                          "fire her bow", "fire bow", "ha bow",  "federal"};
constexpr std::string_view kFlash[] = {"flash", "flush", "crash", "hush", "lush"};
// The last two use the typographic apostrophe U+2019; the straight one is a different character
// and does not match.
constexpr std::string_view kShield[] = {"shield", "field", "she\u2019ll", "she\u2019d"};
constexpr std::string_view kSwitch[] = {"switch", "fletch", "sure which"};
constexpr std::string_view kBlackHole[] = {"black hole", "blackhole", "black on", "block on", "black call"};
constexpr std::string_view kFlameBall[] = {"flame ball", "flameball", "flamborough", "pinball"};
constexpr std::string_view kDuel[] = {"better"};
constexpr std::string_view kHealing[] = {"healing"};
constexpr std::string_view kBeam[] = {"beam"};
constexpr std::string_view kLaunch[] = {"launch", "lunch"};
constexpr std::string_view kFlamethrower[] = {"flamethrough", "flamethrow", "flame through", "flame throw"};
constexpr std::string_view kFaster[] = {"faster"};
constexpr std::string_view kPaint[] = {"paint", "faint", "paid", "whoa"};
constexpr std::string_view kMask[] = {"mask", "musk"};
constexpr std::string_view kJump[] = {"jump", "jim", "yum", "gym", "trump"};

} // namespace

// A scene without a referee counts as no running round, so the table and the book rule do nothing
// there.
bool SpeechRecognizer::RoundRunning() const {
    const MatchReferee* referee = MatchReferee::Of(world());
    return referee && referee->GameStarted() && referee->IsRoundActive();
}

// While delayb is true, the rows that test it are skipped, whichever spell started the lock.
engine::Routine SpeechRecognizer::delaybv() {
    delayb = true;
    co_await engine::Wait(kVoiceLockSeconds);
    delayb = false;
}

void SpeechRecognizer::CheckCommands(const std::optional<std::string>& text) {
    // Stored before the round check, so the label shows what was heard even when no command may
    // act.
    resultor = text;
    if (!RoundRunning())
        return;
    log().Info("Prompted Brother");
    if (!text || text->empty())
        return;

    AvatarVoiceTargets own(*this);
    // Both objects are made for this call only; `own` is built even when `targets` replaces it.
    VoiceTargets& t = targets ? *targets : own;
    const std::string_view s = *text;
    auto lock = [this] { StartRoutine("delaybv", &SpeechRecognizer::delaybv); };
    // Rows 5 to 12: the spell must be available and the voice lock off; each starts the lock.
    auto locked = [&](Phrases phrases, std::string_view spellId) {
        // The phrase is tested first, so Available is asked only for a spell that was named. A
        // link missing for some other spell then cannot throw and end the table.
        return Holds(s, phrases) && t.Available(spellId) && !delayb;
    };

    // The rows are separate ifs, not a chain: one text may set off several of them, in this order.
    if (Holds(s, kFireball)) {
        log().Info("Prompted Brother fireballed");
        t.ShootFireball(); // its own gate and cost
    }
    if (Holds(s, kFlash))
        Gated(t, t.StaminaDamage(), [&] { t.Flash(); });
    if (Holds(s, kShield))
        Gated(t, t.StaminaDamage(), [&] { t.BtnShield(); });
    // Here the character is tested outside the gate, so other characters hear no empty-mana sound
    // for this word.
    if (Holds(s, kSwitch) && t.Character() == Characters::Switch)
        Gated(t, t.StaminaDamage(), [&] {
            t.Switcher();
            t.StartSwitcherLockout();
        });
    // The lock is started inside the gated action, so a try without mana leaves the other spells
    // free.
    if (locked(kBlackHole, SpellIds::BlackHole))
        Gated(t, t.StaminaDamage(), [&] {
            t.BlackHoleLocal();
            lock();
        });
    if (locked(kFlameBall, SpellIds::FlameBall))
        Gated(t, t.StaminaDamage(), [&] {
            t.FlameLocal("Hot");
            lock();
        });
    // The duel also needs a target and no duel in progress; both are asked only after the phrase,
    // availability and lock tests pass.
    if (locked(kDuel, SpellIds::IamBetter) && !t.InDuel() && t.HasDuelTarget())
        Gated(t, t.StaminaDamage(), [&] {
            t.FightMeLocal();
            lock();
        });
    if (locked(kHealing, SpellIds::HealingBall))
        Gated(t, t.StaminaDamage(), [&] {
            t.FlameLocal("Cold");
            lock();
        });
    // The beam has a fixed cost of 20 instead of StaminaDamage, and any pool above 0 is enough to
    // cast it.
    if (locked(kBeam, SpellIds::BeamPoint))
        Gated(t, kBeamCost, [&] {
            t.BeamLocal();
            lock();
        });
    // Launching needs a beam that is already out, and it waits for the lock the beam started, 4
    // seconds, to end.
    if (Holds(s, kLaunch) && !delayb && t.BeamOut()) {
        t.LaunchLocal(); // no gate, no cost
        lock();
    }
    if (locked(kFlamethrower, SpellIds::FlameThrough))
        Gated(t, kFlamethrowerCost, [&] {
            t.FlamLocal();
            lock();
        });
    if (locked(kFaster, SpellIds::Faster))
        Gated(t, kFasterCost, [&] {
            t.FasterLocal();
            lock();
        });

    // These rows run once per word, so "jump jump" acts twice, where the rows above act once
    // however often a phrase occurs.
    for (std::string_view word : Words(s)) {
        if (word.empty())
            continue;
        // Not Gated, because painting without mana is silent: at exactly 0 no sound plays.
        if (Holds(word, kPaint) && t.Stamina() > 0) {
            t.StartDrawingOnButton();
            t.SetStamina(t.Stamina() - t.StaminaDamage());
        }
        if (Holds(word, kShield))
            Gated(t, t.StaminaDamage(), [&] { t.BtnShield(); });
        if (Holds(word, kMask) && t.Character() == Characters::Mask)
            Gated(t, t.StaminaDamage(), [&] { t.Mask(); });
        // The gate is written out because its two branches differ in whom they serve: only MrFrog
        // jumps and pays, but the empty-mana sound at 0 plays for every character.
        if (Holds(word, kJump)) {
            const float stamina = t.Stamina();
            if (stamina > 0) {
                if (t.Character() == Characters::MrFrog) {
                    t.Jumper();
                    t.SetStamina(t.Stamina() - t.StaminaDamage());
                }
            } else if (stamina == 0) {
                t.PlayEmptyMana();
            }
        }
    }
}

void SpeechRecognizer::CheckBook(const std::optional<std::string>& text) {
    // Neither mana nor the voice lock is tested here. The match is a substring, so "notebook"
    // counts as well.
    if (!text || !RoundRunning() || text->find("book") == std::string::npos)
        return;
    AvatarVoiceTargets own(*this);
    (targets ? *targets : own).SendBookIn();
}

} // namespace game
