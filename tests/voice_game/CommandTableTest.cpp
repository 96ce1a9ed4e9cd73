// The voice command table: which texts cast what, at which cost, under which conditions, mana and lock.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "game/common/MatchReferee.h"
#include "game/common/Names.h"
#include "game/voice/SpeechRecognizer.h"
#include "game/voice/VoiceTargets.h"

namespace {

using namespace game;

// Stands in for the match state. With both flags true a round is running, which is what most tests
// need. It is never handed to the recognizer: being a component in the same world is enough for
// its flags to take effect.
struct FakeReferee : engine::Component, MatchReferee {
    bool started = true, active = true;
    bool IsRoundActive() const override { return active; }
    bool GameStarted() const override { return started; }
    int32_t Readyness() const override { return 0; }
    void SetReadynessv() override {}
    void StartGame() override {}
    std::optional<Pose> RespawnPointFor(int32_t, std::string_view) const override { return std::nullopt; }
};

// Records what the table does, in order; "-" stands for the empty-mana sound.
struct FakeTargets : VoiceTargets {
    // With these defaults a spell at the plain cost takes 5 of 20, so four of them empty the pool.
    float stamina = 20, damage = 5;
    std::string character = std::string(Characters::MrFrog);
    std::vector<std::string> items;
    bool inDuel = false, duelTarget = false, beamOut = false;
    std::string failAt; // an action that throws, as a missing link would
    std::vector<std::string> done;

    // The failure comes before the entry is made, so an action that throws leaves no trace in
    // done. The name must equal the whole entry, as in "flash" or "flame Hot".
    void Do(std::string what) {
        if (what == failAt)
            throw std::runtime_error("no " + what);
        done.push_back(std::move(what));
    }
    float Stamina() const override { return stamina; }
    // The value is stored unclamped, so a spell that drives the mana below zero shows up as such
    // in the tests.
    void SetStamina(float s) override { stamina = s; }
    float StaminaDamage() const override { return damage; }
    void PlayEmptyMana() override { Do("-"); }
    std::string Character() const override { return character; }
    // Ids are compared exactly and with case; the list is empty by default, so spells that must be
    // owned are unavailable unless a test adds them.
    bool Available(std::string_view id) const override {
        for (const std::string& item : items)
            if (item == id)
                return true;
        return false;
    }
    bool InDuel() const override { return inDuel; }
    bool HasDuelTarget() const override { return duelTarget; }
    bool BeamOut() const override { return beamOut; }
    void ShootFireball() override { Do("fireball"); }
    void Flash() override { Do("flash"); }
    void BtnShield() override { Do("shield"); }
    void Switcher() override { Do("switch"); }
    void StartSwitcherLockout() override { Do("switchlock"); }
    void BlackHoleLocal() override { Do("blackhole"); }
    // The kind becomes part of the entry, which lets the tests tell the hot ball from the cold one
    // although both use this call.
    void FlameLocal(const std::string& kind) override { Do("flame " + kind); }
    void FightMeLocal() override { Do("duel"); }
    void BeamLocal() override { Do("beam"); }
    void LaunchLocal() override { Do("launch"); }
    void FlamLocal() override { Do("flamethrower"); }
    void FasterLocal() override { Do("faster"); }
    void StartDrawingOnButton() override { Do("paint"); }
    void Mask() override { Do("mask"); }
    void Jumper() override { Do("jump"); }
    void SendBookIn() override { Do("book"); }
};

// Joins with commas and no blanks, so a whole sequence of actions can be compared with one
// literal; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : ",") + p;
    return out;
}

// The order of the members matters: the world is built first because the referee and the
// recognizer are references to components created in it.
struct Table : ::testing::Test {
    engine::World w{engine::WorldOptions{.name = "voice", .echoLog = false}};
    FakeReferee& referee = w.CreateObject("RoundManager").AddComponent<FakeReferee>();
    SpeechRecognizer& driver = w.CreateObject("SpeechRecognizer").AddComponent<SpeechRecognizer>();
    FakeTargets t;
    // The recognizer gets a plain pointer to the member, so each test can set the conditions in t
    // directly and read the outcome there.
    Table() { driver.targets = &t; }
    // Advances the world in steps of 0.05 s, so times are exact only to about one step. Tests that
    // wait for a deadline should stay clear of it by more than that.
    void Run(double seconds) {
        for (double at = 0; at < seconds; at += 0.05)
            w.Step(0.05f);
    }
};

