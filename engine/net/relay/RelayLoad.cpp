/*
 * Turns each poll's measurements into a load level. Add refreshes the smoothed busy share, the
 * queue fill and the new drops, Pressure maps them to a level, and Add rises to that level at once
 * or steps down towards it after calm spells.
 */
#include "engine/net/relay/RelayLoad.h"

#include <algorithm>
#include <cmath>

namespace engine {

const char* RelayLoadLevelName(RelayLoadLevel level) {
    switch (level) {
    case RelayLoadLevel::Normal:
        return "normal";
    case RelayLoadLevel::Full:
        return "full";
    case RelayLoadLevel::ShedPoses:
        return "shedding poses";
    case RelayLoadLevel::Overloaded:
        return "overloaded";
    }
    return "?";
}

RelayLoadLevel RelayLoadMonitor::Pressure() const {
    // A datagram the kernel had to drop means the receive buffer ran over.
    if (newDrops_ > 0 || fill_ >= marks_.overloadedFill)
        return RelayLoadLevel::Overloaded;
    if (busy_ >= marks_.shedBusy || fill_ >= marks_.shedFill)
        return RelayLoadLevel::ShedPoses;
    if (busy_ >= marks_.fullBusy || fill_ >= marks_.fullFill)
        return RelayLoadLevel::Full;
    return RelayLoadLevel::Normal;
}

RelayLoadLevel RelayLoadMonitor::Add(const RelayLoadSample& sample, double now) {
    if (sample.wallSeconds > 0) {
        const double share = std::clamp(sample.busySeconds / sample.wallSeconds, 0.0, 1.0);
        // Weighting by elapsed time keeps the average from depending on the poll rate. With
        // smoothing 0.5, a fully busy sample of 0.5 s weighs 1 - 1/e and lifts busy_ from 0 to
        // about 0.63.
        const double weight = 1.0 - std::exp(-sample.wallSeconds / marks_.smoothing);
        busy_ += weight * (share - busy_);
    }
    fill_ = std::max(sample.receiveFill, sample.sendFill);
    // The sample carries a running total: the first one only sets the baseline, and a lower total
    // counts as no drops.
    newDrops_ = started_ && sample.drops > drops_ ? sample.drops - drops_ : 0;
    drops_ = sample.drops;
    started_ = true;

    const RelayLoadLevel pressure = Pressure();
    if (pressure >= level_) {
        level_ = pressure;
        calmSince_ = -1;
    } else if (calmSince_ < 0) {
        calmSince_ = now;
    } else if (now - calmSince_ >= marks_.calm) {
        level_ = RelayLoadLevel(uint8_t(level_) - 1);
        // Each step needs its own calm spell: Overloaded with the pressure gone at 10 s reaches
        // ShedPoses at 12, Full at 14 and Normal at 16.
        calmSince_ = pressure < level_ ? now : -1;
    }
    return level_;
}

std::string RelayLoadMonitor::Describe() const {
    std::string s = "busy " + std::to_string(int(std::lround(busy_ * 100))) + "%, socket queue " +
                    std::to_string(int(std::lround(fill_ * 100))) + "%";
    if (newDrops_ > 0)
        s += ", " + std::to_string(newDrops_) + " datagrams dropped";
    return s;
}

} // namespace engine
