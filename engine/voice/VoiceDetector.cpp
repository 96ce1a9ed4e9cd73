/*
 * Compares each frame's RMS level with the threshold and adds up the quiet audio since the last
 * loud frame.
 */
#include "engine/voice/VoiceDetector.h"

#include <cmath>

namespace engine {

bool VoiceDetector::Process(std::span<const float> frame, int frequency) {
    double sum = 0;
    for (float v : frame)
        sum += double(v) * v;
    const double rms = frame.empty() ? 0 : std::sqrt(sum / double(frame.size()));
    if (rms >= threshold)
        quietFor_ = 0;
    else
        quietFor_ += double(frame.size()) / frequency;
    // With 20 ms frames and a 0.3 s hang-over, the fifteenth quiet frame still counts as voice and
    // the sixteenth does not; the small margin absorbs rounding.
    active_ = quietFor_ <= hangover + 1e-9;
    return active_;
}

void VoiceDetector::Reset() {
    quietFor_ = 1e9;
    active_ = false;
}

} // namespace engine
