// Every client shows an avatar walking, running and standing, hears its jumps and landings, and moves its
// mouth while its player talks, as the owner reports them; reports that do not come from the owner change
// nothing.

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/voice/Recorder.h"
#include "game/avatar/SpeakerTalking.h"
#include "tests/avatar/ArenaHarness.h"
#include "tests/avatar/ArenaSteps.h"

namespace game::testing {
namespace {

using engine::RpcTarget;

// The names become part of the test names, where GoogleTest takes only letters, digits and
// underscores.
const Link kLinks[] = {{0, "0ms"}, {0.08, "80ms"}};

// Client indices in join order, so Ann, who joins first, is the one who creates the room.
constexpr size_t kAnn = 0, kBo = 1;

struct Bools {
    bool walk, run, jump;
};

Bools Read(const engine::Animator& animator) {
    return {animator.GetBool("Walk"), animator.GetBool("Run"), animator.GetBool("Jump")};
}

// Ann and Bo, settled in one arena with no character chosen. Each test picks the characters it
// needs, and most then act on Bo's own avatar and compare his copy on both clients.
class AvatarAnimationSync : public ::testing::TestWithParam<Link> {
protected:
    AvatarAnimationSync() : a({.latency = GetParam().latency}) {}
    void SetUp() override {
        a.Join("Ann");
        a.Join("Bo");
        a.Settle();
    }
    // Returns after the choice has crossed the link, so both clients' copies have their MainAnim
    // by then and ExpectBools can read it.
    void Choose(size_t i, std::string_view character) {
        a.Owned(i)->ChooseCharacter(std::string(character));
        Deliver();
    }
    // Two one-way trips and a margin: 0.26 s of simulated time on the 80 ms link, 0.1 s on the one
    // without latency.
    void Deliver() { a.Run(GetParam().latency * 2 + 0.1); }
    // Needs a character on that avatar, since it reads through MainAnim on both clients, the
    // owner's included.
    void ExpectBools(size_t avatar, Bools expected, const std::string& what) {
        for (size_t i = 0; i < 2; ++i) {
            const Bools got = Read(*a.Copy(i, avatar).MainAnim);
            EXPECT_EQ(got.walk, expected.walk) << what << ", Walk on client " << i;
            EXPECT_EQ(got.run, expected.run) << what << ", Run on client " << i;
            EXPECT_EQ(got.jump, expected.jump) << what << ", Jump on client " << i;
        }
    }
    ArenaHarness a;
};

// Runs each state twice, once through the method the owner calls and once through the room message
// of that name, so that a wrong link between the two shows as well as a wrong bool.
TEST_P(AvatarAnimationSync, EachMovementStateSetsTheBodysBoolsOnEveryClient) {
    struct Case {
        const char* message;
        void (PlayerManager::*trigger)();
        Bools expected;
    };
    const Case cases[] = {
        {"WalkForwardNet", &PlayerManager::WalkForward, {true, false, false}},
        {"WalkBackNet", &PlayerManager::WalkBackLocal, {true, false, false}},
        {"WalkHorNet", &PlayerManager::WalkHorLocal, {true, false, false}},
        {"RunNetwork", &PlayerManager::RunLocal, {false, true, false}},
        {"IdleNet", &PlayerManager::IdleLocal, {false, false, false}},
    };
    Choose(kBo, Characters::MrFrog);
    PlayerManager& bo = *a.Owned(kBo);
    // The opposite of what each state sets, so that every bool the state writes shows.
    auto scramble = [&](Bools expected) {
        // Written straight into each client's animator, with no message involved. For walking,
        // {true, false, false} expected, the bools start as {false, true, true}, so a state that
        // forgot to clear Jump would fail.
        for (size_t i = 0; i < 2; ++i) {
            engine::Animator& body = *a.Copy(i, kBo).MainAnim;
            body.SetBool("Walk", !expected.walk);
            body.SetBool("Run", !expected.run);
            body.SetBool("Jump", !expected.jump);
        }
    };
    for (const Case& c : cases) {
        scramble(c.expected);
        (bo.*c.trigger)();
        Deliver();
        ExpectBools(kBo, c.expected, std::string("trigger of ") + c.message);
        // The room message by its name does the same.
        scramble(c.expected);
        // The bools were scrambled again just before, otherwise the values left by the trigger
        // would pass this check even if the message did nothing.
        bo.ph->RPC(c.message, RpcTarget::All);
        Deliver();
        ExpectBools(kBo, c.expected, c.message);
    }
}

// The three reports leave a frame apart and are only checked after the last. Were they applied out
// of order, Walk or Run would stay true.
TEST_P(AvatarAnimationSync, WalkingThenRunningThenStandingLeavesEveryBoolFalse) {
    Choose(kBo, Characters::Switch);
    PlayerManager& bo = *a.Owned(kBo);
    // Jump is set by hand on both copies, so the final check also shows that it gets cleared.
    a.Copy(kAnn, kBo).MainAnim->SetBool("Jump", true);
    bo.MainAnim->SetBool("Jump", true);
    bo.WalkForward();
    a.Step();
    bo.RunLocal();
    a.Step();
    bo.IdleLocal();
    Deliver();
    ExpectBools(kBo, {false, false, false}, "after walking, running and standing");
}

TEST_P(AvatarAnimationSync, MessagesBeforeTheCharacterIsAppliedAreIgnored) {
    PlayerManager& bo = *a.Owned(kBo);
    bo.RunLocal();
    bo.JumpSoundLocal();
    // The early reports must arrive before the choice is made, while the copies still have no
    // MainAnim. The bools can only be read after Choose, which then shows that the run was not
    // kept for later.
    Deliver();
    Choose(kBo, Characters::Mask);
    ExpectBools(kBo, {false, false, false}, "a run reported before the character");
}

// playCount adds up over the whole test, so after the landing the jump count must still be 1: a
// landing plays its own sound and does not repeat the other. Ann's copies stay at 0, which shows
// that the sound belongs to the avatar that reported it.
TEST_P(AvatarAnimationSync, JumpAndLandingSoundsPlayOnEveryClientsCopy) {
    Choose(kBo, Characters::MrFrog);
    PlayerManager& bo = *a.Owned(kBo);
    bo.JumpSoundLocal();
    Deliver();
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(a.Copy(i, kBo).JumpSound->playCount(), 1) << "client " << i;
        EXPECT_EQ(a.Copy(i, kBo).FallSound->playCount(), 0) << "client " << i;
        EXPECT_EQ(a.Copy(i, kAnn).JumpSound->playCount(), 0) << "client " << i;
    }
    bo.FallSoundLocal();
    Deliver();
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(a.Copy(i, kBo).JumpSound->playCount(), 1) << "client " << i;
        EXPECT_EQ(a.Copy(i, kBo).FallSound->playCount(), 1) << "client " << i;
        EXPECT_EQ(a.Copy(i, kAnn).FallSound->playCount(), 0) << "client " << i;
    }
}

