// The local player's locomotion: movement states and their footstep messages, walking and running speeds,
// gravity, the jump, the floor and the walls, the fall guard and the movement ceiling; the look from mouse
// and touch drags; and the Flash glide with the mark it leaves on every client. Only the owned copy moves,
// and footstep messages count only from the avatar's owner.

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerEvents.h"
#include "game/avatar/CameraTouchControl.h"
#include "game/avatar/PlayerMovement.h"
#include "game/content/FlashMark.h"
#include "game/spells/AirLineDraw.h"
#include "tests/avatar/ArenaHarness.h"
#include "tests/avatar/ArenaSteps.h"

namespace game::testing {
namespace {

using engine::Quaternion;
using engine::RpcTarget;
using engine::Vector3;

// These are the indices of the clients as well as of the avatars, in the order in which `Start`
// lets them join.
constexpr size_t kAnn = 0, kBo = 1;
constexpr float kFrame = engine::HubHarness::kFrame;
// Where a standing avatar's centre rests: half its height above the floor, and the controller's skin.
constexpr float kStand = 1.0f + engine::CharacterController::kSkinWidth;
constexpr float kEyeHeight = 0.7f; // the camera pivot above the avatar's centre
// Units per second at full input; the distance covered also scales with the input, so 0.8 on the
// run speed gives 5.6.
constexpr float kWalkSpeed = 5, kRunSpeed = 7, kJumpHeight = 1.5f;
// The arena: the east wall's inner face, the north wall's inner face.
constexpr float kEastWallFace = 89.5f, kNorthWallFace = 149.5f;
// An open stretch of floor north of the arena volume.
constexpr Vector3 kOpenFloor = {0, kStand, 60};

// The latency in seconds and the name it gets in the test's name. The zero row checks the plain
// logic, and the other checks that order and results survive the delay.
const Link kLinks[] = {{0, "0ms"}, {0.08, "80ms"}};

// Records, in arrival order, the footstep and body animation messages that reach one avatar copy.
class MessageTap : public engine::Component {
public:
    // Binds under the names the real handlers use, so the messages sent to the avatar reach this
    // component too. The avatar's own handlers go on working beside it, which lets a test check
    // the messages and the sounds together.
    MessageTap() {
        BindMethod("RunPlay", &MessageTap::RunPlay);
        BindMethod("RunStop", &MessageTap::RunStop);
        BindMethod("WalkPlay", &MessageTap::WalkPlay);
        BindMethod("WalkStop", &MessageTap::WalkStop);
        BindMethod("WalkForwardNet", &MessageTap::WalkForwardNet);
        BindMethod("WalkBackNet", &MessageTap::WalkBackNet);
        BindMethod("WalkHorNet", &MessageTap::WalkHorNet);
        BindMethod("RunNetwork", &MessageTap::RunNetwork);
        BindMethod("IdleNet", &MessageTap::IdleNet);
    }
    // Grows until a test clears it, so clear it just before the part to be measured.
    std::vector<std::string> heard;

private:
    // The four footstep messages carry the actor the sender claims to be. It is ignored here: the
    // tap records what arrives, whatever the avatar decides to do with it.
    void RunPlay(int32_t) { heard.push_back("RunPlay"); }
    void RunStop(int32_t) { heard.push_back("RunStop"); }
    void WalkPlay(int32_t) { heard.push_back("WalkPlay"); }
    void WalkStop(int32_t) { heard.push_back("WalkStop"); }
    void WalkForwardNet() { heard.push_back("WalkForwardNet"); }
    void WalkBackNet() { heard.push_back("WalkBackNet"); }
    void WalkHorNet() { heard.push_back("WalkHorNet"); }
    void RunNetwork() { heard.push_back("RunNetwork"); }
    void IdleNet() { heard.push_back("IdleNet"); }
};

// Two players in the arena; Ann's avatar has a character, so its locomotion takes input.
class LocomotionBase {
protected:
    // The shared part is kept out of gtest's classes, so that plain and parameterised fixtures can
    // both use it. The harness takes its latency when it is built, hence the argument here.
    explicit LocomotionBase(double latency = 0) : a({.latency = latency}) {}

    // The order matters. The avatars must exist before Ann gets her character, and the first frame
    // with input sends the messages for entering idle; that frame is run here and the logs
    // cleared, so tests start from a quiet avatar.
    void Start() {
        a.Join("Ann");
        a.Join("Bo");
        a.Settle();
        GiveCharacter(ann());
        SetInput(0, 0);
        a.Step(); // the first frame with input enters the idle state
        for (size_t i = 0; i < 2; ++i)
            a.world(i).log.ClearCapture();
    }

    PlayerManager& ann() { return *a.Owned(kAnn); }
    PlayerMovement& move() { return *ann().playerm; }
    engine::Transform& body() { return ann().transform(); }

    // Safe to call again: the animator is added only if there is none, so a test that took the
    // character away can restore it without piling up components.
    static void GiveCharacter(PlayerManager& avatar) {
        avatar.character = std::string(Characters::MrFrog);
        if (!avatar.MainAnim)
            avatar.MainAnim = avatar.gameObject().AddComponent<engine::Animator>();
    }
    void SetInput(float vertical, float horizontal) {
        // Input belongs to one client's world, so these axes reach Ann's client and cannot drive
        // Bo's.
        a.world(kAnn).input.SetAxis("Vertical", vertical);
        a.world(kAnn).input.SetAxis("Horizontal", horizontal);
    }
    // Puts Ann's avatar at a point, facing `yaw` degrees from north, looking `pitch` degrees down.
    void Place(Vector3 at, float yaw = 0, float pitch = 0) {
        PlayerManager& avatar = ann();
        avatar.playerm->controller->SetEnabled(false);
        body().SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
        avatar.playerm->controller->SetEnabled(true);
        // Drops any speed left from an earlier step, or a fall begun before would go on at the new
        // place.
        avatar.playerm->velocity = Vector3::zero();
        // The look holds yaw and pitch of its own, so both are set along with the body and the
        // camera pivot. If they disagreed, the next turn would start from the old angles.
        avatar.camt->rotationX = yaw;
        avatar.camt->rotationY = pitch;
        avatar.camt->cameraPivot->SetLocalRotation(Quaternion::Euler(pitch, 0, 0));
    }
    // Returns the tap that is already there, if any, so repeated calls share one record instead of
    // adding further taps to the avatar.
    MessageTap& Tap(size_t client, size_t avatar) {
        engine::GameObject& object = a.Copy(client, avatar).gameObject();
        MessageTap* tap = object.GetComponent<MessageTap>();
        return tap ? *tap : object.AddComponent<MessageTap>();
    }
    // The order here must match the order of `Flag`, because `Only` uses the enum's value as the
    // index into this list.
    static std::vector<bool> Flags(const PlayerMovement& m) {
        return {m.idle, m.walkb, m.walkf, m.walkh, m.run};
    }

