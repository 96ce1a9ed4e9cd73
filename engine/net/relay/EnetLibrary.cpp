/*
 * Counts ENet's users under a mutex, so the first one initialises the library and the last one
 * shuts it down.
 */
#include "engine/net/relay/EnetLibrary.h"

#include <enet/enet.h>

#include <mutex>

namespace engine {

namespace {
std::mutex gMutex;
int gUsers = 0;
} // namespace

bool EnetAcquire() {
    std::lock_guard lock(gMutex);
    // A failed start leaves the count at 0, so the next call tries again.
    if (gUsers == 0 && enet_initialize() != 0)
        return false;
    ++gUsers;
    return true;
}

void EnetRelease() {
    std::lock_guard lock(gMutex);
    if (gUsers > 0 && --gUsers == 0)
        enet_deinitialize();
}

} // namespace engine
