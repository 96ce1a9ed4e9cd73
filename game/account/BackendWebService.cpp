#include "game/account/BackendWebService.h"

#include <nlohmann/json.hpp>

#include "engine/http/HttpResponse.h"
#include "game/common/GameSettings.h"

namespace game {

namespace {

// The name as a JSON string. Names of the registry are plain letters and symbols that need no escaping, so
// they travel unchanged; a quote or a backslash is escaped so it cannot end the string early.
std::string Quoted(std::string_view name) {
    return nlohmann::json(std::string(name)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace

std::string BackendWebService::Url(engine::World& world, std::string_view path) {
    return GameSettings::Of(world).backendBaseUrl + std::string(path);
}

engine::HttpRequest BackendWebService::Post(engine::World& world, std::string_view path, std::string body) {
    return PostTo(world, Url(world, path), std::move(body));
}

engine::HttpRequest BackendWebService::PostTo(engine::World& world, std::string url, std::string body) {
    return engine::Http::Of(world).Post(std::move(url), std::move(body));
}

engine::Routine BackendWebService::PostRoomAndLog(engine::World& world, engine::Log& log, std::string url,
                                                  std::string roomName, std::string label) {
    const engine::HttpResponse reply = co_await PostTo(world, std::move(url), RoomBody(roomName));
    if (reply.success)
        log.Info(label + " Response: " + reply.body);
    else
        log.Error("Error: " + reply.error);
}

std::string BackendWebService::RoomBody(std::string_view roomName) {
    return "{\"name\": " + Quoted(roomName) + "}";
}

std::string BackendWebService::JoinBody(std::string_view roomName) {
    return "{\"name\":" + Quoted(roomName) + "}";
}

} // namespace game