// The cases split into two kinds: a message sent through a view that Ann does not own, and one
// sent through her own view with Bo's actor number as its argument. Checking only the view's owner
// would let the second kind pass.
TEST_P(AvatarAnimationSync, ReportsThatDoNotComeFromTheOwnerAreDropped) {
    Choose(kBo, Characters::MrFrog);
    struct Case {
        const char* what;
        std::function<void()> send;
    };
    // Ann speaks for Bo: through her copy of Bo's avatar, or through her own in his name.
    const Case cases[] = {
        {"JumpSoundV through Bo's avatar",
         [&] { a.Copy(kAnn, kBo).ph->RPC("JumpSoundV", RpcTarget::All, a.Actor(kBo)); }},
        {"FallSoundV through Bo's avatar",
         [&] { a.Copy(kAnn, kBo).ph->RPC("FallSoundV", RpcTarget::All, a.Actor(kBo)); }},
        {"JumpSoundV naming Bo through Ann's avatar",
         [&] { a.Owned(kAnn)->ph->RPC("JumpSoundV", RpcTarget::All, a.Actor(kBo)); }},
        {"RunNetwork through Bo's avatar", [&] { a.Copy(kAnn, kBo).ph->RPC("RunNetwork", RpcTarget::All); }},
        {"transmitsound through Bo's avatar",
         [&] { a.Copy(kAnn, kBo).ph->RPC("transmitsound", RpcTarget::All, "True"); }},
    };
    // Emptied here and after each case, so that "Ignored" can only come from the message just
    // sent.
    a.world(kBo).log.ClearCapture();
    for (const Case& c : cases) {
        c.send();
        Deliver();
        for (size_t i = 0; i < 2; ++i) {
            // Both avatars are checked, because one case goes through Ann's own and might play the
            // sound there.
            for (size_t j = 0; j < 2; ++j) {
                EXPECT_EQ(a.Copy(i, j).JumpSound->playCount(), 0) << c.what << ", client " << i;
                EXPECT_EQ(a.Copy(i, j).FallSound->playCount(), 0) << c.what << ", client " << i;
            }
            // Only Bo's body is read, as Ann has chosen no character and her copies have no
            // MainAnim.
            EXPECT_FALSE(a.Copy(i, kBo).MainAnim->GetBool("Run")) << c.what << ", client " << i;
            EXPECT_FALSE(a.Copy(i, kBo).spok->speak) << c.what << ", client " << i;
        }
        EXPECT_TRUE(a.world(kBo).log.Contains("Ignored")) << c.what;
        a.world(kBo).log.ClearCapture();
    }
}

