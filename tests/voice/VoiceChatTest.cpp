// Voice chat between clients of one room on the in-process hub, on a simulated clock: a spoken clip
// reaches the others and plays through the speaker of the player who said it, also over a link with
// delay, jitter and loss; only each client's own recorder records; a player who leaves takes their voice.
#include <gtest/gtest.h>

#include "VoiceTestSupport.h"
#include "engine/audio/FileMicrophone.h"

#include <stdexcept>

using namespace voicetest;
using namespace soundtest;

namespace {

// Something to say: espeak-ng's voice when it is installed, a voice-like tone burst otherwise.
std::vector<float> Utterance(std::string* what = nullptr) {
    TempFolder folder;
    const auto wav = folder / "said.wav";
    std::vector<float> samples;
    std::string error;
    // Both the spoken file and its reading at the voice rate must succeed; if either fails, the
    // tone bursts below stand in, so the tests also run where no speech program is installed.
    if (Speak("cast the fireball now", wav) && ReadMonoSoundFile(wav.string(), kRate, samples, error)) {
        if (what)
            *what = "espeak-ng";
        return samples;
    }
    if (what)
        *what = "tone bursts";
    // Each pair is a start and a length in seconds: sound from 0.1 to 0.5 and from 0.7 to 1.2 in a
    // clip of 1.4 s. The pauses give the loudness contour a shape to be matched by.
    return ToneBursts({{0.1, 0.4}, {0.7, 0.5}}, 1.4, kRate);
}

// Kept apart from the gtest classes so that the plain fixture and the parameterized one can share
// it. Client indices count from 0 and actor numbers from 1, so client 0 is player 1, who creates
// the room.
class VoiceRoomBase {
public:
    explicit VoiceRoomBase(HubOptions options) : h(options, TalkerContent()) {}

    HubHarness h;

    // Sets up each output before the room is entered, lets each client create its own Talker, then
    // runs the clock until each client sees all of them: with three players that is nine talkers,
    // three per client.
    void Open(size_t players) {
        for (size_t i = 0; i < players; ++i) {
            World& w = h.AddClient("p" + std::to_string(i + 1));
            ListenAt16k(w);
        }
        EnterRoom(h, "voice");
        for (size_t i = 0; i < players; ++i)
            h.net(i).Instantiate("Talker", {}, {});
        ASSERT_TRUE(h.RunUntil([&] {
            for (size_t i = 0; i < players; ++i)
                if (h.client(i).FindObjectsOfType<Speaker>().size() != players)
                    return false;
            return true;
        }));
    }
    // Client i's copy of the talker that player `actor` owns.
    GameObject& Talker(size_t i, int actor) {
        for (Speaker* s : h.client(i).FindObjectsOfType<Speaker>())
            if (s->actor() == actor)
                return s->gameObject();
        // A reference cannot be null, so a missing talker throws, which gtest reports as a failure
        // of the running test.
        throw std::runtime_error("client " + std::to_string(i) + " has no talker of " +
                                 std::to_string(actor));
    }
    // This is the same object that the Recorder's input factory hands out in that world, so Say
    // here is what the recorder reads.
    ScriptedVoice& Voice(size_t i) { return h.client(i).Service<VoiceInput>().voice; }
    // The played output is interleaved stereo; halving its size gives a position that fits the
    // single channel returned by Heard.
    size_t OutputFrames(size_t i) { return h.client(i).Service<AudioDevices>().playedOutput().size() / 2; }
    // A position past the end is clamped and gives an empty vector instead of an invalid range.
    std::vector<float> HeardSince(size_t i, size_t frame) {
        const std::vector<float> all = Heard(h.client(i));
        return {all.begin() + long(std::min(frame, all.size())), all.end()};
    }
};

struct VoiceRoom : ::testing::Test, VoiceRoomBase {
    VoiceRoom() : VoiceRoomBase({}) {}
};

} // namespace

TEST_F(VoiceRoom, SpokenClipPlaysThroughTheSpeakerOfWhoSaidIt) {
    Open(3);
    std::string what;
    const std::vector<float> said = Utterance(&what);
    SCOPED_TRACE("said with " + what);
    // Mute is set on one client's copy only. The first half has player 1 talking, so it does not
    // matter until player 3 speaks.
    Talker(1, 3).GetComponent<AudioSource>()->mute = true; // on client 2, player 3's speaker is muted

    // Marks taken before Say keep the output of the room's setup out of the comparison.
    const size_t from1 = OutputFrames(1), from0 = OutputFrames(0);
    Voice(0).Say(said);
    // The extra half second leaves room for the delay: the level check further down reads a whole
    // clip starting at the found lag, which needs that much output behind it.
    h.Run(double(said.size()) / kRate + 0.5);

    const std::vector<float> heard = HeardSince(1, from1);
    // One step of the contour is a 20 ms window, so the search covers lags up to 200 ms.
    const Match contour = BestMatch(Envelope(said), Envelope(heard), 10);
    EXPECT_GT(contour.correlation, 0.9) << "the loudness contour arrives";
    EXPECT_LE(contour.lag * 20, 150) << "within 150 ms";
    // The contour gives a coarse lag, and the waveform is searched up to two frames beyond it: a
    // contour lag of 4 windows allows up to 6 frames, 120 ms.
    const Match wave = BestMatch(said, heard, contour.lag * voice::kFrameSamples + 2 * voice::kFrameSamples);
    EXPECT_GT(wave.correlation, 0.5) << "and the waveform too, at lag " << wave.lag;
    EXPECT_NEAR(Rms(std::span(heard).subspan(size_t(wave.lag), said.size())), Rms(said), 0.3 * Rms(said));
    EXPECT_GT(Rms(HeardSince(2, 0)), 0.3 * Rms(said)) << "the third player hears it too";
    EXPECT_LT(Rms(HeardSince(0, from0)), 1e-4) << "nobody hears their own voice";

    // Player 3 talks: client 2 receives and decodes it, but the muted speaker keeps it silent.
    const size_t again = OutputFrames(1);
    Voice(2).Say(said);
    // With the tone bursts this stops inside the first one, so the speaker of the one talking must
    // be playing while that of the now quiet player 1 has stopped.
    h.Run(0.3);
    EXPECT_TRUE(Talker(1, 3).GetComponent<Speaker>()->isPlaying());
    EXPECT_FALSE(Talker(1, 1).GetComponent<Speaker>()->isPlaying());
    h.Run(double(said.size()) / kRate + 0.2);
    // More than 20 decoded frames, over 0.4 s of voice, prove that the silence checked next comes
    // from the mute and not from missing packets.
    EXPECT_GT(h.client(1).Service<VoiceChat>().StreamOf(3)->counts().decoded, 20);
    EXPECT_LT(Rms(HeardSince(1, again)), 1e-4);
}

