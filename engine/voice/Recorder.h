#pragma once
// The voice chat recorder of one avatar. While its transmit switch is on and it picks up voice, it sends
// its input to the room in 20 ms Opus frames; IsTransmitting says so (with a short hang-over after the
// last word, so pauses between words go too). The input is the microphone (MicrophoneDevice, "" for the
// first) or, with SourceType Factory, the reader that InputFactory returns: the game's bridge to its own
// microphone recorder.
//
// Only the copy that this client owns records (on an object with a NetworkView, the view must be mine).
// The voice chat (VoiceChat) runs every enabled recorder once a frame, after Update and the routines.
// Without an input (no microphone, or the factory gives no reader) the recorder has nothing to judge and
// leaves IsTransmitting as it stands; losing its input clears it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/voice/AudioReader.h"
#include "engine/voice/VoiceCodec.h"
#include "engine/voice/VoiceDetector.h"

namespace engine {

class NetClient;
class MicrophoneReader;

enum class InputSourceType { Microphone, Factory };

class Recorder final : public Component {
public:
    Recorder();
    ~Recorder() override;

    // The player lets the recorder send voice to the room.
    bool TransmitEnabled = false;
    // Voice is being sent at this moment (switch on and sound picked up).
    bool IsTransmitting = false;

    InputSourceType SourceType = InputSourceType::Microphone;
    // Called each frame the recorder reads (never stored past it): the reader of the factory input, or null
    // while there is none.
    std::function<AudioReader*()> InputFactory;
    std::string MicrophoneDevice;
    VoiceDetector voiceDetector;

    struct Counts {
        long long framesRead = 0;
        long long framesSent = 0; // handed to the network (which drops them outside a room)
        long long bytesSent = 0;  // voice packets, header included
    };
    const Counts& counts() const { return counts_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // One frame of the voice chat: reads what the input has, judges it and sends the voiced frames.
    void Transmit(NetClient& net);

    static constexpr int kMaxFramesPerStep = 25; // half a second of audio caught up per game frame

private:
    bool Recording() const; // this client's own copy, switch on
    AudioReader* Input();
    void LoseInput();
    void Send(NetClient& net, std::span<const float> mono);

    std::unique_ptr<MicrophoneReader> microphone_;
    double nextMicrophoneTry_ = 0;
    std::unique_ptr<VoiceEncoder> encoder_;
    int encoderRate_ = 0;
    bool hadInput_ = false;
    bool toldNoInput_ = false, toldBadInput_ = false;
    uint16_t sequence_ = 0;
    std::vector<float> frame_, mono_;
    std::vector<uint8_t> opus_, packet_;
    Counts counts_;
};

} // namespace engine