// ---------------------------------------------------------------- talking

engine::Quaternion FrogMouth(PlayerManager& pm) {
    // Entry 0 is Mr Frog's mouth, and entry 2, used below, the Mask's. The local rotation leaves
    // out any turning of the body.
    return pm.mouthes[0]->transform().localRotation();
}

// Compares orientations, not Euler numbers, since different angles can name the same pose:
// -291.068 and 68.932 degrees are one full turn apart.
float DegreesBetween(engine::Quaternion q, engine::Vector3 euler) {
    return engine::Quaternion::Angle(q, engine::Quaternion::Euler(euler));
}

// The frog's mouth turns, so its rest is a rotation in degrees. The Mask's mouth shifts, so its
// two values are local positions, and they differ in x alone.
constexpr engine::Vector3 kFrogRest = {98.16199f, -291.068f, -298.025f};
constexpr engine::Vector3 kMaskRest = {-0.033f, 0.125f, 0.891f};
constexpr engine::Vector3 kMaskOpen = {0.174f, 0.125f, 0.891f};

// Only the recorder flag on Bo's own client is touched. Ann's copy has to learn of the talking,
// and of its end, from his reports.
TEST_P(AvatarAnimationSync, TheMrFrogMouthMovesWhileItsPlayerTalksAndRestsAfter) {
    Choose(kBo, Characters::MrFrog);
    PlayerManager& bo = *a.Owned(kBo);
    bo.recorder->IsTransmitting = true;
    Deliver();
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(a.Copy(i, kBo).spok->speakok) << "client " << i;
        EXPECT_TRUE(a.Copy(i, kBo).spok->speak) << "client " << i;
        EXPECT_TRUE(a.Copy(i, kBo).spok->IsRoutineRunning("speaking")) << "client " << i;
        EXPECT_FALSE(a.Copy(i, kAnn).spok->speak) << "client " << i;
    }
    // The mouth keeps moving between the two talking poses, away from rest.
    std::vector<engine::Quaternion> seen;
    // Eight looks 0.125 s apart cover one second of talking and give seven neighbouring pairs. At
    // least six must differ, so one pair may happen to show the same pose.
    for (int k = 0; k < 8; ++k) {
        a.Run(0.125);
        seen.push_back(FrogMouth(a.Copy(kAnn, kBo)));
    }
    float farthest = 0;
    for (const engine::Quaternion& q : seen)
        farthest = std::max(farthest, DegreesBetween(q, kFrogRest));
    EXPECT_GT(farthest, 10.f);
    int changes = 0;
    for (size_t k = 1; k < seen.size(); ++k)
        changes += engine::Quaternion::Angle(seen[k], seen[k - 1]) > 0.01f;
    EXPECT_GE(changes, 6);

    bo.recorder->IsTransmitting = false;
    a.Run(GetParam().latency + 0.1); // the "False" report leaves at the next frame's send
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(a.Copy(i, kBo).spok->speak) << "client " << i;
        EXPECT_FALSE(a.Copy(i, kBo).spok->IsRoutineRunning("speaking")) << "client " << i;
    }
    // The routine has already stopped at this point, but the mouth needs time to get back to rest,
    // so its pose is checked only after this wait.
    a.Run(0.6);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_LT(DegreesBetween(FrogMouth(a.Copy(i, kBo)), kFrogRest), 0.5f) << "client " << i;
}

