/*
 * Builds test signals as float samples, writes them to disk and reduces recorded samples to a few
 * numbers. Tone and ToneBursts compute samples that WriteWav can store, while Speak has an
 * external program write its file. Channel and Decimate bring a stereo or faster output down to
 * the layout of the input, which Rms, ZeroCrossings and BestMatch can then measure. Apart from
 * TempFolder, which owns a directory, the functions keep no state between calls.
 */
#include "SoundTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <stdexcept>

#include <sndfile.h>
#include <unistd.h>

namespace soundtest {

// The process id separates test programs running at the same time, the random number separates
// folders within one process.
TempFolder::TempFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("vocantis-audio-" + std::to_string(::getpid()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload reports a failed removal instead of throwing, which would end the
    // program from a destructor.
    std::filesystem::remove_all(path_, ignored);
}

void WriteWav(const std::filesystem::path& path, std::span<const float> samples, int frequency, int channels,
              WavFormat format) {
    SF_INFO info{};
    info.samplerate = frequency;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | (format == WavFormat::Float ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_16);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        throw std::runtime_error("cannot write " + path.string() + ": " + sf_strerror(nullptr));
    // libsndfile counts frames here, not samples: 9600 stereo samples are 4800 frames.
    sf_writef_float(file, samples.data(), sf_count_t(samples.size() / size_t(channels)));
    sf_close(file);
}

std::vector<float> Tone(double hz, double seconds, int frequency, float amplitude) {
    std::vector<float> out(size_t(seconds * frequency));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = amplitude * float(std::sin(2 * std::numbers::pi * hz * double(i) / frequency));
    return out;
}

std::vector<float> ToneBursts(const std::vector<std::pair<double, double>>& bursts, double seconds,
                              int frequency) {
    std::vector<float> out(size_t(seconds * frequency), 0.0f);
    for (const auto& [start, length] : bursts) {
        const size_t from = size_t(start * frequency);
        const size_t count = size_t(length * frequency);
        for (size_t k = 0; k < count && from + k < out.size(); ++k) {
            const double t = double(k) / frequency;
            // The swell runs between 0.2 and 1.0 three times a second. The four harmonics sum to
            // at most 1 + 1/2 + 1/3 + 1/4 = 2.08, so after the factor 0.25 a sample stays within
            // about 0.52.
            const double swell = 0.6 + 0.4 * std::sin(2 * std::numbers::pi * 3 * t);
            double v = 0;
            for (int h = 1; h <= 4; ++h)
                v += std::sin(2 * std::numbers::pi * 220 * h * t + h) / h;
            out[from + k] = float(0.25 * swell * v);
        }
    }
    return out;
}

bool Speak(const std::string& text, const std::filesystem::path& path) {
    const std::string command =
        "espeak-ng -v en-us -s 150 -w '" + path.string() + "' '" + text + "' >/dev/null 2>&1";
    // The size check turns down a file that holds little more than a WAV header.
    return std::system(command.c_str()) == 0 && std::filesystem::exists(path) &&
           std::filesystem::file_size(path) > 1000;
}

double Rms(std::span<const float> samples) {
    if (samples.empty())
        return 0;
    double sum = 0;
    for (float v : samples)
        sum += double(v) * v;
    return std::sqrt(sum / double(samples.size()));
}

int ZeroCrossings(std::span<const float> samples) {
    int count = 0;
    // Zero counts as positive, so 0.5, 0, -0.5 is one crossing.
    for (size_t i = 1; i < samples.size(); ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0))
            ++count;
    return count;
}

std::vector<float> Channel(std::span<const float> stereo, int channel) {
    std::vector<float> out(stereo.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = stereo[i * 2 + size_t(channel)];
    return out;
}

std::vector<float> Decimate(std::span<const float> samples, int factor) {
    // A tail shorter than `factor` is dropped: 10 samples by 3 give 3.
    std::vector<float> out(samples.size() / size_t(factor));
    for (size_t i = 0; i < out.size(); ++i) {
        float sum = 0;
        for (int k = 0; k < factor; ++k)
            sum += samples[i * size_t(factor) + size_t(k)];
        out[i] = sum / float(factor);
    }
    return out;
}

Match BestMatch(std::span<const float> said, std::span<const float> heard, int maxLag) {
    // -2 lies below any correlation, so lag 0 replaces it even when the signals are opposite.
    Match best{-2, 0};
    for (int lag = 0; lag <= maxLag; ++lag) {
        double dot = 0, a = 0, b = 0;
        for (size_t i = 0; i < said.size() && i + size_t(lag) < heard.size(); ++i) {
            const double x = said[i], y = heard[i + size_t(lag)];
            dot += x * y, a += x * x, b += y * y;
        }
        // Both energies cover only the overlap at this lag, so loudness cancels out. Silence or no
        // overlap scores 0 instead of dividing by zero.
        const double c = a > 0 && b > 0 ? dot / std::sqrt(a * b) : 0;
        // The strict comparison keeps the smallest lag among equals.
        if (c > best.correlation)
            best = {c, lag};
    }
    return best;
}

} // namespace soundtest
