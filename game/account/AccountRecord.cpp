#include "game/account/AccountRecord.h"

#include <nlohmann/json.hpp>

#include "engine/json/Json.h"

namespace game {

namespace {

using Json = nlohmann::ordered_json;

// The member as received holds exactly what reading it gave: a member that was absent, null, of another
// type, out of the int range, or a list with one element of another type reads as the default and differs.
bool ReadWhole(const Json& received, const Json& read) {
    if (read.is_number_integer())
        return received.is_number_integer() && received == read;
    if (read.is_array()) {
        if (!received.is_array() || received.size() != read.size())
            return false;
        for (size_t i = 0; i < read.size(); ++i)
            if (!ReadWhole(received[i], read[i]))
                return false;
        return true;
    }
    return received.type() == read.type() && received == read;
}

} // namespace

engine::JsonResult<PlayerData> ReadAccountRecord(std::string_view replyText) {
    Json object;
    std::string error;
    if (!engine::ParseJsonObject(replyText, object, error))
        return engine::JsonResult<PlayerData>::Failed(std::move(error));
    PlayerData record;
    engine::JsonFields reader = engine::JsonFields::Reader(object);
    record.Fields(reader);
    // Written back, the record lists every member it has, under its key and in its type.
    const Json written = engine::ToJsonValue(record);
    for (const auto& [key, value] : written.items()) {
        const auto received = object.find(key);
        if (received == object.end())
            return engine::JsonResult<PlayerData>::Failed("the member " + key + " is missing");
        if (!ReadWhole(*received, value))
            return engine::JsonResult<PlayerData>::Failed("the member " + key + " is not of its type");
    }
    return {std::move(record), {}};
}

} // namespace game
