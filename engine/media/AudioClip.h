#pragma once
// A piece of sampled sound: `samples` frames of `channels` interleaved float samples at `frequency` Hz.
// Shared between sources and recorders (std::shared_ptr); main thread only.

#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Throws std::invalid_argument unless lengthSamples, channels and frequency are all positive.
    AudioClip(std::string name, int lengthSamples, int channels, int frequency);

    const std::string& name() const { return name_; }
    int samples() const { return samples_; } // frames, not floats
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    float length() const { return float(samples_) / float(frequency_); } // seconds
    const std::vector<float>& data() const { return data_; }

    // Copies out.size() floats starting at frame offsetSamples, wrapping around the clip's end. False (and
    // nothing copied) when the offset lies outside the clip.
    bool GetData(std::span<float> out, int offsetSamples) const;
    // Writes in.size() floats starting at frame offsetSamples, wrapping around the clip's end; false (and
    // nothing written) when the offset lies outside the clip.
    bool SetData(std::span<const float> in, int offsetSamples);

private:
    std::string name_;
    int samples_, channels_, frequency_;
    std::vector<float> data_;
};

} // namespace engine
