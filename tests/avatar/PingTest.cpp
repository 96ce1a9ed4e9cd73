// The ping report every second and the lag warning above 150 ms, on a link whose round trip is set to
// 150 ms, then 151 ms, then 150 ms again.

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "tests/avatar/ArenaHarness.h"

namespace game::testing {
namespace {

// Hears the owner's "myping" on its own avatar, as every copy does.
class PingProbe final : public engine::Component {
public:
    PingProbe() { BindMethod("myping", &PingProbe::Heard); }
    void Heard(int32_t actor, int32_t ping) { reports.push_back({actor, ping}); }
    struct Report {
        int32_t actor, ping;
    };
    std::vector<Report> reports;
};

TEST(AvatarPing, EachSecondReportsThePingAndWarnsOnlyAbove150) {
    // Half-millisecond steps, so that each way of the trip can end on a half millisecond: one way of
    // 74.9 ms measures a round trip of 150 ms, one of 75.25 ms measures 151 ms.
    constexpr float kStep = 0.0005f;
    struct Phase {
        double oneWay;
        int roundTrip;
    };
    const Phase phases[] = {{0.0749, 150}, {0.07525, 151}, {0.0749, 150}};
    ArenaHarness a({.latency = phases[0].oneWay});
    a.Join("Ann");
    a.Join("Bo");
    a.Settle();
    PlayerManager& ann = *a.Owned(0);
    PingProbe& probe = ann.gameObject().AddComponent<PingProbe>();
    engine::World& world = a.world(0);

    std::map<int, int> seen; // ping → checks
    const std::string warning = "[LagChecker] Player Ann ملقلق! Ping = ";
    int warnings = world.log.Count(warning); // the slow frames of the start-up measured more
    for (const Phase& phase : phases) {
        a.h.hub.options.latency = phase.oneWay;
        for (int step = 0; step < 20000; ++step) { // 10 s
            const size_t before = probe.reports.size();
            a.h.Step(kStep);
            if (probe.reports.size() == before)
                continue;
            ASSERT_EQ(probe.reports.size(), before + 1) << "one report a second";
            const PingProbe::Report r = probe.reports.back();
            EXPECT_EQ(r.actor, a.Actor(0));
            EXPECT_EQ(r.ping, a.net(0).GetPing());
            EXPECT_EQ(ann.Ping, r.ping);
            const bool lagging = r.ping > 150;
            EXPECT_EQ(ann.lagtext->activeSelf(), lagging) << "ping " << r.ping;
            const int now = world.log.Count(warning);
            EXPECT_EQ(now - warnings, lagging ? 1 : 0) << "ping " << r.ping;
            if (lagging) {
                EXPECT_TRUE(world.log.Contains(warning + std::to_string(r.ping) + " ms"));
            }
            warnings = now;
            ++seen[r.ping];
        }
        EXPECT_EQ(ann.Ping, phase.roundTrip) << "one way of " << phase.oneWay << " s";
    }
    EXPECT_GE(probe.reports.size(), 29u);
    EXPECT_GE(seen[150], 10) << "the round trip of 150 ms was not reported";
    EXPECT_GE(seen[151], 5) << "the round trip of 151 ms was not reported";

    // The other client's copy of Ann's avatar holds the last report.
    a.Run(0.3);
    EXPECT_EQ(a.Copy(1, 0).Ping, probe.reports.back().ping);
}

} // namespace
} // namespace game::testing
