#include "game/lobby/ArenaLeaveHandler.h"

#include "engine/core/World.h"
#include "engine/net/NetClient.h"
#include "game/account/GooglePlayManager.h"
#include "game/common/Names.h"
#include "game/lobby/ServerSocketManager.h"

namespace game {

void ArenaLeaveHandler::OnLeftRoom() {
    // The destroy takes effect at the end of the frame, so the private-room flag is still read below.
    const GooglePlayManager* account = nullptr;
    if (engine::GameObject* object = world().Find("GooglePlay")) {
        account = object->GetComponent<GooglePlayManager>();
        world().Destroy(object);
    }
    if (!(account && account->privateroom))
        if (ServerSocketManager* notifier = ServerSocketManager::Find(world()))
            notifier->Leave();
    net().Disconnect();
    world().LoadScene(Scenes::Menu);
}

} // namespace game
