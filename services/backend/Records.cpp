/*
 * Turns request bodies into typed records and records into reply JSON. Each Read function fills a
 * local value through one MemberReader and moves it into the caller's object only if the reader
 * met no problem, so a refused body leaves the output as it was. The reader remembers its first
 * error and skips every later member, which lets the Read functions list their members without a
 * check after each one. The writers build an ordered_json, so the order of the assignments is the
 * order of the keys in the reply.
 */
#include "services/backend/Records.h"

#include "services/backend/SessionTokens.h"

#include <limits>

namespace services::backend {

namespace {

using nlohmann::json;

// Reads members of one JSON object into typed fields and keeps the first problem it meets.
class MemberReader {
public:
    // Keeps a reference, so the body must outlive the reader. A body such as [1] or null sets the
    // error here, and Find then never searches it.
    explicit MemberReader(const json& object) : object_(object) {
        if (!object_.is_object())
            error_ = "The body must be a JSON object";
    }

    // An absent optional member leaves out at the value the caller gave it. A member that is
    // present is type-checked even when optional, so null is refused.
    void String(const char* key, std::string& out, bool required) {
        const json* value = Find(key, required);
        if (!value)
            return;
        if (!value->is_string())
            return Fail(key, "must be a string");
        out = value->get<std::string>();
    }

    void Int32(const char* key, int32_t& out, bool required) {
        const json* value = Find(key, required);
        if (!value)
            return;
        if (!ToInt32(*value, out))
            return Fail(key, "must be a whole number from -2147483648 to 2147483647");
    }

    void StringList(const char* key, std::vector<std::string>& out, bool required) {
        const json* value = Find(key, required);
        if (!value)
            return;
        if (!value->is_array())
            return Fail(key, "must be a list of strings");
        // Collected aside so that a bad item, as in ["a", 5], leaves out unchanged instead of half
        // filled.
        std::vector<std::string> items;
        items.reserve(value->size());
        for (const json& item : *value) {
            if (!item.is_string())
                return Fail(key, "must be a list of strings");
            items.push_back(item.get<std::string>());
        }
        out = std::move(items);
    }

    void Int32List(const char* key, std::vector<int32_t>& out, bool required) {
        const json* value = Find(key, required);
        if (!value)
            return;
        if (!value->is_array())
            return Fail(key, "must be a list of whole numbers");
        std::vector<int32_t> items;
        items.reserve(value->size());
        for (const json& item : *value) {
            int32_t number = 0;
            if (!ToInt32(item, number))
                return Fail(key, "must be a list of 32-bit whole numbers");
            items.push_back(number);
        }
        out = std::move(items);
    }

    const std::string& Error() const { return error_; }

private:
    // Returns null when an earlier error stands or when the member is absent; only an absent
    // required member adds an error. The pointer refers into the body and owns nothing.
    const json* Find(const char* key, bool required) {
        if (!error_.empty())
            return nullptr;
        const auto it = object_.find(key);
        if (it == object_.end()) {
            if (required)
                error_ = std::string("The field ") + key + " is missing";
            return nullptr;
        }
        return &*it;
    }

    void Fail(const char* key, const char* why) { error_ = std::string("The field ") + key + " " + why; }

    // Accepts whole numbers only: 5.0 is held as a floating-point value and falls through to
    // false. out is written only on success.
    static bool ToInt32(const json& value, int32_t& out) {
        constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
        constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
        // Unsigned values come first because is_number_integer is true for them as well, and
        // reading 18446744073709551615 as int64_t would give -1, which passes the range check.
        // Compared as uint64_t it is refused, as is 2147483648.
        if (value.is_number_unsigned()) {
            const uint64_t number = value.get<uint64_t>();
            if (number > uint64_t(kMax))
                return false;
            out = int32_t(number);
            return true;
        }
        if (value.is_number_integer()) {
            const int64_t number = value.get<int64_t>();
            if (number < kMin || number > kMax)
                return false;
            out = int32_t(number);
            return true;
        }
        return false;
    }

