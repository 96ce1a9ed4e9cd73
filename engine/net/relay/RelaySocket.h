#pragma once
// The kernel's side of a relay worker's UDP socket: room for bursts in its buffers, and how full they are.

#include <cstdint>

namespace engine {

// Bytes of buffer the relay asks for on each side: a few hundred milliseconds of a full worker's traffic,
// so a passing hiccup queues packets instead of dropping them.
inline constexpr int kRelaySocketBufferBytes = 8 << 20;

struct SocketBufferSizes {
    int receive = 0;
    int send = 0;
};

// Asks for `bytes` on both buffers and returns the sizes the kernel reports for them.
SocketBufferSizes WidenSocketBuffers(int fd, int bytes);

struct SocketQueues {
    bool known = false;     // false where the kernel does not tell
    double receiveFill = 0; // queued bytes / buffer size
    double sendFill = 0;
    uint64_t drops = 0; // datagrams dropped on the socket since it opened
};

SocketQueues ReadSocketQueues(int fd);

} // namespace engine
