/*
 * Stores interleaved samples and copies blocks in and out, treating the clip as a ring.
 */
#include "engine/media/AudioClip.h"

#include <stdexcept>

namespace engine {

AudioClip::AudioClip(std::string name, int lengthSamples, int channels, int frequency)
    : name_(std::move(name)), samples_(lengthSamples), channels_(channels), frequency_(frequency) {
    // Checked before data_ is sized, so a negative value is never cast to size_t and data_ is
    // never empty.
    if (lengthSamples <= 0 || channels <= 0 || frequency <= 0)
        throw std::invalid_argument("AudioClip " + name_ +
                                    ": length, channels and frequency must be positive");
    data_.assign(size_t(lengthSamples) * size_t(channels), 0.0f);
}

bool AudioClip::GetData(std::span<float> out, int offsetSamples) const {
    if (offsetSamples < 0 || offsetSamples >= samples_)
        return false;
    // Frame 3 of a stereo clip starts at float 6. The offset check keeps this first index inside
    // data_.
    size_t at = size_t(offsetSamples) * size_t(channels_);
    for (float& v : out) {
        v = data_[at];
        if (++at == data_.size())
            at = 0;
    }
    return true;
}

bool AudioClip::SetData(std::span<const float> in, int offsetSamples) {
    if (offsetSamples < 0 || offsetSamples >= samples_)
        return false;
    // Input longer than the clip laps it, and later values overwrite earlier ones.
    size_t at = size_t(offsetSamples) * size_t(channels_);
    for (float v : in) {
        data_[at] = v;
        if (++at == data_.size())
            at = 0;
    }
    return true;
}

} // namespace engine
