#pragma once
// A world's own random source (world.random). Every random choice of the game draws from it (team split,
// decoy place, heal-box place, private room code), so a test or a replay that fixes the seed plays the same
// match.
//
// The generator is PCG32 (a 64-bit linear congruential state, 32-bit permuted output). The helpers are our
// own rather than the std distributions, whose numbers differ between standard libraries: a seed gives the
// same numbers on every build.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

namespace engine {

class Random {
public:
    using result_type = uint32_t;
    static constexpr uint64_t kDefaultStream = 0xda3e39cb94b95bdbULL;

    explicit Random(uint64_t seed = 0) { Seed(seed); }

    // Restarts the sequence. Each stream is a different sequence for the same seed.
    void Seed(uint64_t seed, uint64_t stream = kDefaultStream);
    // The seed the sequence started from (log it to replay a run).
    uint64_t seed() const { return seed_; }
    // A seed for a run that has none set: the clock, mixed with salt so that worlds made in the same tick
    // (pass something that tells them apart, such as an address) still differ.
    static uint64_t ClockSeed(uint64_t salt = 0);

    // 32 random bits.
    uint32_t Next();
    // An integer in [min, max], both ends included (Int(1, 6) is a die). min when max < min.
    int Int(int min, int max);
    // A float in [min, max): min may come out, max never does. min when max <= min.
    float Float(float min, float max);
    // An index in [0, count) for picking from a list of count (below 2^32) items; 0 when count is 0.
    size_t Index(size_t count);
    // Puts the elements of a random-access range in a random order (Fisher-Yates).
    template <class Range> void Shuffle(Range& range) {
        using std::swap;
        const auto first = std::begin(range);
        for (size_t i = size_t(std::end(range) - first); i > 1; --i)
            swap(first[i - 1], first[Index(i)]);
    }

    // A uniform random bit generator, so std algorithms can take it where exact numbers do not matter.
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return UINT32_MAX; }
    result_type operator()() { return Next(); }

private:
    // Unbiased value in [0, bound) for bound > 0.
    uint32_t Below(uint32_t bound);

    uint64_t state_ = 0;
    uint64_t increment_ = 1;
    uint64_t seed_ = 0;
};

} // namespace engine