// One text with the state before and after it. The defaults describe a text that does nothing, so
// a case names only what differs. staminaAfter does not follow stamina: a case that starts with
// other mana must give both, even if nothing is paid. Designated initializers have to keep the
// order of these fields.
struct Case {
    const char* name;
    std::optional<std::string> text;
    float stamina = 20;
    const char* character = "Mr Frog";
    std::vector<std::string> items = {};
    bool lock = false, beamOut = false, inDuel = false, duelTarget = false;
    const char* done = "";
    float staminaAfter = 20;
    bool lockAfter = false;
};

const std::string kAll[] = {"BlackHole", "FlameBall",    "IamBetter", "HealingBall",
                            "BeamPoint", "FlameThrough", "Faster"};
// Has to stand before kCases: objects in one source file are initialized in the order of their
// definitions, and the cases copy this list.
const std::vector<std::string> kEvery(std::begin(kAll), std::end(kAll));

// Shield is tried once for the whole text and once per word: "shield" costs 2 * 5 and leaves 10,
// "shield shield" casts three times and leaves 5. Starting from 5, the first cast empties the pool
// and the second only sounds. Most other spells need mana above zero, not the full price, so
// "faster" at 10 pays 15 and ends at -5. The fireball leaves the mana alone here. A spell that
// sets the lock blocks the lockable ones after it in the same text, which is why "black hole flame
// ball" casts only the first.
const Case kCases[] = {
    {.name = "CapitalFireballMatchesNothing", .text = "Fireball"},
    {.name = "FireballPaysByItsOwnGate", .text = "fireballs", .done = "fireball"},
    {.name = "FireballMishearing", .text = "the fire her bow", .done = "fireball"},
    {.name = "ShieldCastsForTheTextAndTheWord",
     .text = "shield",
     .done = "shield,shield",
     .staminaAfter = 10},
    {.name = "ShieldTwiceCastsThrice",
     .text = "shield shield",
     .done = "shield,shield,shield",
     .staminaAfter = 5},
    {.name = "ShieldEmptiesThePoolThenSounds",
     .text = "shield",
     .stamina = 5,
     .done = "shield,-",
     .staminaAfter = 0},
    {.name = "PlainApostropheIsNoShield", .text = "she'll"},
    {.name = "CurlyApostropheIsAShield", .text = "she\u2019ll", .done = "shield,shield", .staminaAfter = 10},
    {.name = "FlashAtZeroSoundsOnly", .text = "flash", .stamina = 0, .done = "-", .staminaAfter = 0},
    {.name = "FlashBelowZeroDoesNothing", .text = "flash", .stamina = -1, .staminaAfter = -1},
    {.name = "FlashMishearing", .text = "hush now", .done = "flash", .staminaAfter = 15},
    {.name = "SwitchForSwitch",
     .text = "switch",
     .stamina = 20,
     .character = "Switch",
     .done = "switch,switchlock",
     .staminaAfter = 15},
    {.name = "SwitchForAnotherCharacter", .text = "switch", .stamina = 20, .character = "Mask"},
    {.name = "SwitchWithoutManaIsSilentForAnotherCharacter",
     .text = "switch",
     .stamina = 0,
     .character = "Mask",
     .staminaAfter = 0},
    {.name = "BlackHoleNeedsItsSpell", .text = "black hole"},
    {.name = "BlackHoleLocksTheFlameBall",
     .text = "black hole flame ball",
     .items = kEvery,
     .done = "blackhole",
     .staminaAfter = 15,
     .lockAfter = true},
    {.name = "LockSkipsRowsFiveToTwelve",
     .text = "blackhole flameball healing beam faster",
     .items = kEvery,
     .lock = true,
     .lockAfter = true},
    {.name = "LockLeavesTheShield",
     .text = "shield",
     .lock = true,
     .done = "shield,shield",
     .staminaAfter = 10,
     .lockAfter = true},
    {.name = "FlameBallHot",
     .text = "pinball",
     .items = {"FlameBall"},
     .done = "flame Hot",
     .staminaAfter = 15,
     .lockAfter = true},
    {.name = "HealingBallCold",
     .text = "healing",
     .items = {"HealingBall"},
     .done = "flame Cold",
     .staminaAfter = 15,
     .lockAfter = true},
    {.name = "DuelWithATarget",
     .text = "better",
     .items = {"IamBetter"},
     .duelTarget = true,
     .done = "duel",
     .staminaAfter = 15,
     .lockAfter = true},
    {.name = "NoDuelWhileInOne",
     .text = "better",
     .items = {"IamBetter"},
     .inDuel = true,
     .duelTarget = true},
    {.name = "NoDuelWithoutATarget", .text = "better", .items = {"IamBetter"}},
    {.name = "BeamCostsTwenty",
     .text = "beam",
     .stamina = 30,
     .items = {"BeamPoint"},
     .done = "beam",
     .staminaAfter = 10,
     .lockAfter = true},
    {.name = "BeamLocksTheLaunch",
     .text = "beam launch",
     .stamina = 30,
     .items = {"BeamPoint"},
     .beamOut = true,
     .done = "beam",
     .staminaAfter = 10,
     .lockAfter = true},
    {.name = "LaunchWithoutManaOrCost",
     .text = "lunch",
     .stamina = 0,
     .beamOut = true,
     .done = "launch",
     .staminaAfter = 0,
     .lockAfter = true},
    {.name = "NoLaunchWithoutTheBeam", .text = "launch"},
    {.name = "FlamethrowerCostsFifteen",
     .text = "flame throw",
     .items = {"FlameThrough"},
     .done = "flamethrower",
     .staminaAfter = 5,
     .lockAfter = true},
    {.name = "FasterCostsFifteenIntoDebt",
     .text = "faster",
     .stamina = 10,
     .items = {"Faster"},
     .done = "faster",
     .staminaAfter = -5,
     .lockAfter = true},
    {.name = "FasterWithoutManaSounds",
     .text = "faster",
     .stamina = 0,
     .items = {"Faster"},
     .done = "-",
     .staminaAfter = 0},
    {.name = "PaintPerWord", .text = "paint whoa", .done = "paint,paint", .staminaAfter = 10},
    {.name = "PaintAtZeroIsSilent", .text = "paint", .stamina = 0, .staminaAfter = 0},
    {.name = "PaintInsideAWord", .text = "repainted", .done = "paint", .staminaAfter = 15},
    {.name = "DoubleBlanksGiveEmptyWords",
     .text = "shield paint",
     .done = "shield,shield,paint",
     .staminaAfter = 5},
    {.name = "MaskForMask",
     .text = "musk",
     .stamina = 20,
     .character = "Mask",
     .done = "mask",
     .staminaAfter = 15},
    {.name = "MaskForAnotherCharacterAtZeroIsSilent",
     .text = "mask",
     .stamina = 0,
     .character = "Switch",
     .staminaAfter = 0},
    {.name = "JumpForMrFrog", .text = "gym", .stamina = 5, .done = "jump", .staminaAfter = 0},
    {.name = "JumpForMaskAtFiveNothing",
     .text = "jump",
     .stamina = 5,
     .character = "Mask",
     .staminaAfter = 5},
    {.name = "JumpForMaskAtZeroSounds",
     .text = "jump",
     .stamina = 0,
     .character = "Mask",
     .done = "-",
     .staminaAfter = 0},
    {.name = "EmptyText", .text = ""},
    {.name = "NullText", .text = std::nullopt},
};

