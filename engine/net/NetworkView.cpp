/*
 * Gives an object its network identity and turns its remote calls into requests to the world's
 * NetClient. An id arrives through SetIdentity or, for scene views, in Awake; both then register
 * the view, and OnDestroy withdraws it.
 */
#include "engine/net/NetworkView.h"

#include "engine/core/World.h"
#include "engine/net/NetClient.h"

namespace engine {

NetClient& NetworkView::net() const {
    return world().Service<NetClient>();
}

int NetworkView::ownerActorNumber() const {
    // A scene view has no fixed owner: the answer follows the current master client, so it changes
    // when the master does.
    return isSceneView ? net().masterClientActor() : ownerActor_;
}

bool NetworkView::isMine() const {
    const NetClient& client = net();
    if (isSceneView)
        return client.isMasterClient();
    // Owner 0 means nobody, so such a view is not ours even if the client's own number is also 0.
    return ownerActor_ != 0 && ownerActor_ == client.localActorNumber();
}

// The old registration is withdrawn while viewId_ still holds the old id, and the new one is made
// after all fields are set. Id 0 leaves the view unregistered.
void NetworkView::SetIdentity(int viewId, int ownerActor, uint8_t group, Args data) {
    if (registered)
        net().UnregisterView(*this);
    viewId_ = viewId;
    ownerActor_ = ownerActor;
    group_ = group;
    data_ = std::move(data);
    if (viewId_ != 0)
        net().RegisterView(*this);
}

void NetworkView::Awake() {
    // Views that got an identity before Awake keep it.
    if (!isSceneView || registered)
        return;
    viewId_ = sceneViewId > 0 ? sceneViewId : net().AllocateSceneViewId();
    net().RegisterView(*this);
}

void NetworkView::OnDestroy() {
    if (registered)
        net().UnregisterView(*this);
}

void NetworkView::RpcArgs(std::string_view method, RpcTarget target, Args args) {
    net().SendRpc(*this, method, target, std::move(args));
}

void NetworkView::RpcToPlayer(std::string_view method, int actorNumber, Args args) {
    net().SendRpcToPlayer(*this, method, actorNumber, std::move(args));
}

} // namespace engine
