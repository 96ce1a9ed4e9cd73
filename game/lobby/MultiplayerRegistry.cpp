// The lobby's registry requests that nothing in the game starts: they post the room object to the
// registry and log the reply.

#include "engine/core/World.h"
#include "engine/http/HttpResponse.h"
#include "game/account/BackendWebService.h"
#include "game/lobby/Multiplayer.h"

namespace game {

namespace {

constexpr double kReadRoomsInterval = 1;

} // namespace

engine::Routine Multiplayer::ReadRooms() {
    co_await engine::Wait(kReadRoomsInterval);
    StartRoutine("ReadRooms", &Multiplayer::ReadRooms);
}

void Multiplayer::DecrementPlayer(std::string roomName) {
    StartRoutine("SendDecrementPlayer", &Multiplayer::SendDecrementPlayer, std::move(roomName));
}

void Multiplayer::RemoveRoom(std::string roomName) {
    StartRoutine("SendRemoveRoom", &Multiplayer::SendRemoveRoom, std::move(roomName));
}

engine::Routine Multiplayer::SendDecrementPlayer(std::string roomName) {
    return BackendWebService::PostRoomAndLog(world(), log(), decrementPlayerUrl, std::move(roomName),
                                             "DecrementPlayer");
}

engine::Routine Multiplayer::SendRemoveRoom(std::string roomName) {
    return BackendWebService::PostRoomAndLog(world(), log(), removeRoomUrl, std::move(roomName),
                                             "RemoveRoom");
}

} // namespace game
