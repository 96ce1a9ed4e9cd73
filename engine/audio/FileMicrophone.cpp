/*
 * Loads a whole sound file into mono float samples and hands them out at the pace of a clock
 * passed in by the caller. Open decodes through ReadMonoSoundFile, which calls Resample when the
 * file's rate differs, so Take only has to copy samples already at the recording rate. Failures
 * surface in Open as text in error; Take has no failure path.
 */
#include "engine/audio/FileMicrophone.h"

#include <cmath>

#include <sndfile.h>
#include <speex/speex_resampler.h>

namespace engine {

namespace {

constexpr int kResamplerQuality = 8; // 0..10; offline, so a good one

bool Resample(std::vector<float>& samples, int from, int to, std::string& error) {
    int status = 0;
    SpeexResamplerState* state =
        speex_resampler_init(1, spx_uint32_t(from), spx_uint32_t(to), kResamplerQuality, &status);
    if (!state) {
        error = std::string("cannot resample: ") + speex_resampler_strerror(status);
        return false;
    }
    // The filter's delay would shift the sound late; skip it and flush it with zeros at the end.
    const int latency = speex_resampler_get_input_latency(state);
    // The padding pushes the last real samples out of the filter, which holds back latency samples
    // of input.
    std::vector<float> input = samples;
    input.insert(input.end(), size_t(latency), 0.0f);
    std::vector<float> out(size_t(double(input.size()) * to / from) + 64);
    spx_uint32_t inLength = spx_uint32_t(input.size());
    spx_uint32_t outLength = spx_uint32_t(out.size());
    speex_resampler_process_float(state, 0, input.data(), &inLength, out.data(), &outLength);
    speex_resampler_destroy(state);
    // Both lengths are in output samples: 480 samples going from 48000 to 16000 Hz give wanted =
    // 160, and a latency of 48 would give skip = 16.
    const size_t skip = size_t(std::lround(double(latency) * to / from));
    const size_t wanted = size_t(std::lround(double(samples.size()) * to / from));
    out.resize(outLength);
    if (skip < out.size())
        out.erase(out.begin(), out.begin() + long(skip));
    out.resize(std::min(out.size(), wanted));
    samples = std::move(out);
    return true;
}

} // namespace

bool ReadMonoSoundFile(const std::string& path, int frequency, std::vector<float>& out, std::string& error) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    // Samples are interleaved, so the buffer holds frames times channels values.
    std::vector<float> frames(size_t(info.frames) * size_t(info.channels));
    const sf_count_t got = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    // Sized by the frames actually decoded, so a short read leaves no made-up tail.
    out.assign(size_t(got), 0.0f);
    for (size_t i = 0; i < out.size(); ++i) {
        float sum = 0;
        for (int c = 0; c < info.channels; ++c)
            sum += frames[i * size_t(info.channels) + size_t(c)];
        // Averaging rather than summing keeps the mix in range: a stereo frame of 0.2 and 0.6
        // becomes 0.4.
        out[i] = sum / float(info.channels);
    }
    if (info.samplerate != frequency && !out.empty())
        return Resample(out, info.samplerate, frequency, error);
    return true;
}

std::unique_ptr<FileMicrophone> FileMicrophone::Open(const std::string& path, int frequency, double startTime,
                                                     std::string& error) {
    std::vector<float> samples;
    if (!ReadMonoSoundFile(path, frequency, samples, error))
        return nullptr;
    return std::unique_ptr<FileMicrophone>(new FileMicrophone(std::move(samples), frequency, startTime));
}

void FileMicrophone::Take(double now, std::vector<float>& out) {
    // A small nudge so a clock that lands on a sample boundary in decimal does not lose it to rounding.
    const long long due = (long long)(std::floor((now - startTime_) * frequency_ + 1e-6));
    // Counts from the start time, not from the last call, so rounding never accumulates. At 16000
    // Hz, 0.02 s makes 320 samples due; if 160 were delivered, 160 more follow. A clock before the
    // start time or one that moved back adds nothing.
    for (; delivered_ < due; ++delivered_)
        out.push_back(delivered_ < (long long)samples_.size() ? samples_[size_t(delivered_)] : 0.0f);
}

} // namespace engine
