#pragma once
// Typed arguments of calls by method name (room messages, messages to objects).

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

using Bytes = std::vector<uint8_t>;

using Value = std::variant<std::monostate, int32_t, float, bool, std::string, Vector3, Quaternion,
                           std::vector<int32_t>, std::vector<float>, std::vector<std::string>,
                           std::vector<Vector3>, std::vector<Quaternion>, Bytes>;
using Args = std::vector<Value>;

const char* ValueTypeName(const Value& v);

namespace detail {
template <class T>
using Plain = std::remove_cvref_t<T>;

template <class T>
bool ArgMatches(const Value& v) {
    return std::holds_alternative<Plain<T>>(v);
}

template <class T>
const Plain<T>& ArgAs(const Value& v) {
    return std::get<Plain<T>>(v);
}
} // namespace detail

// A method reachable by name: unpacks Args into the typed parameters, or reports a mismatch.
struct NamedMethod {
    std::string name;
    // Returns false when the arguments do not fit the parameters.
    std::function<bool(const Args&)> call;
};

template <class C, class... P>
NamedMethod MakeNamedMethod(std::string name, C* self, void (C::*fn)(P...)) {
    return {std::move(name), [self, fn](const Args& args) {
                if (args.size() != sizeof...(P)) return false;
                return [&]<size_t... I>(std::index_sequence<I...>) {
                    if (!(detail::ArgMatches<P>(args[I]) && ...)) return false;
                    (self->*fn)(detail::ArgAs<P>(args[I])...);
                    return true;
                }(std::index_sequence_for<P...>{});
            }};
}

} // namespace engine
