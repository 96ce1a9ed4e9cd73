#pragma once
// The game's backend web service: every request is a POST of a UTF-8 JSON body to the backend base URL
// followed by a path, with the one header "Content-Type: application/json", and the reply is read whole.
// A routine awaits the request it starts:
//
//   engine::HttpResponse reply = co_await BackendWebService::Post(world(), "/increase_player",
//                                                                 BackendWebService::RoomBody(roomName));
//
// The request is cancelled when the returned object goes (the routine that awaits it ended). Nothing here
// logs: bodies may carry a password.

#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/http/Http.h"

namespace game {

class BackendWebService {
public:
    // The backend base URL of this world's settings followed by the path ("/save-game").
    static std::string Url(engine::World& world, std::string_view path);

    // Posts to Url(world, path).
    [[nodiscard]] static engine::HttpRequest Post(engine::World& world, std::string_view path,
                                                  std::string body);
    // Posts to a full URL already made from the base URL (a component that keeps its own URL field).
    [[nodiscard]] static engine::HttpRequest PostTo(engine::World& world, std::string url, std::string body);

    // A registry request that nothing waits on: posts RoomBody(roomName) to `url` and logs the reply,
    // "<label> Response: <body>" on success and "Error: <error>" otherwise. The owner starts it as its
    // own routine, so the request goes with the owner.
    static engine::Routine PostRoomAndLog(engine::World& world, engine::Log& log, std::string url,
                                          std::string roomName, std::string label);

    // The room object of the registry paths, with one blank after the colon: {"name": "r1"}.
    static std::string RoomBody(std::string_view roomName);
    // The room object of /join, with no blank anywhere: {"name":"r1"}.
    static std::string JoinBody(std::string_view roomName);
};

} // namespace game
