#pragma once
// The audio of one world (world.Service<AudioDevices>()): its microphones and its output, chosen by
// `settings` (AudioSettings.h), and the mixer that plays every AudioSource through the output.
//
// Microphones record into an AudioClip, as the game expects: StartRecording gives a clip (looping or
// not) that the device fills from its start; GetPosition is the frame the device writes next. Captured
// samples are taken in at the start of each frame (Phase::NetworkReceive), so everything in a frame sees
// the same position; the mixer renders at the end of the frame (Phase::EndOfFrame), paced by the world's
// real-time clock.
//
//   auto& audio = world.Service<AudioDevices>();
//   audio.Configure({.microphone = "speech.wav", .output = "null"});
//   std::shared_ptr<AudioClip> clip = audio.StartRecording(audio.Devices()[0], true, 2, 16000);
//   int written = audio.GetPosition(audio.Devices()[0]);
//
// Without a working output the world runs silent and says so once in its log.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSettings.h"
#include "engine/core/World.h"
#include "engine/media/AudioClip.h"

namespace engine {

class NullOutput;

class AudioDevices final : public WorldService {
public:
    explicit AudioDevices(World& world);
    ~AudioDevices() override;

    // Ends every recording and closes the output; the next use opens the devices of the new settings.
    void Configure(AudioSettings settings);
    const AudioSettings& settings() const { return settings_; }

    // ------------------------------------------------------------ microphones
    std::vector<std::string> Devices() const;
    // Starts recording on the device ("" is the first one) into a new clip of lengthSec seconds at
    // frequency Hz, ending any recording already running on it. Null (and a warning) when there is no such
    // device or it cannot be opened.
    std::shared_ptr<AudioClip> StartRecording(const std::string& deviceName, bool loop, int lengthSec,
                                              int frequency);
    void EndRecording(const std::string& deviceName);
    bool IsRecording(const std::string& deviceName) const;
    // Frame of the clip the device writes next; 0 when it is not recording.
    int GetPosition(const std::string& deviceName) const;
    // The clip of the device's current recording, if any.
    std::shared_ptr<AudioClip> RecordingClip(const std::string& deviceName) const;

    // ------------------------------------------------------------ output
    AudioMixer& mixer() { return mixer_; }
    // Everything the null output has played, as interleaved stereo frames, when settings.recordOutput is
    // set; empty otherwise.
    const std::vector<float>& playedOutput() const;
    int outputFrequency() const;
    // Frames rendered since the output opened.
    long long renderedFrames() const { return rendered_; }

private:
    struct Recording {
        std::string device;
        bool first = false; // the first device when it started: what "" names
        std::unique_ptr<CaptureDevice> capture;
        std::shared_ptr<AudioClip> clip;
        bool loop = true;
        int position = 0;
        bool recording = true;
    };

    std::unique_ptr<CaptureDevice> OpenCapture(const std::string& device, int frequency, std::string& error);
    // Without listing the devices again: the game asks for the position every frame.
    Recording* FindRecording(const std::string& deviceName);
    const Recording* FindRecording(const std::string& deviceName) const;
    void OpenOutput();
    void TakeCaptured();
    void RenderOutput();

    World& world_;
    AudioSettings settings_;
    AudioMixer mixer_;
    std::vector<Recording> recordings_;
    std::unique_ptr<OutputDevice> output_;
    NullOutput* nullOutput_ = nullptr; // output_, when it is the null device
    bool outputTried_ = false;
    double outputStart_ = 0;
    long long rendered_ = 0;
    std::vector<float> captured_, mixed_; // reused between frames
    int captureHook_ = 0, renderHook_ = 0;
};

} // namespace engine
