#pragma once
// What reading a record gives back: the record, or a plain-English reason why the text could not be read.

#include <optional>
#include <string>
#include <utility>

namespace engine {

template <class T> struct JsonResult {
    std::optional<T> value; // empty when the text could not be read
    std::string error;      // why; never quotes the text itself (it may hold a password)

    static JsonResult Failed(std::string why) { return {std::nullopt, std::move(why)}; }

    explicit operator bool() const { return value.has_value(); }
    T& operator*() { return *value; }
    const T& operator*() const { return *value; }
    T* operator->() { return &*value; }
    const T* operator->() const { return &*value; }
};

} // namespace engine
