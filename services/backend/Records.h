#pragma once
// The records that travel between the game and the backend. Each one is a JSON object whose keys are the
// field names, written in field order. Readers check every member they find and say in plain English what
// is wrong with a body, so a handler can answer with an ErrorWrapper.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace services::backend {

struct PlayerData {
    int32_t idPlayer = 0;
    std::string Username;
    std::string EmailPlayer;
    std::string Role;
    std::string PasswordPlayer;
    int32_t coins = 0;
    int32_t points = 0;
    std::vector<std::string> ownedItems;
    std::vector<std::string> equipItems;
    std::vector<int32_t> skins;

    bool operator==(const PlayerData&) const = default;
};

struct RegisterRequest {
    std::string EmailPlayer;
    std::string Role;
    std::string Username;
    std::string PasswordPlayer;
};

struct LoginRequest {
    std::string email;
    std::string password;
};

struct ErrorWrapper {
    std::string error;
};

struct RoomData {
    std::string name;
    int32_t playerCount = 0;
    int32_t maxPlayers = 0;
    bool isOpen = false;

    bool operator==(const RoomData&) const = default;
};

struct ServerRoomResponse {
    RoomData room;
    std::string status;
};

// Which members of a PlayerData body must be present.
enum class PlayerFields {
    IdOnly,      // /load-game: the id picks the account, the rest is ignored
    SavedValues, // /save-game: the id and every value a save replaces
};

nlohmann::ordered_json ToJson(const PlayerData& record);
nlohmann::ordered_json ToJson(const ErrorWrapper& record);
nlohmann::ordered_json ToJson(const RoomData& record);
nlohmann::ordered_json ToJson(const ServerRoomResponse& record);

// Each reader returns an empty text on success, else why the body was refused.
std::string ReadPlayerData(const nlohmann::json& body, PlayerFields required, PlayerData& out);
std::string ReadRegisterRequest(const nlohmann::json& body, RegisterRequest& out);
std::string ReadLoginRequest(const nlohmann::json& body, LoginRequest& out);
// The session token member of a /load-game or /save-game body (SessionTokens.h); absent reads as empty.
std::string ReadSessionToken(const nlohmann::json& body, std::string& token);
// The room object of the registry paths: {"name": "..."}.
std::string ReadRoomName(const nlohmann::json& body, std::string& name);

} // namespace services::backend
