// libFuzzer target for the wire decoder and the relay's handling of whatever a peer sends.
// Any packet must either be refused or decode to a message that encodes back to the same bytes, and the
// relay must survive it.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/net/relay/RelayCore.h"
#include "engine/net/wire/WireCodec.h"

using namespace engine;

namespace {

struct NullLink final : RelayLink {
    void Send(PeerId, NetChannel, const NetPacket& packet) override {
        // What the relay sends must itself be readable.
        WireMessage m;
        if (!DecodeMessage(*packet, m))
            std::abort();
    }
    void Disconnect(PeerId) override {}
};

void Feed(RelayCore& core, PeerId peer, const Bytes& packet) {
    core.OnReceive(peer, NetChannel::Reliable, packet.data(), packet.size(), 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WireMessage message;
    if (DecodeMessage(data, size, message)) {
        const Bytes again = EncodeMessage(message);
        if (again.size() != size || !std::equal(again.begin(), again.end(), data))
            std::abort();
    }

    // Two peers in one room with an object; the second one sends the input on each channel.
    static NullLink link;
    RelayCore core(link, RelayOptions{.maxMalformed = 1000});
    core.log.SetEcho(false);
    for (PeerId p : {PeerId(1), PeerId(2)}) {
        core.OnConnect(p, 0);
        Feed(core, p, Encode(WireHello{.nickname = "f"}));
    }
    Feed(core, 1, Encode(WireCreateRoom{.name = "r"}));
    Feed(core, 2, Encode(WireJoinRoom{"r"}));
    Feed(core, 1, Encode(WireInstantiate{.viewId = kViewIdsPerActor + 1, .templateName = "Box"}));
    for (uint8_t channel = 0; channel < kNetChannelCount; ++channel)
        core.OnReceive(2, NetChannel(channel), data, size, 1);
    core.OnDisconnect(2);
    core.OnDisconnect(1);
    return 0;
}
