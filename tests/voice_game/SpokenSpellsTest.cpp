// Spells said aloud: one of three players in a running round speaks "fireball", "shield" and "black hole"
// (and an ordinary sentence) into a microphone fed from a file, in simulated time; the recognizer hears
// them on its own thread and every client sees the spells, while the sentence casts nothing.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../avatar/ArenaHarness.h"
#include "SoundTestSupport.h"
#include "SpeechCorpus.h"
#include "engine/audio/AudioDevices.h"
#include "game/content/BallTemplates.h"
#include "game/content/SpellTemplates.h"
#include "game/spells/ExplosionFireball.h"
#include "game/spells/ItemManager.h"
#include "game/voice/SpeechRecognizer.h"

namespace game::testing {
namespace {

constexpr size_t kSpeaker = 0;

int Count(engine::World& world, std::string_view name) {
    int n = 0;
    for (auto* t : world.FindObjectsOfType<engine::Transform>())
        if (t->gameObject().name == name && !t->gameObject().destroyRequested())
            ++n;
    return n;
}

struct Seen {
    bool fireball = false, shield = false, blackHole = false;
    bool Any() const { return fireball || shield || blackHole; }
    bool All() const { return fireball && shield && blackHole; }
};

class SpokenSpells : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"Ann", "Bo", "Cy"})
            a.Join(name);
        a.Settle();
        // A round runs on the speaker's client, and the speaker owns the black hole with mana to spare.
        RoundManager& referee = a.Referee(kSpeaker);
        referee.gameStarted = true;
        referee.isRoundActive = true;
        PlayerManager& speaker = *a.Owned(kSpeaker);
        speaker.GetComponent<ItemManager>()->items.push_back(std::string(SpellIds::BlackHole));
        speaker.GetComponent<ExplosionFireball>()->stamina = 1000;
        driver = a.world(kSpeaker).Find("SpeechRecognizer")->GetComponent<SpeechRecognizer>();
        ASSERT_NE(driver, nullptr);
    }

    // Steps one frame and gives the recognizer's thread the time to take what the frame queued, so that
    // simulated time never runs ahead of what it has heard.
    void Step() {
        a.Step();
        for (int waited = 0; waited < 500 && driver->bufferQueue().Count() > 0; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Look(std::vector<Seen>& seen) {
        const int speaker = a.Actor(kSpeaker);
        for (size_t i = 0; i < seen.size(); ++i) {
            engine::World& w = a.world(i);
            seen[i].fireball = seen[i].fireball || Count(w, SpellTemplates::Fireball) > 0;
            seen[i].blackHole = seen[i].blackHole || Count(w, BallTemplates::BlackBall) > 0 ||
                                Count(w, BallTemplates::Core) > 0;
            PlayerManager* copy = PlayerManager::GetPlayerByID(w, speaker);
            seen[i].shield = seen[i].shield || (copy && copy->shield);
        }
    }

    ArenaHarness a;
    SpeechRecognizer* driver = nullptr;
};

TEST_F(SpokenSpells, ReachEveryClientWhileASentenceCastsNothing) {
    speechtest::TempFolder folder;
    const std::string sentence = speechtest::OrdinarySentences()[1];
    const speechtest::Stream said = speechtest::Speak(
        {"en-us", 150},
        {{sentence, sentence}, {"fireball", "fireball"}, {"shield", "shield"}, {"black hole", "black hole"}},
        folder.Path());
    ASSERT_EQ(said.segments.size(), 4u);
    const std::string wav = (folder.Path() / "said.wav").string();
    soundtest::WriteWav(wav, said.samples, said.rate);
    // The microphone turns up now: the recorder's first start, tried every frame, takes it at once.
    a.world(kSpeaker).Service<engine::AudioDevices>().Configure({.microphone = wav});

    std::vector<Seen> seen(3);
    std::vector<std::string> texts;
    const double start = a.world(kSpeaker).time.unscaledTime;
    const double fireballStarts = double(said.segments[1].start) / said.rate;
    const double heardAll = double(said.samples.size()) / said.rate + 2.0;
    bool allSeen = false;
    while (a.world(kSpeaker).time.unscaledTime - start < heardAll && !allSeen) {
        Step();
        if (driver->resultor && !driver->resultor->empty() &&
            (texts.empty() || texts.back() != *driver->resultor))
            texts.push_back(*driver->resultor);
        Look(seen);
        if (a.world(kSpeaker).time.unscaledTime - start < fireballStarts)
            for (size_t i = 0; i < seen.size(); ++i)
                ASSERT_FALSE(seen[i].Any()) << "the sentence cast a spell on client " << i;
        allSeen = seen[0].All() && seen[1].All() && seen[2].All();
    }
    ASSERT_TRUE(driver->initialised()) << driver->startFailure();
    std::string heard;
    for (const std::string& t : texts)
        heard += "[" + t + "] ";
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_TRUE(seen[i].fireball) << "client " << i << " heard " << heard;
        EXPECT_TRUE(seen[i].shield) << "client " << i << " heard " << heard;
        EXPECT_TRUE(seen[i].blackHole) << "client " << i << " heard " << heard;
    }
    // The texts the table was handed, in the order they were said.
    const size_t fireball = heard.find("fireball"), shield = heard.find("shield"),
                 hole = heard.find("black hole");
    EXPECT_TRUE(fireball < shield && shield < hole && hole != std::string::npos) << heard;
    EXPECT_EQ(heard.find(sentence), std::string::npos) << heard;
    EXPECT_EQ(a.Owned(kSpeaker)->speakrb->text.rfind("Speak: ", 0), 0u) << a.Owned(kSpeaker)->speakrb->text;
}

} // namespace
} // namespace game::testing

namespace game::testing {
namespace {

// The HUD label follows the driver: "Speak: " and the last text once the local avatar is found, and the
// failure of a frame's lookup once a label is known.
TEST(DriverLabel, ShowsTheLastTextAndAFailedLookup) {
    ArenaHarness a;
    a.Join("Ann");
    a.Settle();
    engine::Text& label = *a.Owned(0)->speakrb;
    EXPECT_EQ(label.text, "Speak: ");
    SpeechRecognizer& driver = *a.world(0).Find("SpeechRecognizer")->GetComponent<SpeechRecognizer>();
    driver.resultor = "hello there";
    a.Step();
    EXPECT_EQ(label.text, "Speak: hello there");

    a.world(0).Find("RoundManager")->SetActive(false); // the referee is gone from the scene
    a.Step();
    EXPECT_EQ(label.text, "Error Speak no RoundManager in the scene");
}

} // namespace
} // namespace game::testing
