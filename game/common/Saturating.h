#pragma once
// Health and other counters that take amounts from room messages: a sum that would leave the 32-bit range
// stops at its end instead of overflowing.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace game {

inline int32_t ClampToInt32(int64_t value) {
    return int32_t(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

inline int32_t SaturatingAdd(int32_t value, int32_t amount) {
    return ClampToInt32(int64_t(value) + int64_t(amount));
}

inline int32_t SaturatingSubtract(int32_t value, int32_t amount) {
    return ClampToInt32(int64_t(value) - int64_t(amount));
}

} // namespace game
