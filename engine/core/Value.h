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

// Who sent a call by name. A method that wants to know takes `const RpcInfo&` as its first parameter; the
// caller's arguments fill the rest. For a room message the sender is the actor number the relay stamped
// on it (the local actor for a call this client made itself); for a message from the world itself, 0.
// It is a parameter rather than state of the client so that a check after a co_await still sees it.
struct RpcInfo {
    int32_t sender = 0;
};

const char* ValueTypeName(const Value& v);

namespace detail {
template <class T> using Plain = std::remove_cvref_t<T>;

template <class T> bool ArgMatches(const Value& v) {
    return std::holds_alternative<Plain<T>>(v);
}

template <class T> const Plain<T>& ArgAs(const Value& v) {
    return std::get<Plain<T>>(v);
}
} // namespace detail

// A method reachable by name: unpacks Args into the typed parameters, or reports a mismatch.
struct NamedMethod {
    std::string name;
    // Returns false when the arguments do not fit the parameters.
    std::function<bool(const Args&, const RpcInfo&)> call;
};

namespace detail {
// Calls fn with the arguments unpacked after the leading ones, when every argument has its parameter's type.
template <class... P, class Fn> bool CallUnpacked(const Args& args, Fn&& fn) {
    if (args.size() != sizeof...(P))
        return false;
    return [&]<size_t... I>(std::index_sequence<I...>) {
        if (!(ArgMatches<P>(args[I]) && ...))
            return false;
        fn(ArgAs<P>(args[I])...);
        return true;
    }
    (std::index_sequence_for<P...>{});
}
} // namespace detail

template <class C, class... P> NamedMethod MakeNamedMethod(std::string name, C* self, void (C::*fn)(P...)) {
    return {std::move(name), [self, fn](const Args& args, const RpcInfo&) {
                return detail::CallUnpacked<P...>(args, [&](const auto&... a) { (self->*fn)(a...); });
            }};
}

// A method whose first parameter is the call's RpcInfo.
template <class C, class... P>
NamedMethod MakeNamedMethod(std::string name, C* self, void (C::*fn)(const RpcInfo&, P...)) {
    return {std::move(name), [self, fn](const Args& args, const RpcInfo& info) {
                return detail::CallUnpacked<P...>(args, [&](const auto&... a) { (self->*fn)(info, a...); });
            }};
}

} // namespace engine
