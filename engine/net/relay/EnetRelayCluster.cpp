/*
 * Builds a group of relay servers around one shared directory, binds them to neighbouring ports
 * and runs each on its own thread. Start comes before Run, and Run returns only after every worker
 * has stopped.
 */
#include "engine/net/relay/EnetRelayCluster.h"

#include <algorithm>
#include <thread>

namespace engine {

int DefaultRelayWorkers() {
    // hardware_concurrency may return 0 when the count is unknown, which becomes 1; 64 threads
    // become 16.
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
}

EnetRelayCluster::EnetRelayCluster(RelayOptions options, int workers)
    : directory_(std::max(1, workers), options.maxRooms) {
    for (int i = 0; i < directory_.workerCount(); ++i) {
        // Workers hold a pointer to directory_, which is declared before workers_ and so is
        // destroyed after them.
        workers_.push_back(std::make_unique<EnetRelayServer>(options, &directory_, i));
        if (i > 0)
            workers_.back()->core().log.SetName("relay " + std::to_string(i));
    }
}

bool EnetRelayCluster::Start(const RelayListen& listen) {
    for (int i = 0; i < workerCount(); ++i) {
        RelayListen own = listen;
        // The sum is checked as an int before narrowing: from port 65530, worker 5 gets 65535 and
        // worker 6 is refused.
        if (listen.port != 0 && int(listen.port) + i > 65535) {
            workers_.front()->core().log.Error("no UDP port left for worker " + std::to_string(i));
            return false;
        }
        if (listen.port != 0)
            own.port = uint16_t(listen.port + i);
        if (!workers_[size_t(i)]->Start(own))
            return false;
    }
    if (workerCount() > 1)
        workers_.front()->core().log.Info(std::to_string(workerCount()) + " workers, " +
                                          std::to_string(size_t(workerCount()) * listen.maxPeers) +
                                          " players at most");
    return true;
}

void EnetRelayCluster::Run(const std::atomic<bool>& stop) {
    std::vector<std::thread> threads;
    for (size_t i = 1; i < workers_.size(); ++i)
        threads.emplace_back([this, i, &stop] { workers_[i]->Run(stop); });
    workers_.front()->Run(stop);
    // The threads use this object and `stop` by reference, so they must end before Run returns.
    for (std::thread& t : threads)
        t.join();
}

} // namespace engine
