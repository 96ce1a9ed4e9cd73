#pragma once
// A microphone that speaks a sound file: the file (any format libsndfile reads, mixed down to mono and
// resampled to the recording rate) is "captured" at the pace of the world's clock from the moment
// recording starts, so a test that steps simulated time hears it in simulated time. After the file's end
// it captures silence.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class FileMicrophone final : public CaptureDevice {
public:
    // Reads the whole file; on failure returns null and says why in `error`.
    static std::unique_ptr<FileMicrophone> Open(const std::string& path, int frequency, double startTime,
                                                std::string& error);
    void Take(double now, std::vector<float>& out) override;
    const std::vector<float>& samples() const { return samples_; } // the file at the recording rate

private:
    FileMicrophone(std::vector<float> samples, int frequency, double startTime)
        : samples_(std::move(samples)), frequency_(frequency), startTime_(startTime) {}

    std::vector<float> samples_;
    int frequency_;
    double startTime_;
    long long delivered_ = 0;
};

// The file read as mono float samples at `frequency` Hz (speexdsp resamples when the file's rate differs).
// False, with the reason in `error`, when the file cannot be read.
bool ReadMonoSoundFile(const std::string& path, int frequency, std::vector<float>& out, std::string& error);

} // namespace engine
