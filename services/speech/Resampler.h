#pragma once
// Converts a stream of 16-bit samples from the caller's rate to the acoustic model's 16 kHz.
// At 16 kHz it passes samples straight through.

#include <cstdint>
#include <vector>

struct SpeexResamplerState_;

namespace services::speech {

class Resampler {
public:
    static constexpr int kModelRate = 16000;

    // Rates outside kMinRate..kMaxRate are refused (Valid() is false).
    static constexpr int kMinRate = 8000;
    static constexpr int kMaxRate = 192000;

    explicit Resampler(float inputRate);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    bool Valid() const { return valid_; }
    // Appends the converted samples to `out`.
    void Process(const std::int16_t* samples, std::size_t count, std::vector<std::int16_t>& out);
    void Reset();

private:
    bool valid_ = false;
    SpeexResamplerState_* state_ = nullptr;
};

} // namespace services::speech
