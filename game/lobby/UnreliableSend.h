#pragma once
// A registry of handlers for raised room events, by one-byte event code, and a sender that raises events
// unreliably. The handlers are shared by every UnreliableSend of a world (a per-world table, empty at
// first). The component hears the client's events while it is enabled. Nothing in the game registers a
// handler or sends an event yet.

#include <cstdint>
#include <functional>
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Value.h"
#include "engine/core/World.h"
#include "engine/net/NetBehaviour.h"
#include "engine/net/wire/WireProtocol.h"

namespace game {

class UnreliableSend : public engine::NetBehaviour {
public:
    // Takes the event's content; null when the content is no array of values.
    using Handler = std::function<void(const engine::Args*)>;

    void Send(uint8_t eventCode, engine::Args content, engine::EventReceivers receivers);
    // Sets the handler of that code, replacing an earlier one.
    void RegisterHandler(uint8_t eventCode, Handler handler);
    void UnregisterHandler(uint8_t eventCode);

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Handlers final : engine::WorldService {
        explicit Handlers(engine::World&) {}
        std::map<uint8_t, Handler> byCode;
    };
    std::map<uint8_t, Handler>& handlers();
    void OnEvent(const engine::NetEvent& event);

    int subscription_ = 0;
};

} // namespace game
