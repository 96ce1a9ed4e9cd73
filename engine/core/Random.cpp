#include "engine/core/Random.h"

#include <chrono>
#include <cmath>

namespace engine {

namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;

// SplitMix64's finaliser: spreads nearby inputs (clock ticks, addresses) over the whole range.
uint64_t Mix(uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

} // namespace

void Random::Seed(uint64_t seed, uint64_t stream) {
    seed_ = seed;
    state_ = 0;
    increment_ = (stream << 1) | 1;
    Next();
    state_ += seed;
    Next();
}

uint64_t Random::ClockSeed(uint64_t salt) {
    using namespace std::chrono;
    const auto wall = uint64_t(system_clock::now().time_since_epoch().count());
    const auto steady = uint64_t(steady_clock::now().time_since_epoch().count());
    return Mix(wall ^ Mix(steady ^ Mix(salt)));
}

uint32_t Random::Next() {
    const uint64_t old = state_;
    state_ = old * kMultiplier + increment_;
    const auto xorShifted = uint32_t(((old >> 18) ^ old) >> 27);
    const auto rotation = uint32_t(old >> 59);
    return (xorShifted >> rotation) | (xorShifted << ((0u - rotation) & 31));
}

uint32_t Random::Below(uint32_t bound) {
    // Lemire's multiply-and-reject: the high half of a 64-bit product, redrawn in the rare biased zone.
    uint64_t product = uint64_t(Next()) * bound;
    auto low = uint32_t(product);
    if (low < bound) {
        const uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            product = uint64_t(Next()) * bound;
            low = uint32_t(product);
        }
    }
    return uint32_t(product >> 32);
}

int Random::Int(int min, int max) {
    if (max <= min)
        return min;
    const uint32_t span = uint32_t(int64_t(max) - int64_t(min)) + 1u; // 0: every int
    const uint32_t offset = span == 0 ? Next() : Below(span);
    return int(int64_t(min) + int64_t(offset));
}

float Random::Float(float min, float max) {
    if (!(max > min))
        return min;
    const double unit = double(Next() >> 8) * 0x1p-24; // 24 bits: as fine as a float in [0, 1)
    // Worked in double so that even the widest range does not overflow; rounding back to float may still
    // land on max when the range is narrow next to its ends.
    const auto value = float(double(min) + (double(max) - double(min)) * unit);
    return value < max ? value : std::nextafter(max, min);
}

size_t Random::Index(size_t count) {
    return count == 0 ? 0 : Below(uint32_t(count));
}

} // namespace engine
