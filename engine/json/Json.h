#pragma once
// Records as JSON text (see JsonFields.h for how a record lists its fields).
//
//   std::string body = engine::ToJson(request);                  // every field, in field order, compact
//   engine::JsonResult<PlayerData> reply = engine::FromJson<PlayerData>(text);
//   if (reply) Copy(*reply); else log.Error(reply.error);
//
// Reading starts from a default-made record: absent, null or wrong-typed members keep their defaults and
// unknown members are ignored. A text that is not JSON, or whose top level is not an object, is an error.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/json/JsonFields.h"
#include "engine/json/JsonResult.h"

namespace engine {

// Parses an object; on failure returns false and says why in `error`.
bool ParseJsonObject(std::string_view text, nlohmann::ordered_json& object, std::string& error);
// Compact text; bytes that are not UTF-8 are written as U+FFFD instead of failing.
std::string DumpJson(const nlohmann::ordered_json& value);

template <JsonRecord T> nlohmann::ordered_json ToJsonValue(const T& record) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    JsonFields writer = JsonFields::Writer(object);
    // Writing only reads the fields; Fields() is one non-const list shared by reading and writing.
    const_cast<T&>(record).Fields(writer);
    return object;
}

template <JsonRecord T> std::string ToJson(const T& record) {
    return DumpJson(ToJsonValue(record));
}

template <JsonRecord T> JsonResult<T> FromJson(std::string_view text) {
    nlohmann::ordered_json object;
    std::string error;
    if (!ParseJsonObject(text, object, error))
        return JsonResult<T>::Failed(std::move(error));
    JsonResult<T> result;
    result.value.emplace();
    JsonFields reader = JsonFields::Reader(object);
    result.value->Fields(reader);
    return result;
}

} // namespace engine
