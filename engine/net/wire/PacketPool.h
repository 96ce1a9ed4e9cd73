#pragma once
// Buffers for outgoing packets, reused once every receiver has let go of them: a packet is shared by the
// peers it goes to (NetPacket), and when the pool holds the last reference the buffer is free again. After
// the first frames of a match, encoding or stamping a packet costs no allocation.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Value.h"

namespace engine {

class PacketPool {
public:
    // Buffers kept for reuse; past this many in flight at once, a packet gets a buffer of its own.
    static constexpr size_t kMaxBuffers = 1024;
    // A buffer that grew past this for a rare large packet gives its storage back when it is reused, so
    // the pool's memory stays near kMaxBuffers ordinary packets.
    static constexpr size_t kKeptCapacity = 8 * 1024;

    // An empty buffer that no packet in flight holds, with the storage it had.
    std::shared_ptr<Bytes> Acquire();
    size_t size() const { return buffers_.size(); }

private:
    std::vector<std::shared_ptr<Bytes>> buffers_;
    size_t next_ = 0; // where the search starts: packets mostly come back in the order they went out
};

} // namespace engine
