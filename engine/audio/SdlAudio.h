#pragma once
// Real devices through SDL2: capture devices (mono float at the asked rate, SDL converts) and one output
// (stereo float). Each open device holds SDL's audio subsystem; SDL counts the holders, so several worlds
// may have devices open at once. SDL_AUDIODRIVER=disk turns both into files for device-level tests.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Names of SDL's capture devices (empty when SDL's audio cannot start).
std::vector<std::string> SdlCaptureDeviceNames();

class SdlMicrophone final : public CaptureDevice {
public:
    // name "" opens SDL's default capture device. Null, with SDL's reason in `error`, on failure.
    static std::unique_ptr<SdlMicrophone> Open(const std::string& name, int frequency, std::string& error);
    ~SdlMicrophone() override;
    void Take(double now, std::vector<float>& out) override;

private:
    explicit SdlMicrophone(uint32_t device) : device_(device) {}
    uint32_t device_;
};

class SdlOutput final : public OutputDevice {
public:
    // name "" opens SDL's default output. Null, with SDL's reason in `error`, on failure.
    static std::unique_ptr<SdlOutput> Open(const std::string& name, int frequency, std::string& error);
    ~SdlOutput() override;
    int frequency() const override { return frequency_; }
    // Queues the frames; what would stand more than kMaxQueuedSeconds ahead of the device is dropped, so a
    // stalled frame loop never builds up delay.
    void Play(std::span<const float> stereo) override;

    static constexpr double kMaxQueuedSeconds = 0.1;

private:
    SdlOutput(uint32_t device, int frequency) : device_(device), frequency_(frequency) {}
    uint32_t device_;
    int frequency_;
};

} // namespace engine
