// Pose sync: the owner's position, rotation and camera pitch reach the other clients, interpolated.
#include "NetTestSupport.h"

#include <limits>
#include <ostream>

using namespace nettest;

namespace {

struct PoseCase {
    const char* name;
    HubOptions link;
};

void PrintTo(const PoseCase& c, std::ostream* os) {
    *os << c.name << " (latency " << c.link.latency << " s, jitter " << c.link.jitter << " s, loss "
        << c.link.loss * 100 << "%, seed " << c.link.seed << ")";
}

class NetPoseSync : public ::testing::TestWithParam<PoseCase> {};

TEST_P(NetPoseSync, OthersFollowTheOwnersPose) {
    HubHarness h(GetParam().link, MakeContent());
    h.AddClient("a");
    h.AddClient("b");
    EnterRoom(h, "r1");
    GameObject* mine = h.net(0).Instantiate("Avatar", {0, 1, 0}, {});
    const int id = mine->GetComponent<NetworkView>()->viewId();
    ASSERT_TRUE(h.RunUntil([&] { return h.net(1).FindView(id) != nullptr; }));
    Transform& copy = h.net(1).FindView(id)->transform();
    Transform* copyCamera = copy.Find("Camera");
    ASSERT_NE(copyCamera, nullptr);

    // The owner walks along x at 3 units a second, turning, with the camera pitched down.
    const Quaternion pitch = Quaternion::Euler(20, 0, 0);
    mine->transform().Find("Camera")->SetLocalRotation(pitch);
    double maxLag = 0;
    for (int frame = 0; frame < 180; ++frame) {
        mine->transform().SetPosition({frame * 3.0f / 60.0f, 1, 0});
        mine->transform().SetRotation(Quaternion::Euler(0, float(frame), 0));
        h.Step();
        if (frame > 60)
            maxLag = std::max(maxLag, double(mine->transform().position().x - copy.position().x));
    }
    h.Run(0.5); // the owner stands still: the copy catches up
    EXPECT_NEAR(copy.position().x, mine->transform().position().x, 1e-3);
    EXPECT_NEAR(copy.position().y, 1, 1e-4);
    EXPECT_LT(Quaternion::Angle(copy.rotation(), mine->transform().rotation()), 0.5f);
    EXPECT_LT(Quaternion::Angle(copyCamera->localRotation(), pitch), 0.5f);
    // While moving the copy trails by about the delay plus the link, never wildly.
    EXPECT_GT(maxLag, 0.0);
    EXPECT_LT(maxLag, 3.0 * (0.1 + 0.05 + GetParam().link.latency + GetParam().link.jitter) + 0.3);
    // The owner's own copy is never moved by poses.
    EXPECT_EQ(mine->transform().position().x, 179 * 3.0f / 60.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Links, NetPoseSync,
    ::testing::Values(PoseCase{"clean", {}},
                      PoseCase{"slow", {.latency = 0.08, .jitter = 0.03, .loss = 0.2, .seed = 7}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NetPoseSyncRate, PosesGoAboutTwentyTimesASecond) {
    HubHarness h({}, MakeContent());
    h.AddClient();
    h.AddClient();
    EnterRoom(h, "r1");
    ASSERT_NE(h.net(0).Instantiate("Avatar", {}, {}), nullptr);
    h.Run(0.2);
    const uint64_t before = h.hub.relay().stats.received;
    h.Run(2.0);
    // In 2 s the relay hears 2 pings from each client and about 40 poses from the owner.
    const uint64_t poses = h.hub.relay().stats.received - before - 4;
    EXPECT_GE(poses, 39u);
    EXPECT_LE(poses, 41u);
}

} // namespace

namespace {

// The hub's losses and delays come from its seed: the same seed gives the same run.
TEST(NetHub, TheSameSeedRepeatsARunExactly) {
    auto run = [](uint64_t seed) {
        HubHarness h({.latency = 0.03, .jitter = 0.05, .loss = 0.3, .seed = seed}, MakeContent());
        h.AddClient();
        h.AddClient();
        EnterRoom(h, "r1");
        GameObject* mine = h.net(0).Instantiate("Avatar", {}, {});
        const int id = mine->GetComponent<NetworkView>()->viewId();
        h.RunUntil([&] { return h.net(1).FindView(id) != nullptr; });
        std::vector<size_t> buffered;
        for (int frame = 0; frame < 120; ++frame) {
            mine->transform().SetPosition({float(frame), 0, 0});
            h.Step();
            buffered.push_back(h.net(1).FindView(id)->GetComponent<TransformSync>()->bufferedPoses());
        }
        return std::make_pair(h.hub.relay().stats.received, buffered);
    };
    EXPECT_EQ(run(11), run(11));
    EXPECT_NE(run(11).second, run(12).second);
}

} // namespace

TEST(NetPoseSyncGuard, ANonFinitePoseStaysHomeAndTheOwnerStaysConnected) {
    HubHarness h({}, MakeContent());
    h.AddClient("a");
    h.AddClient("b");
    EnterRoom(h, "r1");
    GameObject* mine = h.net(0).Instantiate("Avatar", {0, 1, 0}, {});
    const int id = mine->GetComponent<NetworkView>()->viewId();
    ASSERT_TRUE(h.RunUntil([&] { return h.net(1).FindView(id) != nullptr; }));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    mine->transform().SetPosition({nan, 1, 0});
    h.Run(0.5);
    EXPECT_TRUE(h.net(0).inRoom()); // the relay would have dropped a peer that sent it
    EXPECT_TRUE(h.net(1).FindView(id)->transform().position().IsFinite());
    // Once whole again the pose flows as before.
    mine->transform().SetPosition({4, 1, 0});
    h.Run(0.5);
    EXPECT_NEAR(h.net(1).FindView(id)->transform().position().x, 4, 1e-3);
}