// The Mask's mouth has an Animator of its own, apart from the body's MainAnim, and talking shows
// in its bools as well as in its position.
TEST_P(AvatarAnimationSync, TheMaskMouthShowsItsMoustacheWhileItsPlayerTalks) {
    Choose(kBo, Characters::Mask);
    PlayerManager& bo = *a.Owned(kBo);
    bo.recorder->IsTransmitting = true;
    Deliver();
    for (size_t i = 0; i < 2; ++i) {
        const engine::Animator& mouth = *a.Copy(i, kBo).mouthes[2]->GetComponent<engine::Animator>();
        EXPECT_TRUE(mouth.GetBool("Mustache")) << "client " << i;
        EXPECT_FALSE(mouth.GetBool("idlemusfake")) << "client " << i;
        EXPECT_FALSE(mouth.GetBool("idlemusnormal")) << "client " << i;
    }
    // Wherever the mouth stands when the talking stops, it goes back to rest.
    for (size_t i = 0; i < 2; ++i)
        a.Copy(i, kBo).mouthes[2]->transform().SetLocalPosition(kMaskOpen);
    bo.recorder->IsTransmitting = false;
    // One trip for the report and 0.6 s for the mouth to return, 0.68 s on the slow link.
    a.Run(GetParam().latency + 0.6);
    for (size_t i = 0; i < 2; ++i) {
        PlayerManager& copy = a.Copy(i, kBo);
        const engine::Animator& mouth = *copy.mouthes[2]->GetComponent<engine::Animator>();
        EXPECT_FALSE(mouth.GetBool("Mustache")) << "client " << i;
        EXPECT_FALSE(copy.spok->speak) << "client " << i;
        const engine::Vector3 at = copy.mouthes[2]->transform().localPosition();
        // x is the coordinate that tells open (0.174) from rest (-0.033).
        EXPECT_NEAR(at.x, kMaskRest.x, 1e-4f) << "client " << i;
    }
}

// A character without a mouth must not break the routine: it has to keep running for two seconds,
// looked at every half second, and must not move the frog's mouth that the avatar also carries.
TEST_P(AvatarAnimationSync, ASwitchAvatarRunsTheTalkingCycleWithoutAMouth) {
    Choose(kBo, Characters::Switch);
    PlayerManager& bo = *a.Owned(kBo);
    // Taken before the talking starts, as the pose to compare with at the end.
    const engine::Quaternion frogMouth = FrogMouth(a.Copy(kAnn, kBo));
    bo.recorder->IsTransmitting = true;
    Deliver();
    for (int cycle = 0; cycle < 4; ++cycle) {
        a.Run(0.5);
        EXPECT_TRUE(a.Copy(kAnn, kBo).spok->IsRoutineRunning("speaking")) << "cycle " << cycle;
        EXPECT_TRUE(a.Copy(kAnn, kBo).spok->speak) << "cycle " << cycle;
    }
    EXPECT_LT(engine::Quaternion::Angle(FrogMouth(a.Copy(kAnn, kBo)), frogMouth), 0.5f); // degrees
}

// Calls the mouth methods directly on one client's copy, without the recorder or a message. No
// frame passes between opening and closing, so the flag and the routine must both change within
// the calls themselves.
TEST_P(AvatarAnimationSync, OpeningAndClosingTheMouthAtOnce) {
    // Ann needs a character too, because the second half opens her mouth on Bo's client.
    Choose(kAnn, Characters::Mask);
    Choose(kBo, Characters::MrFrog);
    SpeakerTalking& frog = *a.Copy(kAnn, kBo).spok;
    frog.speakm();
    EXPECT_TRUE(frog.speak);
    EXPECT_TRUE(frog.IsRoutineRunning("speaking"));
    frog.speako();
    EXPECT_FALSE(frog.speak);
    EXPECT_FALSE(frog.IsRoutineRunning("speaking"));
    a.Run(0.6);
    EXPECT_LT(DegreesBetween(FrogMouth(a.Copy(kAnn, kBo)), kFrogRest), 0.5f);

    // Opened while its player is silent, the mouth closes again at the next frame.
    PlayerManager& annOnBo = a.Copy(kBo, kAnn);
    annOnBo.spok->speakm();
    EXPECT_TRUE(annOnBo.spok->speak);
    // One frame is enough for the copy to notice that Ann is not talking. The check before it must
    // come without a step, or the mouth would already be closed.
    a.Step();
    EXPECT_FALSE(annOnBo.spok->speak);
    a.Run(0.6);
    EXPECT_NEAR(annOnBo.mouthes[2]->transform().localPosition().x, kMaskRest.x, 1e-4f);
    EXPECT_FALSE(annOnBo.mouthes[2]->GetComponent<engine::Animator>()->GetBool("Mustache"));
}

// Runs every test above once per link, each in a fresh arena.
INSTANTIATE_TEST_SUITE_P(Latency, AvatarAnimationSync, ::testing::ValuesIn(kLinks), LinkName);

} // namespace
} // namespace game::testing