    const json& object_;
    std::string error_;
};

} // namespace

nlohmann::ordered_json ToJson(const PlayerData& record) {
    nlohmann::ordered_json out;
    out["idPlayer"] = record.idPlayer;
    out["Username"] = record.Username;
    out["EmailPlayer"] = record.EmailPlayer;
    out["Role"] = record.Role;
    out["PasswordPlayer"] = record.PasswordPlayer;
    out["coins"] = record.coins;
    out["points"] = record.points;
    out["ownedItems"] = record.ownedItems;
    out["equipItems"] = record.equipItems;
    out["skins"] = record.skins;
    return out;
}

nlohmann::ordered_json ToJson(const ErrorWrapper& record) {
    nlohmann::ordered_json out;
    out["error"] = record.error;
    return out;
}

nlohmann::ordered_json ToJson(const RoomData& record) {
    nlohmann::ordered_json out;
    out["name"] = record.name;
    out["playerCount"] = record.playerCount;
    out["maxPlayers"] = record.maxPlayers;
    out["isOpen"] = record.isOpen;
    return out;
}

nlohmann::ordered_json ToJson(const ServerRoomResponse& record) {
    nlohmann::ordered_json out;
    out["room"] = ToJson(record.room);
    out["status"] = record.status;
    return out;
}

std::string ReadPlayerData(const nlohmann::json& body, PlayerFields required, PlayerData& out) {
    // SavedValues makes coins, points and the three lists mandatory, while idPlayer is required
    // either way. {"idPlayer": 7} reads as coins 0 and empty lists under IdOnly; under SavedValues
    // it gives "The field coins is missing", the first absent member in reading order.
    const bool saved = required == PlayerFields::SavedValues;
    PlayerData record;
    MemberReader reader(body);
    reader.Int32("idPlayer", record.idPlayer, true);
    reader.String("Username", record.Username, false);
    reader.String("EmailPlayer", record.EmailPlayer, false);
    reader.String("Role", record.Role, false);
    reader.String("PasswordPlayer", record.PasswordPlayer, false);
    reader.Int32("coins", record.coins, saved);
    reader.Int32("points", record.points, saved);
    reader.StringList("ownedItems", record.ownedItems, saved);
    reader.StringList("equipItems", record.equipItems, saved);
    reader.Int32List("skins", record.skins, saved);
    if (reader.Error().empty())
        out = std::move(record);
    return reader.Error();
}

// Checks presence and type only. An empty string passes here; RegisterAccount refuses an empty
// e-mail, user name or password.
std::string ReadRegisterRequest(const nlohmann::json& body, RegisterRequest& out) {
    RegisterRequest request;
    MemberReader reader(body);
    reader.String("EmailPlayer", request.EmailPlayer, true);
    reader.String("Role", request.Role, true);
    reader.String("Username", request.Username, true);
    reader.String("PasswordPlayer", request.PasswordPlayer, true);
    if (reader.Error().empty())
        out = std::move(request);
    return reader.Error();
}

// The keys are email and password, not the EmailPlayer and PasswordPlayer of a registration.
std::string ReadLoginRequest(const nlohmann::json& body, LoginRequest& out) {
    LoginRequest request;
    MemberReader reader(body);
    reader.String("email", request.email, true);
    reader.String("password", request.password, true);
    if (reader.Error().empty())
        out = std::move(request);
    return reader.Error();
}

std::string ReadSessionToken(const nlohmann::json& body, std::string& token) {
    std::string value;
    MemberReader reader(body);
    // Optional, so a body without a token is no error: token becomes empty, and SessionAccess
    // opens no account for an empty token.
    reader.String(kSessionTokenMember, value, false);
    if (reader.Error().empty())
        token = std::move(value);
    return reader.Error();
}

std::string ReadRoomName(const nlohmann::json& body, std::string& name) {
    std::string value;
    MemberReader reader(body);
    reader.String("name", value, true);
    if (reader.Error().empty())
        name = std::move(value);
    return reader.Error();
}

} // namespace services::backend
