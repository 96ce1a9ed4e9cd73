// The ping report every second and the lag warning above 150 ms, on a link whose round trip wanders
// between 149 and 152 ms.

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
    ArenaHarness a({.latency = 0.0745, .jitter = 0.0012, .seed = 7});
    a.Join("Ann");
    a.Join("Bo");
    a.Settle();
    PlayerManager& ann = *a.Owned(0);
    PingProbe& probe = ann.gameObject().AddComponent<PingProbe>();
    engine::World& world = a.world(0);

    std::map<int, int> seen; // ping → checks
    const std::string warning = "[LagChecker] Player Ann ملقلق! Ping = ";
    int warnings = world.log.Count(warning); // the slow frames of the start-up measured more
    for (int ms = 0; ms < 30000; ++ms) {
        const size_t before = probe.reports.size();
        a.h.Step(0.001f);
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
    EXPECT_GE(probe.reports.size(), 29u);
    EXPECT_GT(seen[150], 0) << "the round trip never measured exactly 150 ms";
    EXPECT_GT(seen[151], 0) << "the round trip never measured exactly 151 ms";

    // The other client's copy of Ann's avatar holds the last report.
    a.Run(0.3);
    EXPECT_EQ(a.Copy(1, 0).Ping, probe.reports.back().ping);
}

} // namespace
} // namespace game::testing
