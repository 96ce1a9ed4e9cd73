#pragma once
// How hard a relay worker is working, judged from what its server measures on every poll, and what it does
// about it. Past the first mark it takes no new rooms or players, so the rooms already playing keep their
// calls and their peers; past the next ones it also sheds poses (they are unreliable and the next one
// replaces them), half of them and then three in four, before any call waits. A level rises at once and
// falls one step at a time after a calm spell, so a relay on the edge does not flap.

#include <cstdint>
#include <string>

namespace engine {

enum class RelayLoadLevel : uint8_t { Normal, Full, ShedPoses, Overloaded };
const char* RelayLoadLevelName(RelayLoadLevel level);

// One poll's measurements.
struct RelayLoadSample {
    double busySeconds = 0; // servicing the socket and the rooms, not waiting for packets
    double wallSeconds = 0; // since the previous sample
    double receiveFill = 0; // bytes queued in the socket's receive buffer / the buffer's size
    double sendFill = 0;    // the same for the send buffer
    uint64_t drops = 0;     // datagrams the kernel dropped on the socket so far
};

// Busy marks are shares of wall time spent working (smoothed); fill marks apply to either socket queue.
// A datagram dropped by the kernel means the relay is overloaded.
struct RelayLoadMarks {
    double fullBusy = 0.70;
    double fullFill = 0.10;
    double shedBusy = 0.92;
    double shedFill = 0.25;
    double overloadedFill = 0.50;
    double smoothing = 0.5; // seconds: time constant of the busy average
    double calm = 2.0;      // seconds below a level's marks before it steps down
};

class RelayLoadMonitor {
public:
    explicit RelayLoadMonitor(RelayLoadMarks marks = {}) : marks_(marks) {}

    // Takes a sample at time `now` (seconds) and returns the level after it.
    RelayLoadLevel Add(const RelayLoadSample& sample, double now);
    RelayLoadLevel level() const { return level_; }
    double busy() const { return busy_; }
    double fill() const { return fill_; }
    // "busy 83%, receive queue 12%, 40 dropped" for log lines.
    std::string Describe() const;

private:
    RelayLoadLevel Pressure() const;

    RelayLoadMarks marks_;
    RelayLoadLevel level_ = RelayLoadLevel::Normal;
    double busy_ = 0;
    double fill_ = 0;
    bool started_ = false;
    uint64_t drops_ = 0;
    uint64_t newDrops_ = 0;
    double calmSince_ = -1; // when the pressure first fell below the current level
};

} // namespace engine
