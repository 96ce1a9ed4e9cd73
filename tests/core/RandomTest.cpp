// The world's random source: a fixed seed replays the same choices, the helpers keep to their ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>
#include <set>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

World MakeWorld(std::optional<uint64_t> seed) {
    return World(WorldOptions{.name = "test", .echoLog = false, .randomSeed = seed});
}

// A mix of every kind of draw, as a match makes them.
std::vector<double> Draws(Random& r) {
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(r.Next());
        out.push_back(r.Int(-10, 10));
        out.push_back(r.Float(-5.0f, 5.0f));
        out.push_back(double(r.Index(7)));
    }
    std::vector<int> teams(6);
    std::iota(teams.begin(), teams.end(), 1);
    r.Shuffle(teams);
    out.insert(out.end(), teams.begin(), teams.end());
    return out;
}

} // namespace

TEST(Random, WorldsWithTheSameSeedMakeTheSameChoices) {
    World a = MakeWorld(1234);
    World b = MakeWorld(1234);
    EXPECT_EQ(a.random.seed(), 1234u);
    EXPECT_EQ(Draws(a.random), Draws(b.random));
    // Seeding again restarts the sequence.
    a.random.Seed(1234);
    Random fresh(1234);
    EXPECT_EQ(Draws(a.random), Draws(fresh));
}

TEST(Random, DifferentSeedsMakeDifferentChoices) {
    const std::pair<uint64_t, uint64_t> seeds[] = {
        {0, 1}, {1, 2}, {1234, 1235}, {0, UINT64_MAX}, {1ULL << 63, 0}};
    for (const auto& [first, second] : seeds) {
        SCOPED_TRACE(std::to_string(first) + " vs " + std::to_string(second));
        World a = MakeWorld(first);
        World b = MakeWorld(second);
        EXPECT_NE(Draws(a.random), Draws(b.random));
    }
}

TEST(Random, UnseededWorldsTakeDifferentSeeds) {
    World a = MakeWorld(std::nullopt);
    World b = MakeWorld(std::nullopt); // same tick, different world
    EXPECT_NE(a.random.seed(), b.random.seed());
    EXPECT_NE(Draws(a.random), Draws(b.random));
}

TEST(Random, GeneratorMatchesPublishedPcg32Output) {
    // The reference sequence for state 42, stream 54: a change here would change every replay.
    Random r;
    r.Seed(42, 54);
    const uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (uint32_t e : expected)
        EXPECT_EQ(r.Next(), e);
}

TEST(Random, IntStaysInItsClosedRangeAndReachesBothEnds) {
    struct Case {
        int min, max;
        bool expectEveryValue;
    };
    const Case cases[] = {
        {0, 0, true},
        {1, 6, true},
        {-3, 3, true},
        {0, 1, true},
        {INT_MAX - 2, INT_MAX, true},
        {INT_MIN, INT_MIN + 2, true},
        {INT_MIN, INT_MAX, false},
        {-1000000, 1000000, false},
    };
    Random r(99);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        std::set<int> seen;
        bool below = false, above = false;
        for (int i = 0; i < 4000; ++i) {
            const int v = r.Int(c.min, c.max);
            below |= v < c.min;
            above |= v > c.max;
            seen.insert(v);
        }
        EXPECT_FALSE(below);
        EXPECT_FALSE(above);
        if (c.expectEveryValue)
            EXPECT_EQ(seen.size(), size_t(int64_t(c.max) - c.min + 1));
        else
            EXPECT_GT(seen.size(), 3900u); // wide ranges: nearly every draw is new
    }
    // A reversed or empty range gives its first end.
    EXPECT_EQ(r.Int(5, 2), 5);
    EXPECT_EQ(r.Int(7, 7), 7);
}

TEST(Random, IntIsEvenOverAnUnevenSpan) {
    // Three faces, a span that does not divide 2^32: a skewed reduction or an unreachable end shows here.
    Random r(5);
    int counts[3] = {};
    constexpr int kDraws = 300000;
    for (int i = 0; i < kDraws; ++i)
        ++counts[r.Int(0, 2)];
    for (int c : counts)
        EXPECT_NEAR(c, kDraws / 3, kDraws / 100);
}

TEST(Random, FloatStaysInItsHalfOpenRange) {
    // Narrow ranges hold only a value or two, where rounding pushes towards the upper end; wide ones
    // must be covered end to end.
    struct Case {
        float min, max;
        bool wide;
    };
    const float justAboveOne = std::nextafter(1.0f, 2.0f);
    const Case cases[] = {
        {0.0f, 1.0f, true},         {-5.0f, 5.0f, true},         {100.0f, 100.5f, true},
        {-3e38f, 3e38f, false},     {1.0f, justAboveOne, false}, {1e7f, 1e7f + 1.0f, false},
        {1e7f, 1e7f + 4.0f, false},
    };
    Random r(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        float low = c.max, high = c.min;
        for (int i = 0; i < 20000; ++i) {
            const float v = r.Float(c.min, c.max);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        EXPECT_GE(low, c.min);
        EXPECT_LT(high, c.max);
        if (c.wide) {
            const float edge = (c.max - c.min) * 0.001f;
            EXPECT_LT(low, c.min + edge);
            EXPECT_GT(high, c.max - edge);
        }
    }
    EXPECT_EQ(r.Float(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(r.Float(3.0f, -1.0f), 3.0f);
}

TEST(Random, ShuffleIsAPermutationThatMovesThings) {
    Random r(3);
    std::vector<int> players(20);
    std::iota(players.begin(), players.end(), 0);
    std::vector<int> shuffled = players;
    r.Shuffle(shuffled);
    EXPECT_NE(shuffled, players);
    EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), players.begin()));
    // Every player lands in every place over many shuffles.
    std::vector<std::set<int>> placesOf(players.size());
    for (int round = 0; round < 2000; ++round) {
        r.Shuffle(shuffled);
        for (size_t place = 0; place < shuffled.size(); ++place)
            placesOf[size_t(shuffled[place])].insert(int(place));
    }
    for (const auto& places : placesOf)
        EXPECT_EQ(places.size(), players.size());
}
