/*
 * Maps record fields to JSON members, with one overload per field type that works in both
 * directions. When out_ is set the field is written under its key; otherwise the member is looked
 * up in in_ and assigned only if its JSON type fits. A missing or unfit member therefore leaves
 * the field's earlier value in place.
 */
#include "engine/json/JsonFields.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <optional>

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

std::optional<int> ReadInt(const Json& value) {
    // The library counts unsigned numbers as integers too, so they are excluded here and checked
    // as uint64_t below. The value 3000000000 exceeds 2147483647 and is refused rather than
    // wrapped; 1.0 is a float and is refused as well.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        const auto n = value.get<int64_t>();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return int(n);
    } else if (value.is_number_unsigned()) {
        const auto n = value.get<uint64_t>();
        if (n <= uint64_t(std::numeric_limits<int>::max()))
            return int(n);
    }
    return std::nullopt;
}

// Writes the shortest text that reads back as the same float (0.1f is written 0.1, not 0.10000000149).
Json FloatValue(float f) {
    char text[32];
    // One byte is held back because to_chars writes no terminator and strtod needs one.
    const auto [end, error] = std::to_chars(text, text + sizeof text - 1, f);
    if (error != std::errc())
        return double(f);
    *end = '\0';
    return std::strtod(text, nullptr);
}

} // namespace

const Json* JsonFields::Member(std::string_view key) const {
    const auto found = in_->find(key);
    return found == in_->end() ? nullptr : &*found;
}

void JsonFields::operator()(std::string_view key, int& field) {
    if (out_) {
        (*out_)[std::string(key)] = field;
    } else if (const Json* member = Member(key)) {
        if (const auto value = ReadInt(*member))
            field = *value;
    }
}

void JsonFields::operator()(std::string_view key, float& field) {
    if (out_) {
        (*out_)[std::string(key)] = FloatValue(field);
    } else if (const Json* member = Member(key); member && member->is_number()) {
        // Any JSON number will do, so a plain 3 is read as 3.0f.
        field = member->get<float>();
    }
}

void JsonFields::operator()(std::string_view key, bool& field) {
    if (out_) {
        (*out_)[std::string(key)] = field;
    } else if (const Json* member = Member(key); member && member->is_boolean()) {
        field = member->get<bool>();
    }
}

void JsonFields::operator()(std::string_view key, std::string& field) {
    if (out_) {
        (*out_)[std::string(key)] = field;
    } else if (const Json* member = Member(key); member && member->is_string()) {
        field = member->get<std::string>();
    }
}

// A list is taken whole or not at all: one element of the wrong type leaves the field as it was.
template <class T, class ReadElement>
void ReadList(const Json* member, std::vector<T>& field, ReadElement read) {
    if (!member || !member->is_array())
        return;
    // Elements are gathered aside so that a failure halfway leaves the field untouched: [1, "x",
    // 3] changes no int list, while an empty array does clear it.
    std::vector<T> values;
    values.reserve(member->size());
    for (const Json& element : *member) {
        std::optional<T> value = read(element);
        if (!value)
            return;
        values.push_back(std::move(*value));
    }
    field = std::move(values);
}

void JsonFields::operator()(std::string_view key, std::vector<int>& field) {
    if (out_)
        (*out_)[std::string(key)] = field;
    else
        ReadList(Member(key), field, ReadInt);
}

void JsonFields::operator()(std::string_view key, std::vector<std::string>& field) {
    if (out_)
        (*out_)[std::string(key)] = field;
    else
        ReadList(Member(key), field, [](const Json& e) -> std::optional<std::string> {
            if (!e.is_string())
                return std::nullopt;
            return e.get<std::string>();
        });
}

} // namespace engine
