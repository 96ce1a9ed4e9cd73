#include "engine/net/relay/RelaySocket.h"

#include <linux/sock_diag.h>
#include <sys/socket.h>

#include <algorithm>

namespace engine {

SocketBufferSizes WidenSocketBuffers(int fd, int bytes) {
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
    SocketBufferSizes given;
    socklen_t length = sizeof given.receive;
    getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &given.receive, &length);
    length = sizeof given.send;
    getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &given.send, &length);
    // Linux caps the request at its limit and reports the size it accounts queued packets against (twice
    // the request, for its own overhead); the fill figures below use the same accounting.
    return given;
}

SocketQueues ReadSocketQueues(int fd) {
    SocketQueues q;
#ifdef SO_MEMINFO
    uint32_t info[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof info;
    if (getsockopt(fd, SOL_SOCKET, SO_MEMINFO, info, &length) != 0)
        return q;
    q.known = true;
    const auto fill = [](uint32_t used, uint32_t size) {
        return size ? std::min(1.0, double(used) / size) : 0.0;
    };
    q.receiveFill = fill(info[SK_MEMINFO_RMEM_ALLOC], info[SK_MEMINFO_RCVBUF]);
    q.sendFill = fill(info[SK_MEMINFO_WMEM_ALLOC], info[SK_MEMINFO_SNDBUF]);
    if (length > socklen_t(SK_MEMINFO_DROPS * sizeof(uint32_t)))
        q.drops = info[SK_MEMINFO_DROPS];
#endif
    return q;
}

} // namespace engine
