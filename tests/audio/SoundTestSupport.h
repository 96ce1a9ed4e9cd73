#pragma once
// Sounds for the audio and voice tests: WAV files written at test time, tones, and the measures the tests
// compare by (energy, zero crossings, best cross-correlation), never bytes.

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace soundtest {

// A fresh folder under the system's temporary folder, removed when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

enum class WavFormat { Float, Pcm16 };
// Writes interleaved samples; throws std::runtime_error when the file cannot be written.
void WriteWav(const std::filesystem::path& path, std::span<const float> samples, int frequency,
              int channels = 1, WavFormat format = WavFormat::Float);

// A sine of `hz` for `seconds`, at `amplitude`.
std::vector<float> Tone(double hz, double seconds, int frequency, float amplitude = 0.5f);
// Silence, then bursts of a voice-like tone (a 220 Hz sine with its harmonics, slowly swelling), then
// silence: `bursts` pairs of (start, length) in seconds within a clip of `seconds`.
std::vector<float> ToneBursts(const std::vector<std::pair<double, double>>& bursts, double seconds,
                              int frequency);
// espeak-ng saying `text` into a WAV at `path`; false when espeak-ng is not there or fails.
bool Speak(const std::string& text, const std::filesystem::path& path);

double Rms(std::span<const float> samples);
int ZeroCrossings(std::span<const float> samples);
// One channel (0 left, 1 right) of interleaved stereo.
std::vector<float> Channel(std::span<const float> stereo, int channel);
// Every `factor`-th sample (after a short box filter), to compare a 48 kHz output with a 16 kHz input.
std::vector<float> Decimate(std::span<const float> samples, int factor);

struct Match {
    double correlation = 0; // normalised, -1..1
    int lag = 0;            // samples by which `heard` lags `said`
};
// The lag in [0, maxLag] at which `heard` best matches `said` (normalised cross-correlation).
Match BestMatch(std::span<const float> said, std::span<const float> heard, int maxLag);

} // namespace soundtest