// The template gives each copy a recorder with transmission enabled and a working input, so
// ownership is all that separates the three that read from the six that must not.
TEST_F(VoiceRoom, OnlyTheOwnCopyRecords) {
    Open(3);
    for (size_t i = 0; i < 3; ++i)
        Voice(i).Say(ToneBursts({{0.0, 1.0}}, 1.0, kRate));
    h.Run(1.2);
    for (size_t i = 0; i < 3; ++i)
        for (int actor = 1; actor <= 3; ++actor) {
            const Recorder& r = *Talker(i, actor).GetComponent<Recorder>();
            if (actor == h.net(i).localActorNumber()) {
                // 1.2 s in 20 ms buffers makes 60. The script lasts only 1 s, but the scripted
                // voice goes on delivering silence, which is read too.
                EXPECT_NEAR(double(r.counts().framesRead), 60, 2) << "client " << i;
                EXPECT_TRUE(r.counts().framesSent > 40) << "client " << i;
            } else {
                EXPECT_EQ(r.counts().framesRead, 0) << "client " << i << ", copy of " << actor;
            }
        }
}

TEST_F(VoiceRoom, APlayerWhoLeavesTakesTheirVoice) {
    Open(3);
    Voice(2).Say(ToneBursts({{0.0, 0.5}}, 0.5, kRate));
    h.Run(0.8);
    // Without a stream before the leave, its absence afterwards would prove nothing.
    ASSERT_NE(h.client(0).Service<VoiceChat>().StreamOf(3), nullptr);
    h.RemoveClient(2);
    h.Run(2.5);
    EXPECT_EQ(h.client(0).Service<VoiceChat>().StreamOf(3), nullptr);
    // Player 2 has not spoken in this test, so a stream exists for a silent player as well.
    EXPECT_NE(h.client(0).Service<VoiceChat>().StreamOf(2), nullptr) << "the others stay";
}

struct LinkCase {
    const char* name;
    HubOptions link;
    double minContour;
    bool conceals;
};

// gtest sets the parameter before it constructs the fixture, so the hub can be built from
// GetParam() here.
class VoiceOverLinks : public ::testing::TestWithParam<LinkCase>, public VoiceRoomBase {
public:
    VoiceOverLinks() : VoiceRoomBase(GetParam().link) {}
};

TEST_P(VoiceOverLinks, SpeechSurvivesTheLink) {
    const LinkCase& c = GetParam();
    Open(2);
    const std::vector<float> said = ToneBursts({{0.1, 0.6}, {1.0, 0.6}}, 1.8, kRate);
    const size_t from = OutputFrames(1);
    Voice(0).Say(said);
    // The clip takes 1.8 s; the other 0.8 s let delayed packets arrive and the last burst play
    // out.
    h.Run(2.6);
    const std::vector<float> heard = HeardSince(1, from);
    const Match contour = BestMatch(Envelope(said), Envelope(heard), 20);
    EXPECT_GT(contour.correlation, c.minContour);
    const VoiceStream::Counts& n = h.client(1).Service<VoiceChat>().StreamOf(1)->counts();
    // The two bursts hold 1.2 s of tone, which is 60 frames; more than 40 must decode even on the
    // link that loses 30 percent.
    EXPECT_GT(n.decoded, 40);
    if (c.conceals) {
        // Each of the two bursts may end in up to kMaxConcealed concealed frames, so only a count
        // above twice that shows concealment of lost packets.
        EXPECT_GT(n.concealed, VoiceStream::kMaxConcealed * 2) << "gaps concealed beyond the spurts' tails";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, VoiceOverLinks,
    ::testing::Values(LinkCase{"Delay80ms", {.latency = 0.08}, 0.9, false},
                      LinkCase{"Jitter40ms", {.latency = 0.03, .jitter = 0.04}, 0.85, false},
                      LinkCase{"TenPercentLoss", {.latency = 0.03, .jitter = 0.01, .loss = 0.1}, 0.8, true},
                      LinkCase{
                          "HeavyLossAndJitter", {.latency = 0.05, .jitter = 0.08, .loss = 0.3}, 0.5, true}),
    [](const auto& info) { return std::string(info.param.name); });