    ArenaHarness a;
};

class Locomotion : public LocomotionBase, public ::testing::Test {
protected:
    void SetUp() override { Start(); }
};

// ---------------------------------------------------------------- the state table

enum class Flag { Idle, WalkBack, WalkForward, WalkSideways, Run };

// Exactly one entry is true, so comparing whole lists also shows that the previous state was left
// and that no two states hold at once.
std::vector<bool> Only(Flag flag) {
    std::vector<bool> flags(5, false);
    flags[size_t(flag)] = true;
    return flags;
}

// Neither the walking speed nor the running speed, so a row that expects it proves that the frame
// did not write `speed`.
constexpr float kSpeedMark = 3.25f; // `speed` before the frame: rows that keep it leave this
constexpr float kAnimMark = 0.7f;   // camera animation speed before the frame

// A state before the frame, the input of one frame and what must follow. The starting state
// matters because some inputs change nothing: 0.2 after walking stays a walk, while 0.1 after
// running stays a run.
struct StateRow {
    const char* name;
    float fromV, fromH; // the input of the state the avatar is in before the frame
    float v, h;         // the input of the frame
    bool boosted;       // a speed boost is active
    Flag state;         // the state after the frame
    std::vector<std::string> messages;
    float speed;
    bool camWalk, camRun;
    // 1 is normal, 1.5 boosted and 0.5 slow forward; `kAnimMark` means that the frame left the
    // speed alone.
    float animSpeed;
};
// gtest finds this overload by the type of the row and uses it to name the row in failures, where
// it would otherwise print raw bytes.
void PrintTo(const StateRow& row, std::ostream* out) {
    *out << row.name << " (v " << row.fromV << " -> " << row.v << ", h " << row.fromH << " -> " << row.h
         << ")";
}

// The vertical input decides first. 0.6 runs and 0.4 walks; 0.1 and 0.2 keep the state but slow
// the camera animation; 0 is idle even with sideways input; below 0 walks back. Exactly 0.35 and
// 0.5 fall in none of these bands: there sideways input makes a sideways walk, and without it
// nothing changes at all.
const StateRow kStateRows[] = {
    {"RunFromIdle",
     0,
     0,
     0.6f,
     0,
     false,
     Flag::Run,
     {"WalkStop", "RunPlay", "RunNetwork"},
     kRunSpeed,
     false,
     true,
     1},
    {"BoostedRun",
     0,
     0,
     1,
     0,
     true,
     Flag::Run,
     {"WalkStop", "RunPlay", "RunNetwork"},
     kRunSpeed,
     false,
     true,
     1.5f},
    {"WalkForwardFromIdle",
     0,
     0,
     0.4f,
     0,
     false,
     Flag::WalkForward,
     {"WalkForwardNet", "RunStop", "WalkPlay"},
     kWalkSpeed,
     true,
     false,
     1},
    {"SlowForwardAfterWalking",
     0.4f,
     0,
     0.2f,
     0,
     false,
     Flag::WalkForward,
     {},
     kSpeedMark,
     true,
     false,
     0.5f},
    {"SlowForwardAfterRunning", 1, 0, 0.1f, 0, true, Flag::Run, {}, kSpeedMark, false, true, 0.5f},
    {"IdleWithSidewaysInput",
     0.6f,
     0,
     0,
     1,
     false,
     Flag::Idle,
     {"RunStop", "WalkStop", "IdleNet"},
     kSpeedMark,
     false,
     false,
     1},
    {"WalkBackFull",
     0,
     0,
     -1,
     0,
     false,
     Flag::WalkBack,
     {"RunStop", "WalkPlay", "WalkBackNet"},
     kSpeedMark,
     true,
     false,
     1},
    {"WalkBackBoosted",
     0,
     0,
     -0.4f,
     0,
     true,
     Flag::WalkBack,
     {"RunStop", "WalkPlay", "WalkBackNet"},
     kSpeedMark,
     true,
     false,
     1.5f},
    {"SidewaysOnTheUpperEdge",
     0,
     0,
     0.5f,
     1,
     false,
     Flag::WalkSideways,
     {"RunStop", "WalkPlay", "WalkHorNet"},
     kSpeedMark,
     true,
     false,
     1},
    {"SidewaysOnTheLowerEdge",
     0,
     0,
     0.35f,
     -1,
     false,
     Flag::WalkSideways,
     {"RunStop", "WalkPlay", "WalkHorNet"},
     kSpeedMark,
     true,
     false,
     1},
    {"UpperEdgeWithoutSideways",
     0.4f,
     0,
     0.5f,
     0,
     false,
     Flag::WalkForward,
     {},
     kSpeedMark,
     true,
     false,
     kAnimMark},
    {"LowerEdgeWithoutSideways", 0, 0, 0.35f, 0, false, Flag::Idle, {}, kSpeedMark, false, false, kAnimMark},
    {"RunFromWalkingBack",
     -1,
     0,
     0.9f,
     0,
     false,
     Flag::Run,
     {"WalkStop", "RunPlay", "RunNetwork"},
     kRunSpeed,
     false,
     true,
     1},
};

class LocomotionStates : public LocomotionBase, public ::testing::TestWithParam<StateRow> {
protected:
    void SetUp() override { Start(); }
};

// Brings the avatar into the starting state, plants marks in the values a frame may write, then
// runs a single frame. Whatever still holds its mark was not touched.
TEST_P(LocomotionStates, TheVerticalInputPicksTheStateItsMessagesAndTheSpeed) {
    const StateRow& row = GetParam();
    Place(kOpenFloor);
    SetInput(row.fromV, row.fromH);
    // Lets the starting state be entered completely, so its messages and its speed are over before
    // the marks are set.
    a.Run(2 * kFrame);
    PlayerMovement& m = move();
    // Has to come after those frames, because entering a state can write both the movement speed
    // and the animation speed.
    m.speed = kSpeedMark;
    m.camAnim->speed = kAnimMark;
    m.fasterb = row.boosted;
    MessageTap& own = Tap(kAnn, kAnn);
    own.heard.clear();

    SetInput(row.v, row.h);
    a.Step();
    EXPECT_EQ(Flags(m), Only(row.state));
    // Compared right after one frame: on Ann's own client her messages arrive without waiting for
    // the network.
    EXPECT_EQ(own.heard, row.messages);
    EXPECT_FLOAT_EQ(m.speed, row.speed);
    EXPECT_EQ(m.camAnim->GetBool("Walk"), row.camWalk);
    EXPECT_EQ(m.camAnim->GetBool("Run"), row.camRun);
    EXPECT_FLOAT_EQ(m.camAnim->speed, row.animSpeed);

    // Staying in the state sends nothing more.
    a.Run(10 * kFrame);
    EXPECT_EQ(Flags(m), Only(row.state));
    // The same list after ten more frames shows that messages go out on entering a state and are
    // not repeated while it lasts.
    EXPECT_EQ(own.heard, row.messages);
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, LocomotionStates, ::testing::ValuesIn(kStateRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- messages on the other clients

class LocomotionLinks : public LocomotionBase, public ::testing::TestWithParam<Link> {
protected:
    // gtest makes the parameter available before the fixture is built, so the latency can be
    // handed to the harness here.
    LocomotionLinks() : LocomotionBase(GetParam().latency) {}
    void SetUp() override { Start(); }
    // Twice the latency and a margin: 0.26 s on the slow link and 0.1 s on the fast one. Waiting
    // less could read the other client before the messages have come.
    void Deliver() { a.Run(GetParam().latency * 2 + 0.1); }
};

// Ann walks, runs, walks back and stops, and Bo's copy of her has to follow. With four changes of
// three messages each, twelve must arrive in the order they were sent.
TEST_P(LocomotionLinks, EveryClientHearsTheStateChangesInOrderAndPlaysTheFootsteps) {
    Place(kOpenFloor);
    MessageTap& onBo = Tap(kBo, kAnn);
    // Without this wait the idle messages from `Start` could arrive after the record is cleared
    // and stand at the head of the list.
    Deliver(); // the idle entry of the first frame
    onBo.heard.clear();
    PlayerManager& annOnBo = a.Copy(kBo, kAnn);
    const PlayerMovement& copy = *annOnBo.playerm;

    SetInput(0.4f, 0);
    a.Step();
    // The run begins one frame after the walk, with no wait between, so on the slow link both sets
    // of messages are under way together. The order must hold, or the walking sound would be left
    // on.
    SetInput(1, 0);
    a.Step();
    Deliver();
    EXPECT_FALSE(copy.WalkSound->isPlaying());
    EXPECT_TRUE(copy.RunSound->isPlaying());

    SetInput(-1, 0);
    a.Step();
    Deliver();
    EXPECT_TRUE(copy.WalkSound->isPlaying());
    EXPECT_FALSE(copy.RunSound->isPlaying());

    SetInput(0, 0);
    a.Step();
    Deliver();
    EXPECT_FALSE(copy.WalkSound->isPlaying());
    EXPECT_FALSE(copy.RunSound->isPlaying());

    const std::vector<std::string> expected = {
        "WalkForwardNet", "RunStop",  "WalkPlay",    // walk forward
        "WalkStop",       "RunPlay",  "RunNetwork",  // run
        "RunStop",        "WalkPlay", "WalkBackNet", // walk back
        "RunStop",        "WalkStop", "IdleNet",     // idle
    };
    EXPECT_EQ(onBo.heard, expected);
}

// ---------------------------------------------------------------- Flash mark on every client

TEST_P(LocomotionLinks, AFlashLeavesItsMarkWhereItStartedOnEveryClient) {
    const Vector3 start = {10, kStand, 60};
    // Looks 30 degrees down, so the Flash meets the floor a few units ahead and the start and the
    // landing point are clearly apart.
    Place(start, 0, 30);
    move().Flash();
    Deliver();
    for (size_t i = 0; i < 2; ++i) {
        engine::GameObject* mark = a.world(i).Find("FlashPrefab");
        ASSERT_NE(mark, nullptr) << "client " << i;
        const Vector3 at = mark->transform().position();
        EXPECT_NEAR(at.x, start.x, 1e-4f) << "client " << i;
        // The mark lies at a height of its own and not at the avatar's centre; x and z alone come
        // from the start.
        EXPECT_NEAR(at.y, 2.14f, 1e-4f) << "client " << i;
        EXPECT_NEAR(at.z, start.z, 1e-4f) << "client " << i;
    }
    // Bo sees Ann arrive where she looked.
    const float landedZ = start.z + (start.y + kEyeHeight) / std::tan(30 * engine::Mathf::Deg2Rad);
    // Gives the glide and the poses that report it time to reach Bo's client.
    a.Run(0.5);
    EXPECT_NEAR(a.Copy(kBo, kAnn).transform().position().z, landedZ, 0.05f);
    // The mark removes itself after its lifetime, on both clients, so marks do not pile up in a
    // long game.
    a.Run(kFlashMarkSeconds);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(a.world(i).Find("FlashPrefab"), nullptr) << "client " << i << " still shows the mark";
}

INSTANTIATE_TEST_SUITE_P(Latency, LocomotionLinks, ::testing::ValuesIn(kLinks), LinkName);

// ---------------------------------------------------------------- speeds

struct SpeedRow {
    const char* name;
    // Needed because slow and sideways movement use whatever speed the last walk or run set.
    float fromV;    // input held before the measurement (the speed it leaves behind)
    float v, h;     // input during the measurement
    float forward;  // expected units per second along the facing
    float sideways; // expected units per second to the right
};
void PrintTo(const SpeedRow& row, std::ostream* out) {
    *out << row.name;
}

// Distance is input times the current speed. 0.45 walks at 0.45 × 5 = 2.25, and 0.2 after a walk
// gives 1. Slow backward after a run gives 0.4 × 7 = 2.8, faster than full backward, which has a
// fixed 2.5. The diagonal run is not scaled down: 7 forward and 7 to the side make about 9.9 in
// all.
const SpeedRow kSpeedRows[] = {
    {"Run", 0, 1, 0, kRunSpeed, 0},
    {"RunPartly", 0, 0.8f, 0, 0.8f * kRunSpeed, 0},
    {"WalkForward", 0, 0.45f, 0, 0.45f * kWalkSpeed, 0},
    {"SlowForwardAfterWalking", 0.4f, 0.2f, 0, 0.2f * kWalkSpeed, 0},
    {"FastBackwardIgnoresTheRunSpeed", 1, -1, 0, -2.5f, 0},
    {"SlowBackwardKeepsTheRunSpeed", 1, -0.4f, 0, -0.4f * kRunSpeed, 0},
    {"SidewaysWhileIdle", 1, 0, 1, 0, kRunSpeed},
    {"DiagonalRun", 0, 1, -1, kRunSpeed, -kRunSpeed},
};

class LocomotionSpeeds : public LocomotionBase, public ::testing::TestWithParam<SpeedRow> {
protected:
    void SetUp() override { Start(); }
};

TEST_P(LocomotionSpeeds, DisplacementOverTimeMatchesTheSpeed) {
    const SpeedRow& row = GetParam();
    // With a yaw of 0 a mix-up between the avatar's axes and the world's would not show.
    constexpr float kYaw = 30; // forward and right are not the world's axes
    Place(kOpenFloor, kYaw);
    SetInput(row.fromV, 0);
    // Long enough to enter the earlier state and set its speed; the position is read afterwards,
    // so this stretch is not measured.
    a.Run(0.3);
    const Vector3 before = body().position();
    SetInput(row.v, row.h);
    constexpr double kSeconds = 2;
    a.Run(kSeconds);
    const Vector3 moved = body().position() - before;
    const Vector3 forward = body().forward(), right = body().right();
    // The projection splits the path into its part along the facing and its part to the right. The
    // tolerance is 2 per cent and a fixed 0.02, so rows that expect 0 still have some room.
    EXPECT_NEAR(Vector3::Dot(moved, forward) / kSeconds, row.forward, 0.02f * std::abs(row.forward) + 0.02f);
    EXPECT_NEAR(Vector3::Dot(moved, right) / kSeconds, row.sideways, 0.02f * std::abs(row.sideways) + 0.02f);
    EXPECT_NEAR(body().position().y, kStand, 0.02f) << "the avatar left the floor";
}

INSTANTIATE_TEST_SUITE_P(Rows, LocomotionSpeeds, ::testing::ValuesIn(kSpeedRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- gravity, jump, floor, walls

TEST_F(Locomotion, GravityPullsTheAvatarDownUntilItLandsOnTheFloor) {
    Place({0, 10, 60});
    constexpr int kFrames = 30;
    a.Run(kFrames * kFrame);
    // Each frame adds gravity × dt to the fall speed, then falls by it.
    const float fallen = 9.81f * kFrame * kFrame * kFrames * (kFrames + 1) / 2;
    // With frames of 1/60 s the sum is 9.81 / 3600 × 465, or about 1.27 units in half a second.
    // The tolerance leaves room for other ways of stepping but not for a missing or doubled
    // gravity.
    EXPECT_NEAR(body().position().y, 10 - fallen, 0.05f);
    // Half a second of gravity gives about -4.9, so -4.5 is passed with some margin.
    EXPECT_LT(move().velocity.y, -4.5f);
    a.Run(2);
    EXPECT_NEAR(body().position().y, kStand, 0.02f);
    // Exactly zero and not merely small: a speed kept after landing would grow and show up as a
    // sudden drop at the next edge.
    EXPECT_EQ(move().velocity.y, 0);
}

// Starts slightly above the floor so that the avatar lands by itself. Both checks on the speed
// come after seconds of contact, long enough for a small gain per frame to add up and be seen.
TEST_F(Locomotion, StandingOrWalkingOnTheFloorGathersNoFallSpeed) {
    Place({0, kStand + 0.2f, 60});
    a.Run(3);
    EXPECT_NEAR(body().position().y, kStand, 0.02f);
    EXPECT_EQ(move().velocity.y, 0) << "a standing avatar must not store up a fall";
    SetInput(0.4f, 0.5f);
    a.Run(1);
    EXPECT_NEAR(body().position().y, kStand, 0.02f);
    EXPECT_EQ(move().velocity.y, 0) << "a walking avatar must not store up a fall";
}

// The speed comes from the height: the square root of 2 × 9.81 × 1.5 is about 5.42 units per
// second upwards. The flight lasts about 1.1 s, so the 90 frames cover all of it.
TEST_F(Locomotion, TheJumpButtonRisesByTheJumpHeightAndNotAgainInTheAir) {
    Place({0, kStand + 0.1f, 60});
    // A jump needs ground contact, so the avatar first has to settle; the height it settles at is
    // the base for measuring the rise.
    a.Run(0.5);
    const float ground = body().position().y;
    engine::Transform* jumpButton = ann().btns->transform().Find("JumpBtn");
    ASSERT_NE(jumpButton, nullptr);
    ASSERT_TRUE(jumpButton->GetComponent<engine::Button>()->Click());
    EXPECT_NEAR(move().velocity.y, std::sqrt(2 * 9.81f * kJumpHeight), 1e-4f);
    EXPECT_EQ(move().camAnim->triggerCount("Jump"), 1);

    float apex = ground;
    for (int i = 0; i < 90; ++i) {
        a.Step();
        apex = std::max(apex, body().position().y);
        // By now gravity has taken about 1.8 of the 5.42, so the avatar is clearly in the air and
        // a second jump that worked would change the speed at once.
        if (i == 10) { // rising: a second jump is refused
            const float rising = move().velocity.y;
            move().Jump();
            EXPECT_EQ(move().velocity.y, rising);
        }
    }
    // Moving in whole frames ends a little under the exact height, by about 0.045 at this speed,
    // hence the wider tolerance.
    EXPECT_NEAR(apex - ground, kJumpHeight, 0.08f);
    // The refused jump must not trigger the camera animation either.
    EXPECT_EQ(move().camAnim->triggerCount("Jump"), 1);
    a.Run(1);
    EXPECT_NEAR(body().position().y, ground, 0.02f);
}

TEST_F(Locomotion, RunningIntoAWallSlidesAlongIt) {
    // At 45 degrees the run of 7 splits into about 4.95 east and 4.95 north. The 3 units to the
    // wall take some 0.6 s, and in 2 s an avatar that keeps sliding gets almost 10 units north,
    // well past the 8 asked for below.
    Place({86, kStand, 0}, 45); // running north-east, into the east wall
    SetInput(1, 0);
    a.Run(2);
    const Vector3 at = body().position();
    // The centre stops 0.5 short of the wall's face, at about 89. The upper limit catches sinking
    // in, and the lower one catches stopping too early.
    EXPECT_LE(at.x, kEastWallFace - 0.5f + 0.02f) << "the avatar went into the wall";
    EXPECT_GT(at.x, kEastWallFace - 0.5f - 0.05f) << "the avatar did not reach the wall";
    EXPECT_GT(at.z, 8) << "the avatar stopped at the wall instead of sliding along it";
    EXPECT_NEAR(at.y, kStand, 0.02f);
}

// ---------------------------------------------------------------- fall guard and ceiling

TEST_F(Locomotion, TheFallGuardPutsAFallenAvatarBackAtHeightThree) {
    struct Case {
        const char* name;
        float height;
        bool putBack;
    };
    // 0.9 is just under the height at which an avatar stands, so the guard begins close below the
    // standing height. The waiting place of a killed avatar lies far lower and is an exception, or
    // the guard would pull a victim up before its respawn point arrives.
    const Case cases[] = {
        {"under the floor", -5, true},
        {"just below the guard", 0.9f, true},
        {"waiting under the arena after a kill", PlayerMovement::kUnderArenaHeight, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place({12, c.height, 70});
        a.world(kAnn).log.ClearCapture();
        a.Step();
        const Vector3 at = body().position();
        if (c.putBack) {
            EXPECT_FLOAT_EQ(at.y, 3);
            EXPECT_EQ(a.world(kAnn).log.Count("Falling"), 1);
        } else {
            // A limit and not an equality, because the frame may already have let the avatar fall
            // a little.
            EXPECT_LE(at.y, c.height);
            EXPECT_EQ(a.world(kAnn).log.Count("Falling"), 0);
        }
        // The guard corrects the height alone and leaves the avatar above the spot where it fell.
        EXPECT_FLOAT_EQ(at.x, 12);
        EXPECT_FLOAT_EQ(at.z, 70);
    }
}

// At height 60 the whole movement step is skipped: no gravity, no input, no refresh of the button
// and no reset of an outside pull. The position is compared exactly, since not even a tiny drift
// is allowed.
TEST_F(Locomotion, AtTheCeilingTheAvatarNeitherFallsNorTakesInputNorFlashes) {
    const Vector3 high = {0, 60, 60};
    Place(high);
    move().velocity = {3, 0, -2}; // a pull that is not reset up here
    // Set to the opposite of what a refresh would write, so an update that ran up here would show.
    move().Flashb->interactable = false;
    SetInput(1, 1);
    a.Run(1);
    EXPECT_EQ(body().position(), high);
    EXPECT_EQ(move().velocity, (Vector3{3, 0, -2}));
    EXPECT_FALSE(move().Flashb->interactable) << "the Flash button is refreshed only below the ceiling";
    EXPECT_EQ(Flags(move()), Only(Flag::Idle)) << "no state change up here";
    // `Flash` is called directly and not through its button, so the height check has to be made in
    // the method as well.
    move().Flash();
    a.Run(0.5);
    EXPECT_EQ(body().position(), high);
    EXPECT_FALSE(move().isFlashing);
    EXPECT_EQ(a.world(kAnn).log.Count("Flashed to"), 0);
}

// Both conditions hold the avatar in mid-air at height 8, where any input or gravity would change
// its position.
TEST_F(Locomotion, WithoutACharacterOrWhileLeapingThereIsNoInputMovementAndNoGravity) {
    struct Case {
        const char* name;
        std::function<void(PlayerManager&)> set;
    };
    const Case cases[] = {
        {"no character", [](PlayerManager& pm) { pm.character.clear(); }},
        {"leaping", [](PlayerManager& pm) { pm.playerm->canMove = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 hover = {-10, 8, 60};
        Place(hover);
        c.set(ann());
        SetInput(1, 0);
        a.Run(0.5);
        EXPECT_EQ(body().position(), hover);
        // Undoes both conditions before the next row; otherwise the second row would pass because
        // of the missing character and prove nothing about `canMove`.
        GiveCharacter(ann());
        move().canMove = true;
        SetInput(0, 0);
    }
}

// ---------------------------------------------------------------- the look

TEST_F(Locomotion, AMouseDragWithThePrimaryButtonTurnsTheAvatarAndPitchesTheCameraWithinTheClamp) {
    CameraTouchControl& look = *ann().camt;
    engine::Input& input = a.world(kAnn).input;
    // Lives on the same client and sees the same mouse, so only the ownership check keeps it
    // still.
    const CameraTouchControl& boOnAnn = *a.Copy(kAnn, kBo).camt;

    input.SetAxis("Mouse X", 5);
    input.SetAxis("Mouse Y", 2);
    a.Step();
    EXPECT_EQ(look.rotationX, 0) << "without the button the mouse does not turn the look";

    struct Step {
        float mouseX, mouseY;
        int frames;
        float yaw, pitch; // expected afterwards
    };
    // The rows build on each other. One unit turns 2 degrees: 5 gives a yaw of 10 and 2 gives a
    // pitch of -4. The second row adds 60 per frame and reaches 56, then stops at 80. The last
    // adds 200 per frame, and 10 + 800 = 810.
    const Step steps[] = {
        {5, 2, 1, 10, -4},     // 0.2 × 10 degrees per unit
        {0, -30, 3, 10, 80},   // mouse down: the camera tips down, 56, then held at 80
        {0, 50, 2, 10, -80},   // mouse up: -20, then held at -80
        {100, 0, 4, 810, -80}, // yaw is not clamped
    };
    input.SetKey(CameraTouchControl::kPrimaryMouseButton, true);
    for (const Step& s : steps) {
        input.SetAxis("Mouse X", s.mouseX);
        input.SetAxis("Mouse Y", s.mouseY);
        a.Run(s.frames * kFrame);
        EXPECT_FLOAT_EQ(look.rotationX, s.yaw);
        EXPECT_FLOAT_EQ(look.rotationY, s.pitch);
        // Compares rotations and not angles, because a yaw of 810 is the same facing as 90.
        EXPECT_LT(Quaternion::Angle(body().rotation(), Quaternion::Euler(0, s.yaw, 0)), 0.05f);
        EXPECT_LT(Quaternion::Angle(look.cameraPivot->localRotation(), Quaternion::Euler(s.pitch, 0, 0)),
                  0.05f);
    }
    EXPECT_EQ(boOnAnn.rotationX, 0) << "the look of a copy that is not owned turned";
    EXPECT_EQ(boOnAnn.rotationY, 0);
}

TEST_F(Locomotion, ATouchDragTurnsOnlyOnMobileAndLiftingTheFingerEndsADrawingThere) {
    struct Case {
        const char* name;
        bool mobile;
        bool pivotAssigned;
        float yaw, pitch;    // after the drag
        bool drawingAfterUp; // the air drawing after the pointer up
        float mouseYaw;      // after a mouse drag of one frame
    };
    // The drag of (50, -20) at 0.2 degrees per unit gives a yaw of 10 and a pitch of 4. The last
    // column is 10 twice for different reasons: on mobile it is the touch's yaw, which the mouse
    // leaves alone, and on desktop the touch did nothing and the mouse turned 5 × 2. Without a
    // pivot neither of them turns the look.
    const Case cases[] = {
        {"mobile", true, true, 10, 4, false, 10},
        {"mobile without a pivot", true, false, 0, 0, false, 0},
        {"desktop", false, true, 0, 0, true, 10},
    };
    CameraTouchControl& look = *ann().camt;
    engine::GameObject& panel = look.gameObject();
    AirLineDraw& drawing = *look.airl;
    const engine::Ref<engine::Transform> pivot = look.cameraPivot;
    engine::Input& input = a.world(kAnn).input;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        look.isMobile = c.mobile;
        look.cameraPivot = c.pivotAssigned ? pivot : nullptr;
        // The angles add up, so each row has to start from zero.
        look.rotationX = look.rotationY = 0;
        engine::SendPointerDown(panel, {.x = 100, .y = 100});
        engine::SendDrag(panel, {.x = 130, .y = 90});
        // Two drags in a row, with the result that of the whole way from the press: the first one
        // must be neither lost nor counted twice.
        engine::SendDrag(panel, {.x = 150, .y = 80}); // (50, -20) from the press
        EXPECT_FLOAT_EQ(look.rotationX, c.yaw);
        EXPECT_FLOAT_EQ(look.rotationY, c.pitch);
        // Set by hand, because the check is about who ends a drawing: lifting the finger does so
        // on mobile and leaves it running on desktop.
        drawing.isDrawing = true;
        engine::SendPointerUp(panel, {.x = 150, .y = 80});
        EXPECT_EQ(drawing.isDrawing, c.drawingAfterUp);

        input.SetKey(CameraTouchControl::kPrimaryMouseButton, true);
        input.SetAxis("Mouse X", 5);
        a.Step();
        // Releases the button and the axis, so that no turn by the mouse carries over into the
        // next row.
        input.SetKey(CameraTouchControl::kPrimaryMouseButton, false);
        input.SetAxis("Mouse X", 0);
        EXPECT_FLOAT_EQ(look.rotationX, c.mouseYaw) << "the mouse turns the look on desktop only";
    }
    look.cameraPivot = pivot;
}

TEST_F(Locomotion, ALookControlWithoutItsTransformsWarnsWhenCreated) {
    struct Case {
        bool pivot, player;
        int pivotWarnings, playerWarnings;
    };
    const Case cases[] = {{true, true, 0, 0}, {false, true, 1, 0}, {true, false, 0, 1}, {false, false, 1, 1}};
    engine::World& world = a.world(kAnn);
    for (const Case& c : cases) {
        world.log.ClearCapture();
        {
            // The references are set after the component has been added, yet a row that sets both
            // expects no warning. The check must therefore run later than `AddComponent`, which is
            // what building inside this scope provides.
            engine::World::BuildScope scope(world);
            engine::GameObject& object = world.CreateObject("LookArea");
            CameraTouchControl& look = object.AddComponent<CameraTouchControl>();
            if (c.pivot)
                look.cameraPivot = object.transform();
            if (c.player)
                look.player = object.transform();
        }
        // One warning for each missing reference, so a row that lacks both gets two.
        EXPECT_EQ(world.log.Count("CameraTouchControl: cameraPivot not assigned!"), c.pivotWarnings);
        EXPECT_EQ(world.log.Count("CameraTouchControl: player not assigned!"), c.playerWarnings);
    }
}

// ---------------------------------------------------------------- Flash

TEST_F(Locomotion, AFlashAtAWallGlidesToTheHitPointAndNeverPastTheWall) {
    // 9.5 units from the east wall. The look is level, so the hit lies at the height of the eyes,
    // about 1.71, as the log line below shows.
    const Vector3 start = {80, kStand, 0};
    Place(start, 90); // facing east
    move().Flash();
    EXPECT_TRUE(move().isFlashing);
    EXPECT_FALSE(move().controller->enabled()) << "the glide runs with the controller off";
    EXPECT_TRUE(move().FlashEf->isPlaying());
    EXPECT_TRUE(a.world(kAnn).log.Contains("Wall"));
    EXPECT_EQ(a.world(kAnn).log.Count("⚡ Flashed to: (89.50, 1.71, "), 1);
    // The button is refreshed in the avatar's frame and not by the call itself, so one frame has
    // to pass before it shows as locked.
    a.Step();
    EXPECT_FALSE(move().Flashb->interactable);

    a.Run(0.25);
    // The glide ends exactly there; the controller, on again, lets the avatar down from the eye height.
    EXPECT_NEAR(body().position().x, kEastWallFace, 1e-3f);
    EXPECT_NEAR(body().position().z, 0, 1e-3f);
    // At a wall the glide takes the height of the hit point too, so the avatar ends 0.7 above
    // where it stood and then sinks back.
    EXPECT_NEAR(body().position().y, start.y + kEyeHeight, 0.05f);
    // Controller, state and button must all be back by now. If one of them stayed off, the avatar
    // could not move or could not flash again.
    a.Run(1.2);
    EXPECT_TRUE(move().controller->enabled());
    EXPECT_FALSE(move().isFlashing);
    EXPECT_TRUE(move().Flashb->interactable);
    a.Run(1);
    EXPECT_LE(body().position().x, kEastWallFace) << "the avatar ended up inside or behind the wall";
}

TEST_F(Locomotion, AFlashAtTheGroundGlidesInXAndZAndKeepsTheHeight) {
    const Vector3 start = {-6, kStand, 60};
    Place(start, 0, 30); // looking 30 degrees down
    move().Flash();
    EXPECT_TRUE(a.world(kAnn).log.Contains("Ground"));
    // The look starts at the eyes and falls at 30 degrees, so it meets the floor at height / tan
    // 30: about 1.71 / 0.577, or 2.96 units ahead.
    const float reach = (start.y + kEyeHeight) / std::tan(30 * engine::Mathf::Deg2Rad);
    // Looks at each frame of the glide and not just at its end, because a dip towards the hit
    // point on the floor would be gone again afterwards.
    for (int i = 0; i < 15; ++i) {
        a.Step();
        EXPECT_FLOAT_EQ(body().position().y, start.y) << "frame " << i;
    }
    const Vector3 at = body().position();
    EXPECT_NEAR(at.x, start.x, 1e-3f);
    EXPECT_NEAR(at.z, start.z + reach, 1e-3f);
    a.Run(1.5);
    EXPECT_NEAR(body().position().y, kStand, 0.02f);
}

TEST_F(Locomotion, AFlashGoesThroughTriggerVolumes) {
    struct Case {
        const char* name;
        Vector3 start;
        std::function<void()> setUp;
    };
    // Both paths lead north through a trigger, and the end is the north wall in both cases,
    // however far away: from z = -25 that is 174.5 units. Stopping at the trigger would end far
    // short of it.
    const Case cases[] = {
        {"the arena volume", {0, kStand, -25}, [] {}},
        {"a heal box",
         {20, kStand, 60},
         [this] {
             // Four units ahead and at the height of the eyes, so the look passes straight through
             // the box.
             a.net(kAnn).Instantiate("HealBox", {20, kStand + kEyeHeight, 64}, Quaternion::identity());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(c.start); // facing north
        c.setUp();
        a.Step();
        move().Flash();
        a.Run(0.3);
        EXPECT_NEAR(body().position().z, kNorthWallFace, 1e-3f)
            << "the Flash stopped short of the north wall";
        // Together with the 0.3 s above this makes 1.5 s, more than the wait between two flashes;
        // otherwise the next row's Flash would be ignored.
        a.Run(1.2);
    }
}

// Three ways for a Flash to fail: a target that is not allowed, no target at all and no camera. In
// each the avatar stays put, keeps its controller on and leaves no mark, so a refusal must come
// before any of these is touched.
TEST_F(Locomotion, RefusedFlashesChangeNothing) {
    struct Case {
        const char* name;
        Vector3 start;
        float yaw, pitch;
        bool withCamera;
        const char* logged; // null: nothing about the Flash
    };
    const Case cases[] = {
        {"a pillar tagged NotGood", {30, kStand, 0}, 90, 0, true, nullptr},
        {"the open sky", {0, kStand, 60}, 0, -89, true, "❌ No valid flash target found."},
        {"no camera", {0, kStand, 60}, 0, 30, false, "❗ playerCamera not assigned."},
    };
    const engine::Ref<engine::Camera> camera = move().playerCamera;
    engine::World& world = a.world(kAnn);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(c.start, c.yaw, c.pitch);
        move().playerCamera = c.withCamera ? camera : nullptr;
        // One frame for the new pose and camera to take effect; the log is cleared after it, so
        // only lines from the Flash are counted.
        a.Step();
        world.log.ClearCapture();
        move().Flash();
        EXPECT_FALSE(move().isFlashing);
        EXPECT_TRUE(move().controller->enabled());
        a.Run(0.5);
        EXPECT_NEAR(Vector3::Distance(body().position(), c.start), 0, 0.02f);
        EXPECT_EQ(world.Find("FlashPrefab"), nullptr);
        if (c.logged) {
            EXPECT_EQ(world.log.Count(c.logged), 1);
        } else {
            // A refused pillar has to stay silent, so several words are searched that any message
            // about it would be likely to contain.
            for (const char* text : {"NotGood", "Flash", "flash", "playerCamera"})
                EXPECT_EQ(world.log.Count(text), 0) << text;
        }
    }
    // The last row took the camera away; it is put back so that the avatar is whole again.
    move().playerCamera = camera;
}

// The lock lasts longer than 1 s and no longer than 1.3 s. The call that is ignored must not start
// the wait anew, or the one at 1.3 s would be refused as well.
TEST_F(Locomotion, ASecondFlashOneSecondLaterIsIgnoredAndOneAt1_3SecondsIsAccepted) {
    Place({-20, kStand, 60}, 0, 30);
    move().Flash();
    a.Run(1.0);
    move().Flash();
    EXPECT_EQ(a.world(kAnn).log.Count("⚡ Flashed to"), 1);
    a.Run(0.3);
    move().Flash();
    EXPECT_EQ(a.world(kAnn).log.Count("⚡ Flashed to"), 2);
}

TEST_F(Locomotion, DelayFRaisesFlashbForFiveSeconds) {
    // The flag is already up when the call returns, so the routine runs to its first wait at once
    // and not in the next frame.
    move().StartRoutine(move().DelayF());
    EXPECT_TRUE(move().flashb);
    // The two checks at 4.9 s and 5.1 s enclose the five seconds from both sides.
    a.Run(4.9);
    EXPECT_TRUE(move().flashb);
    a.Run(0.2);
    EXPECT_FALSE(move().flashb);
}

// ---------------------------------------------------------------- ownership and forgeries

TEST_F(Locomotion, ACopyThatIsNotOwnedNeverMovesItself) {
    PlayerManager& bo = *a.Owned(kBo);
    bo.playerm->controller->SetEnabled(false);
    bo.transform().SetPosition({30, 10, 60}); // in the air: gravity would show
    bo.playerm->controller->SetEnabled(true);
    a.Run(1);
    // Read after a second, when Bo has come to rest, so that the comparison below is with a
    // position that no longer changes.
    const Vector3 boStands = bo.transform().position();

    PlayerManager& boOnAnn = a.Copy(kAnn, kBo);
    // Gives Ann's copy of Bo a character and enables its movement, so that ownership is the one
    // thing left to hold it back.
    GiveCharacter(boOnAnn);
    boOnAnn.playerm->SetEnabled(true); // even switched on, it does not move
    MessageTap& boHeard = Tap(kBo, kBo);
    SetInput(1, 1);
    a.Run(1);
    EXPECT_NEAR(Vector3::Distance(boOnAnn.transform().position(), boStands), 0, 0.05f);
    EXPECT_EQ(boOnAnn.playerm->velocity, Vector3::zero());
    // Not even idle is set, so the copy did not enter the state logic at all.
    EXPECT_EQ(Flags(*boOnAnn.playerm), std::vector<bool>(5, false));
    EXPECT_TRUE(boHeard.heard.empty());
    // Shows that the input was live during the test; without it the copy would stand still for
    // want of input and the checks above would prove nothing.
    EXPECT_GT(body().position().z, 5) << "Ann's own avatar should have run meanwhile";
}

TEST_F(Locomotion, FootstepMessagesNotFromTheOwnerAreDroppedWithAWarning) {
    struct Case {
        const char* name;
        size_t sender, through, claimed;
        bool plays;
    };
    // Both the real sender and the claimed actor have to be the avatar's owner. The first row
    // fails because Bo sends through an avatar that is Ann's, the second because he names Ann on
    // his own, and the third, where all three agree, plays.
    const Case cases[] = {
        {"Bo through his copy of Ann's avatar, in Ann's name", kBo, kAnn, kAnn, false},
        {"Bo through his own avatar, in Ann's name", kBo, kBo, kAnn, false},
        {"Bo through his own avatar, in his own name", kBo, kBo, kBo, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> before;
        for (size_t i = 0; i < 2; ++i) {
            // Counts starts from here on, since the sound may have been started before and the
            // rows share the avatars.
            before.push_back(a.Copy(i, c.through).playerm->WalkSound->playCount());
            a.world(i).log.ClearCapture();
        }
        a.Copy(c.sender, c.through).playerm->ph->RPC("WalkPlay", RpcTarget::All, a.Actor(c.claimed));
        a.Run(0.2);
        for (size_t i = 0; i < 2; ++i) {
            const int played = a.Copy(i, c.through).playerm->WalkSound->playCount() - before[i];
            EXPECT_EQ(played, c.plays ? 1 : 0) << "client " << i;
            // Each client decides for itself and logs one warning for a dropped message, the
            // sender's own client included.
            EXPECT_EQ(a.world(i).log.Count("Ignored \"WalkPlay\""), c.plays ? 0 : 1) << "client " << i;
        }
    }
}

} // namespace
} // namespace game::testing
