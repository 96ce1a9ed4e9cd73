/*
 * Opens SDL audio devices in queue mode and moves float samples between SDL's queues and the
 * caller's buffers. Both Open methods go through OpenDevice, which takes one hold on the audio
 * subsystem per device, and both destructors give it back through CloseDevice. No callback is set,
 * so data moves when Take or Play is called.
 */
#include "engine/audio/SdlAudio.h"

#include <SDL.h>

namespace engine {

namespace {

constexpr int kCaptureBufferFrames = 256; // 16 ms at 16 kHz
constexpr int kOutputBufferFrames = 512;  // about 11 ms at 48 kHz
constexpr int kOutputChannels = 2;

bool StartSdlAudio(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
        return true;
    error = SDL_GetError();
    return false;
}

// Returns 0 on failure, which SDL never uses for an opened device. Passing 0 as the last argument
// of SDL_OpenAudioDevice allows no change of format, so SDL converts and callers can rely on the
// spec they asked for.
uint32_t OpenDevice(const std::string& name, bool capture, const SDL_AudioSpec& wanted, std::string& error) {
    if (!StartSdlAudio(error))
        return 0;
    SDL_AudioSpec got{};
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), capture ? 1 : 0, &wanted, &got, 0);
    if (device == 0) {
        // The error text is copied before the subsystem is released, and the release balances
        // StartSdlAudio.
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    // SDL opens devices paused; without this nothing would be captured or played.
    SDL_PauseAudioDevice(device, 0);
    return device;
}

void CloseDevice(uint32_t device) {
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace

std::vector<std::string> SdlCaptureDeviceNames() {
    std::string error;
    if (!StartSdlAudio(error))
        return {};
    std::vector<std::string> names;
    const int count = SDL_GetNumAudioDevices(1);
    // Devices without a name are skipped, so a position in the result need not equal SDL's device
    // index.
    for (int i = 0; i < count; ++i)
        if (const char* name = SDL_GetAudioDeviceName(i, 1))
            names.emplace_back(name);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return names;
}

std::unique_ptr<SdlMicrophone> SdlMicrophone::Open(const std::string& name, int frequency,
                                                   std::string& error) {
    SDL_AudioSpec wanted{};
    wanted.freq = frequency;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 1;
    wanted.samples = kCaptureBufferFrames;
    const uint32_t device = OpenDevice(name, true, wanted, error);
    return device ? std::unique_ptr<SdlMicrophone>(new SdlMicrophone(device)) : nullptr;
}

SdlMicrophone::~SdlMicrophone() {
    CloseDevice(device_);
}

void SdlMicrophone::Take(double, std::vector<float>& out) {
    const uint32_t bytes = SDL_GetQueuedAudioSize(device_);
    const size_t count = bytes / sizeof(float);
    if (count == 0)
        return;
    // New samples go after what out already holds; the second resize trims it if SDL delivered
    // fewer bytes than it had reported.
    const size_t at = out.size();
    out.resize(at + count);
    const uint32_t got = SDL_DequeueAudio(device_, out.data() + at, uint32_t(count * sizeof(float)));
    out.resize(at + got / sizeof(float));
}

std::unique_ptr<SdlOutput> SdlOutput::Open(const std::string& name, int frequency, std::string& error) {
    SDL_AudioSpec wanted{};
    wanted.freq = frequency;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kOutputChannels;
    wanted.samples = kOutputBufferFrames;
    const uint32_t device = OpenDevice(name, false, wanted, error);
    return device ? std::unique_ptr<SdlOutput>(new SdlOutput(device, frequency)) : nullptr;
}

SdlOutput::~SdlOutput() {
    CloseDevice(device_);
}

void SdlOutput::Play(std::span<const float> stereo) {
    const size_t frameBytes = kOutputChannels * sizeof(float);
    // At 48000 Hz the limit is 4800 frames of 8 bytes, 38400 bytes.
    const size_t limit = size_t(kMaxQueuedSeconds * frequency_) * frameBytes;
    const size_t queued = SDL_GetQueuedAudioSize(device_);
    if (queued >= limit)
        return;
    // Rounds down to whole frames so left and right never swap: with 38004 bytes queued, 396
    // remain and 392 are used. When the input is longer than the room, its tail is dropped.
    const size_t room = (limit - queued) / frameBytes * frameBytes;
    const size_t bytes = std::min(room, stereo.size() * sizeof(float));
    SDL_QueueAudio(device_, stereo.data(), uint32_t(bytes));
}

} // namespace engine
