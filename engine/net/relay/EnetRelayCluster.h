#pragma once
// A relay of several workers, one thread each, so one machine carries many cores' worth of rooms. Every
// worker is a whole relay server (its own ENet host, socket and core) on its own UDP port: worker 0 on the
// relay's port, worker k on that port + k (or any free port when the relay's port is 0). A room lives on one
// worker with all its members, so nothing crosses threads while a room plays. Clients connect to worker 0;
// one that creates or joins a room held by another worker is sent there and asks again (NetClient does this
// on its own), and the workers share one RelayDirectory for the lobby's list, placement and the room limit.

#include <atomic>
#include <memory>
#include <vector>

#include "engine/net/relay/EnetRelayServer.h"
#include "engine/net/relay/RelayDirectory.h"

namespace engine {

// Hardware threads, at most 16 (past that, one relay process per group of cores does better).
int DefaultRelayWorkers();

class EnetRelayCluster {
public:
    EnetRelayCluster(RelayOptions options, int workers);
    EnetRelayCluster(const EnetRelayCluster&) = delete;
    EnetRelayCluster& operator=(const EnetRelayCluster&) = delete;

    // Binds every worker; false, with a log line, when one cannot.
    bool Start(const RelayListen& listen = {});
    uint16_t port() const { return workers_.front()->port(); }
    int workerCount() const { return int(workers_.size()); }
    EnetRelayServer& worker(int i) { return *workers_.at(size_t(i)); }
    RelayDirectory& directory() { return directory_; }

    // Runs every worker until `stop` becomes true: worker 0 on the calling thread, the others on their own.
    void Run(const std::atomic<bool>& stop);

private:
    RelayDirectory directory_;
    std::vector<std::unique_ptr<EnetRelayServer>> workers_;
};

} // namespace engine
