/*
 * Keeps one Speex resampler for the whole stream, so its filter history carries over from one
 * Process call to the next and chunk borders leave no seam. When state_ is null, Process copies
 * the samples unchanged.
 */
#include "services/speech/Resampler.h"

#include <algorithm>
#include <cmath>

#include <speex/speex_resampler.h>

namespace services::speech {

namespace {
constexpr int kQuality = 5;
} // namespace

Resampler::Resampler(float inputRate) {
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    if (!(inputRate >= float(kMinRate) && inputRate <= float(kMaxRate)))
        return;
    const auto rate = spx_uint32_t(std::lround(inputRate));
    if (rate != spx_uint32_t(kModelRate)) {
        int error = 0;
        state_ = speex_resampler_init(1, rate, kModelRate, kQuality, &error);
        if (state_ == nullptr || error != RESAMPLER_ERR_SUCCESS)
            return;
        // Skips the filter's start-up delay, which would otherwise put a run of zeros before the
        // first real sample.
        speex_resampler_skip_zeros(state_);
    }
    valid_ = true;
}

Resampler::~Resampler() {
    if (state_ != nullptr)
        speex_resampler_destroy(state_);
}

void Resampler::Process(const std::int16_t* samples, std::size_t count, std::vector<std::int16_t>& out) {
    if (state_ == nullptr) {
        out.insert(out.end(), samples, samples + count);
        return;
    }
    while (count > 0) {
        spx_uint32_t in = spx_uint32_t(std::min<std::size_t>(count, 4096));
        const std::size_t start = out.size();
        // Room for the largest growth: at 8000 Hz, 4096 samples become 8192, plus 16 spare. The
        // call then sets in and produced to the counts really used.
        spx_uint32_t produced = in * kModelRate / 8000 + 16;
        out.resize(start + produced);
        speex_resampler_process_int(state_, 0, samples, &in, out.data() + start, &produced);
        out.resize(start + produced);
        samples += in;
        count -= in;
    }
}

void Resampler::Reset() {
    if (state_ != nullptr)
        speex_resampler_reset_mem(state_);
}

} // namespace services::speech
