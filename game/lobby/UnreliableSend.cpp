/*
 * Raises room events and hands received ones to the handler stored under their code. OnEnable
 * subscribes OnEvent to the client and OnDisable ends that, while the handler table sits in a
 * world service and so does not depend on one component.
 */
#include "game/lobby/UnreliableSend.h"

#include "engine/net/NetClient.h"

namespace game {

std::map<uint8_t, UnreliableSend::Handler>& UnreliableSend::handlers() {
    return world().Service<Handlers>().byCode;
}

void UnreliableSend::Send(uint8_t eventCode, engine::Args content, engine::EventReceivers receivers) {
    net().RaiseEvent(eventCode, std::move(content), receivers, false);
}

void UnreliableSend::RegisterHandler(uint8_t eventCode, Handler handler) {
    handlers()[eventCode] = std::move(handler);
}

void UnreliableSend::UnregisterHandler(uint8_t eventCode) {
    handlers().erase(eventCode);
}

void UnreliableSend::OnEnable() {
    subscription_ = net().AddEventHandler([this](const engine::NetEvent& event) { OnEvent(event); });
}

void UnreliableSend::OnDisable() {
    // Zero stands for no subscription, so a disable that follows no enable removes nothing.
    if (subscription_ != 0)
        net().RemoveEventHandler(subscription_);
    subscription_ = 0;
}

void UnreliableSend::OnEvent(const engine::NetEvent& event) {
    const auto found = handlers().find(event.code);
    // Calling an empty std::function would throw, so a code registered with one is treated like an
    // unknown code.
    if (found == handlers().end() || !found->second)
        return;
    // A handler may replace itself while it runs: call a copy.
    const Handler handler = found->second;
    handler(&event.content);
}

} // namespace game