// Table already derives from Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
struct Rows : Table, ::testing::WithParamInterface<Case> {};

TEST_P(Rows, CastAndPay) {
    const Case& c = GetParam();
    t.stamina = c.stamina;
    t.character = c.character;
    t.items = c.items;
    t.beamOut = c.beamOut;
    t.inDuel = c.inDuel;
    t.duelTarget = c.duelTarget;
    // The lock is set directly, without a spell before it, so a case can start locked at no cost
    // in mana.
    driver.delayb = c.lock;
    driver.CheckCommands(c.text);
    // Compares the order as well as the set of actions, including the empty-mana sound.
    EXPECT_EQ(Joined(t.done), c.done);
    EXPECT_FLOAT_EQ(t.stamina, c.staminaAfter);
    EXPECT_EQ(driver.delayb, c.lockAfter);
    // The text is kept whether or not it cast anything, and a null text stays distinct from an
    // empty one.
    EXPECT_EQ(driver.resultor, c.text);
}

// The case names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, Rows, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// gtest finds this by the type's namespace and prints the name of a failing case instead of its
// raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

TEST_F(Table, OutsideARoundNothingActsNorLogsButTheTextIsKept) {
    w.log.StartCapture();
    // These are the three combinations in which at least one flag is false; the table may act only
    // when both are true.
    for (auto [started, active] : {std::pair{false, true}, {true, false}, {false, false}}) {
        referee.started = started;
        referee.active = active;
        driver.CheckCommands("shield fireball");
        // The book rule has its own entry point and must obey the same condition. The text of
        // CheckCommands stays in resultor after it.
        driver.CheckBook("book");
        EXPECT_EQ(driver.resultor, "shield fireball");
    }
    EXPECT_TRUE(t.done.empty()) << Joined(t.done);
    // Only the table's own message is searched for, since other lines in the log would not matter
    // here.
    for (const engine::LogLine& line : w.log.Captured())
        EXPECT_EQ(line.text.find("Prompted Brother"), std::string::npos) << line.text;
}

