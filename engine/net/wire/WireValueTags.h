#pragma once
// The one table of value types on the wire: each alternative of engine::Value and the tag byte that
// precedes it in calls, events and instantiation data. The writer and the reader both go through it, and
// the checks below stop the build when Value and the table drift apart.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Value.h"

namespace engine {

// Tag numbers are the format: peers of other builds read them, so a number is never changed or reused.
// A new type takes the next free number.
enum class WireValueTag : uint8_t {
    Empty = 0,
    Int32 = 1,
    Float = 2,
    Bool = 3,
    String = 4,
    Vector3 = 5,
    Quaternion = 6,
    Int32List = 7,
    FloatList = 8,
    StringList = 9,
    Vector3List = 10,
    QuaternionList = 11,
    Bytes = 12,
};

template <class T, WireValueTag Tag> struct WireValueEntry {
    using Type = T;
    static constexpr WireValueTag kTag = Tag;
};

// One entry per alternative of Value, in Value's order.
using WireValueTable =
    std::tuple<WireValueEntry<std::monostate, WireValueTag::Empty>,
               WireValueEntry<int32_t, WireValueTag::Int32>, WireValueEntry<float, WireValueTag::Float>,
               WireValueEntry<bool, WireValueTag::Bool>, WireValueEntry<std::string, WireValueTag::String>,
               WireValueEntry<Vector3, WireValueTag::Vector3>,
               WireValueEntry<Quaternion, WireValueTag::Quaternion>,
               WireValueEntry<std::vector<int32_t>, WireValueTag::Int32List>,
               WireValueEntry<std::vector<float>, WireValueTag::FloatList>,
               WireValueEntry<std::vector<std::string>, WireValueTag::StringList>,
               WireValueEntry<std::vector<Vector3>, WireValueTag::Vector3List>,
               WireValueEntry<std::vector<Quaternion>, WireValueTag::QuaternionList>,
               WireValueEntry<Bytes, WireValueTag::Bytes>>;

inline constexpr size_t kWireValueTypeCount = std::tuple_size_v<WireValueTable>;

namespace detail {
template <size_t... I> constexpr bool TableFollowsValue(std::index_sequence<I...>) {
    if constexpr (sizeof...(I) != std::variant_size_v<Value>)
        return false; // reported by the count check below
    else
        return (std::is_same_v<typename std::tuple_element_t<I, WireValueTable>::Type,
                               std::variant_alternative_t<I, Value>> &&
                ...);
}

template <size_t... I>
constexpr std::array<WireValueTag, sizeof...(I)> TagsByIndex(std::index_sequence<I...>) {
    return {std::tuple_element_t<I, WireValueTable>::kTag...};
}
} // namespace detail

// The tag of each alternative, by Value::index().
inline constexpr std::array<WireValueTag, kWireValueTypeCount> kWireValueTags =
    detail::TagsByIndex(std::make_index_sequence<kWireValueTypeCount>{});

static_assert(kWireValueTypeCount == std::variant_size_v<Value>,
              "engine::Value gained or lost a type: give it a line in WireValueTable");
static_assert(detail::TableFollowsValue(std::make_index_sequence<kWireValueTypeCount>{}),
              "WireValueTable must list Value's types in Value's order, each beside its own tag");
static_assert(
    [] {
        for (size_t i = 0; i < kWireValueTags.size(); ++i)
            for (size_t j = i + 1; j < kWireValueTags.size(); ++j)
                if (kWireValueTags[i] == kWireValueTags[j])
                    return false;
        return true;
    }(),
    "two value types share a wire tag");

inline constexpr WireValueTag WireValueTagOf(const Value& value) {
    return kWireValueTags[value.index()];
}

// The Value::index() that a received tag stands for, or -1 for a tag no type has.
inline constexpr int ValueIndexOfWireTag(uint8_t tag) {
    for (size_t i = 0; i < kWireValueTags.size(); ++i)
        if (uint8_t(kWireValueTags[i]) == tag)
            return int(i);
    return -1;
}

} // namespace engine
