/*
 * Appends played samples to a buffer when keeping is on.
 */
#include "engine/audio/NullAudio.h"

namespace engine {

void NullOutput::Play(std::span<const float> stereo) {
    if (keep_)
        played_.insert(played_.end(), stereo.begin(), stereo.end());
}

} // namespace engine
