/*
 * Turns a recorder's input into voice packets: each Transmit picks a reader, reads whole frames,
 * mixes them to mono, lets the detector judge them and sends the voiced ones. The microphone
 * reader and the encoder are made on demand and kept between calls. Enabling and disabling the
 * component registers it with VoiceChat and takes it off again.
 */
#include "engine/voice/Recorder.h"

#include <algorithm>

#include "engine/audio/AudioDevices.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/voice/MicrophoneReader.h"
#include "engine/voice/VoiceChat.h"

namespace engine {

namespace {
constexpr double kMicrophoneRetry = 1.0; // seconds between tries to open a missing microphone
}

Recorder::Recorder() = default;
Recorder::~Recorder() = default;

void Recorder::OnEnable() {
    world().Service<VoiceChat>().Add(*this);
}

void Recorder::OnDisable() {
    if (VoiceChat* chat = world().FindService<VoiceChat>())
        chat->Remove(*this);
    LoseInput();
}

void Recorder::OnDestroy() {
    if (microphone_)
        microphone_->Dispose();
}

// Without a NetworkView the object counts as this client's own, so the switch alone decides.
bool Recorder::Recording() const {
    if (!TransmitEnabled)
        return false;
    const NetworkView* view = GetComponent<NetworkView>();
    return !view || view->isMine();
}

AudioReader* Recorder::Input() {
    if (SourceType == InputSourceType::Factory) {
        // Disposing of the microphone here ends a recording it started, which the factory input no
        // longer needs.
        if (microphone_) {
            microphone_->Dispose();
            microphone_.reset();
        }
        return InputFactory ? InputFactory() : nullptr;
    }
    // Open runs on every call because it also rejoins when the device's recording has been
    // replaced.
    if (microphone_ && microphone_->Open())
        return microphone_.get();
    const double now = world().time.unscaledTime;
    if (now < nextMicrophoneTry_)
        return nullptr;
    // Set before the device is looked for, so a failed try waits too: one at 5.0 s puts the next
    // at 6.0 s.
    nextMicrophoneTry_ = now + kMicrophoneRetry;
    AudioDevices& devices = world().Service<AudioDevices>();
    const std::vector<std::string> names = devices.Devices();
    const bool present = MicrophoneDevice.empty()
                             ? !names.empty()
                             : std::find(names.begin(), names.end(), MicrophoneDevice) != names.end();
    if (!present)
        return nullptr;
    microphone_ = std::make_unique<MicrophoneReader>(devices, MicrophoneDevice, voice::kSampleRate);
    if (microphone_->Open())
        return microphone_.get();
    microphone_.reset();
    return nullptr;
}

void Recorder::LoseInput() {
    // With no input held before, IsTransmitting is left alone, so a value set from outside
    // survives.
    if (hadInput_)
        IsTransmitting = false;
    hadInput_ = false;
    voiceDetector.Reset();
}

void Recorder::Send(NetClient& net, std::span<const float> mono) {
    if (!encoder_->Encode(mono, opus_))
        return;
    // Only encoded frames take a number, so silence leaves no gap in the sequence; the 16-bit
    // counter wraps from 65535 to 0.
    WriteVoicePacket(sequence_++, opus_, packet_);
    net.SendVoice(packet_);
    ++counts_.framesSent;
    counts_.bytesSent += (long long)packet_.size();
}

void Recorder::Transmit(NetClient& net) {
    if (!Recording()) {
        // Cleared here because LoseInput leaves the flag alone when no input was held.
        if (!TransmitEnabled)
            IsTransmitting = false;
        LoseInput();
        return;
    }
    AudioReader* reader = Input();
    if (!reader) {
        if (!toldNoInput_) {
            toldNoInput_ = true;
            log().Info("Voice chat: recorder on " + name() + " has no input; nothing is sent");
        }
        LoseInput();
        return;
    }
    hadInput_ = true;
    const int rate = reader->SamplingRate();
    const int channels = std::max(1, reader->Channels());
    if (!VoiceEncoder::Supports(rate)) {
        if (!toldBadInput_) {
            toldBadInput_ = true;
            log().Error("Voice chat: cannot send voice recorded at " + std::to_string(rate) + " Hz");
        }
        IsTransmitting = false;
        return;
    }
    // An encoder works at one rate, so a changed rate needs a new one; its frame length then sizes
    // the buffers below.
    if (!encoder_ || encoderRate_ != rate) {
        encoder_ = std::make_unique<VoiceEncoder>(rate);
        encoderRate_ = rate;
    }
    const int samples = encoder_->frameSamples();
    frame_.resize(size_t(samples * channels));
    mono_.resize(size_t(samples));
    // The cap bounds the work of one call; audio beyond it stays with the reader for the next.
    for (int k = 0; k < kMaxFramesPerStep && reader->Read(frame_); ++k) {
        ++counts_.framesRead;
        for (int i = 0; i < samples; ++i) {
            float sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += frame_[size_t(i * channels + c)];
            // Channels are interleaved and averaged: 0.2 and 0.6 give 0.4.
            mono_[size_t(i)] = sum / float(channels);
        }
        if (voiceDetector.Process(mono_, rate))
            Send(net, mono_);
    }
    IsTransmitting = voiceDetector.active();
}

} // namespace engine
