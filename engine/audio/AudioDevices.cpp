/*
 * Feeds recordings and drives the sound output from two hooks in the world's frame. The first
 * copies what each running capture device has gathered into that recording's clip; the second has
 * the mixer render as many frames as the clock says are due and plays them. Recordings sit in a
 * list with at most one entry per device, found by name or, for an empty name, by their first
 * flag. The output is opened at the first render after construction or Configure, with a null
 * device as the fallback.
 */
#include "engine/audio/AudioDevices.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/audio/FileMicrophone.h"
#include "engine/audio/NullAudio.h"
#include "engine/audio/SdlAudio.h"

namespace engine {

namespace {

constexpr char kNull[] = "null";
constexpr char kSdl[] = "sdl";
constexpr double kMaxRenderSeconds = 0.5; // a longer stall of the frame loop is not made up for

bool IsSoundFile(const std::string& name) {
    // size() is unsigned, so for a shorter name the subtraction below would wrap and substr would
    // throw.
    if (name.size() < 4)
        return false;
    std::string end = name.substr(name.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return end == ".wav";
}

bool IsSdlDefault(const std::string& name) {
    return name.empty() || name == kSdl;
}

} // namespace

AudioDevices::AudioDevices(World& world) : world_(world), mixer_(world) {
    captureHook_ = world_.AddPhaseHook(Phase::NetworkReceive, [this] { TakeCaptured(); });
    renderHook_ = world_.AddPhaseHook(Phase::EndOfFrame, [this] { RenderOutput(); });
}

AudioDevices::~AudioDevices() {
    // The hooks capture this, so they must be gone before the object is.
    world_.RemovePhaseHook(captureHook_);
    world_.RemovePhaseHook(renderHook_);
}

// Opens nothing itself. nullOutput_ points at the object output_ owns, so both are cleared
// together, and rendered_ returns to 0 because the next output counts from its own start time.
// Clips already handed out live on with their holders but are no longer filled.
void AudioDevices::Configure(AudioSettings settings) {
    recordings_.clear();
    output_.reset();
    nullOutput_ = nullptr;
    outputTried_ = false;
    rendered_ = 0;
    settings_ = std::move(settings);
}

// ---------------------------------------------------------------- microphones

std::vector<std::string> AudioDevices::Devices() const {
    const std::string& mic = settings_.microphone;
    if (mic == kNull)
        return {};
    if (IsSdlDefault(mic))
        return SdlCaptureDeviceNames();
    return {mic}; // a sound file, or one SDL device by name
}

std::unique_ptr<CaptureDevice> AudioDevices::OpenCapture(const std::string& device, int frequency,
                                                         std::string& error) {
    if (IsSoundFile(device))
        return FileMicrophone::Open(device, frequency, world_.time.unscaledTime, error);
    return SdlMicrophone::Open(device, frequency, error);
}

AudioDevices::Recording* AudioDevices::FindRecording(const std::string& deviceName) {
    for (Recording& r : recordings_)
        if (deviceName.empty() ? r.first : r.device == deviceName)
            return &r;
    return nullptr;
}

const AudioDevices::Recording* AudioDevices::FindRecording(const std::string& deviceName) const {
    return const_cast<AudioDevices*>(this)->FindRecording(deviceName);
}

std::shared_ptr<AudioClip> AudioDevices::StartRecording(const std::string& deviceName, bool loop,
                                                        int lengthSec, int frequency) {
    if (lengthSec <= 0 || frequency <= 0) {
        world_.log.Warning("Microphone: cannot record " + std::to_string(lengthSec) + " s at " +
                           std::to_string(frequency) + " Hz");
        return nullptr;
    }
    const std::vector<std::string> devices = Devices();
    const bool listed = std::find(devices.begin(), devices.end(), deviceName) != devices.end();
    // An empty name is accepted as long as there is some device; a given name has to match a
    // listed one exactly.
    if (devices.empty() || (!deviceName.empty() && !listed)) {
        world_.log.Warning("Microphone: no device \"" + deviceName + "\" to record from");
        return nullptr;
    }
    const std::string device = deviceName.empty() ? devices.front() : deviceName;
    // Ended before the device is opened again, which also keeps one entry per device. If opening
    // then fails, the earlier recording is already gone.
    EndRecording(device);
    std::string error;
    std::unique_ptr<CaptureDevice> capture = OpenCapture(device, frequency, error);
    if (!capture) {
        world_.log.Warning("Microphone: cannot open \"" + device + "\": " + error);
        return nullptr;
    }
    // Mono: 2 s at 16000 Hz makes 32000 frames.
    auto clip = std::make_shared<AudioClip>("Microphone", lengthSec * frequency, 1, frequency);
    recordings_.push_back({device, device == devices.front(), std::move(capture), clip, loop});
    return clip;
}

void AudioDevices::EndRecording(const std::string& deviceName) {
    if (const Recording* r = FindRecording(deviceName)) {
        // Copied because r points into the vector, whose elements erase_if moves while the
        // predicate is still comparing.
        const std::string device = r->device;
        std::erase_if(recordings_, [&](const Recording& x) { return x.device == device; });
    }
}

bool AudioDevices::IsRecording(const std::string& deviceName) const {
    const Recording* r = FindRecording(deviceName);
    return r && r->recording;
}

int AudioDevices::GetPosition(const std::string& deviceName) const {
    const Recording* r = FindRecording(deviceName);
    return r && r->recording ? r->position : 0;
}

// A recording that filled its clip stays in the list until ended, so its clip is still returned
// here although IsRecording is false and GetPosition is 0.
std::shared_ptr<AudioClip> AudioDevices::RecordingClip(const std::string& deviceName) const {
    const Recording* r = FindRecording(deviceName);
    return r ? r->clip : nullptr;
}

void AudioDevices::TakeCaptured() {
    const double now = world_.time.unscaledTime;
    for (Recording& r : recordings_) {
        if (!r.recording)
            continue;
        // Take appends, so the previous recording's samples have to be cleared first.
        captured_.clear();
        r.capture->Take(now, captured_);
        const int length = r.clip->samples();
        std::span<const float> in(captured_);
        // Without looping, samples beyond the room left are cut off. With a loop of 32000,
        // position 100 and 40000 new samples, the oldest 8000 are skipped, position becomes 8100,
        // and the last 32000 are written from there, which brings position round to 8100 again.
        if (!r.loop) {
            in = in.first(std::min(in.size(), size_t(length - r.position)));
        } else if (in.size() > size_t(length)) {
            // More than a whole loop arrived: only the last loop's worth stays in the clip.
            r.position = int((r.position + (long long)(in.size() - size_t(length))) % length);
            in = in.last(size_t(length));
        }
        if (in.empty())
            continue;
        r.clip->SetData(in, r.position);
        r.position += int(in.size());
        if (r.position >= length) {
            if (r.loop) {
                // For example, 31900 + 320 = 32220 comes back to 220.
                r.position %= length;
            } else {
                r.recording = false; // a clip that does not loop ends the recording once full
            }
        }
    }
}

// ---------------------------------------------------------------- output

void AudioDevices::OpenOutput() {
    // Set before trying, so a device that fails to open is not tried, and warned about, again
    // every frame.
    outputTried_ = true;
    outputStart_ = world_.time.unscaledTime;
    const int frequency = settings_.outputFrequency;
    if (settings_.output != kNull) {
        std::string error;
        const std::string device = IsSdlDefault(settings_.output) ? std::string() : settings_.output;
        if (std::unique_ptr<SdlOutput> sdl = SdlOutput::Open(device, frequency, error)) {
            output_ = std::move(sdl);
            return;
        }
        world_.log.Warning("Audio: cannot open the sound output (" + error + "); the game runs silent");
    } else {
        world_.log.Info("Audio: no sound output (null device); the game runs silent");
    }
    auto null = std::make_unique<NullOutput>(frequency, settings_.recordOutput);
    // Taken before the move; the object keeps its address when output_ takes ownership.
    nullOutput_ = null.get();
    output_ = std::move(null);
}

const std::vector<float>& AudioDevices::playedOutput() const {
    // Static, so the reference returned stays valid when there is no null output.
    static const std::vector<float> kNothing;
    return nullOutput_ ? nullOutput_->played() : kNothing;
}

int AudioDevices::outputFrequency() const {
    return settings_.outputFrequency;
}

void AudioDevices::RenderOutput() {
    if (!outputTried_)
        OpenOutput();
    const int frequency = output_->frequency();
    // Counted from the output's start rather than summed per frame, so rounding does not build up.
    // The 1e-6 saves a frame when the product lands just below a whole number, such as
    // 4799.9999999 for 4800.
    const long long due =
        (long long)(std::floor((world_.time.unscaledTime - outputStart_) * frequency + 1e-6));
    long long frames = due - rendered_;
    // Moved on before the early return and the cap, so time that was skipped is not rendered
    // later.
    rendered_ = due;
    if (frames <= 0 || !output_->audible())
        return;
    // After a 2 s stall at 48000 Hz, 96000 frames are due but 24000 are rendered.
    frames = std::min(frames, (long long)(kMaxRenderSeconds * frequency));
    mixer_.Render(int(frames), frequency, mixed_);
    output_->Play(mixed_);
}

} // namespace engine