TEST_F(Table, DuringARoundEveryTextIsLoggedAndTheFireballNamed) {
    w.log.StartCapture();
    driver.CheckCommands("");
    driver.CheckCommands("fireball");
    std::vector<std::string> lines;
    for (const engine::LogLine& line : w.log.Captured())
        lines.push_back(line.text);
    // The empty text logs one line. "fireball" logs the plain line first and then the one naming
    // the spell, which makes three in all; an additional line from elsewhere would fail this too.
    EXPECT_EQ(Joined(lines), "Prompted Brother,Prompted Brother,Prompted Brother fireballed");
}

TEST_F(Table, TheVoiceLockHoldsFourSecondsOfGameTime) {
    t.items = kEvery;
    // Plenty of mana, so that only the lock can stop the second spell.
    t.stamina = 100;
    driver.CheckCommands("black hole");
    Run(3.8);
    // At about 3.8 s the lock still holds and the flame ball is refused. The refused attempt must
    // not start the four seconds anew, or the lock would still be set at 4.2 s.
    driver.CheckCommands("flame ball");
    EXPECT_TRUE(driver.delayb);
    Run(0.4);
    EXPECT_FALSE(driver.delayb);
    driver.CheckCommands("flame ball");
    EXPECT_EQ(Joined(t.done), "blackhole,flame Hot");
    // The flame ball that got through has set the lock again.
    EXPECT_TRUE(driver.delayb);
}

TEST_F(Table, PartialTextsCastAgainEachTime) {
    // "fire" alone casts nothing; the three equal texts after it cast once each, because a
    // repeated text is not filtered out.
    for (const char* text : {"fire", "fireball", "fireball", "fireball"})
        driver.CheckCommands(std::string(text));
    EXPECT_EQ(Joined(t.done), "fireball,fireball,fireball");
}

TEST_F(Table, AnErrorEndsTheTableKeepingWhatWasDone) {
    t.failAt = "flash";
    // The fireball comes first in the table and is done; flash then throws, and shield is not
    // reached.
    EXPECT_THROW(driver.CheckCommands("fireball flash shield"), std::runtime_error);
    EXPECT_EQ(Joined(t.done), "fireball");
    // Still 20: the fireball costs nothing here, and the price of flash must not be taken before
    // its action has succeeded.
    EXPECT_FLOAT_EQ(t.stamina, 20);
}

TEST_F(Table, TheBookRuleFindsBookInsideWordsOfFinalTexts) {
    struct Book {
        std::optional<std::string> text;
        bool opens;
    };
    for (const Book& b : {Book{"notebook", true},
                          {"book", true},
                          {"Book", false},
                          {"boo k", false},
                          {"", false},
                          {std::nullopt, false}}) {
        // One fixture serves all the texts, so the record is emptied to keep an earlier book from
        // counting for the next text.
        t.done.clear();
        driver.CheckBook(b.text);
        EXPECT_EQ(Joined(t.done), b.opens ? "book" : "") << b.text.value_or("(null)");
    }
    // Opening the book is free and does not set the lock.
    EXPECT_FLOAT_EQ(t.stamina, 20);
    EXPECT_FALSE(driver.delayb);
}

} // namespace
