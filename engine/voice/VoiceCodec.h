#pragma once
// How voice travels: 20 ms frames of mono speech, Opus-coded for voice at a low bit rate, each sent as one
// voice packet of a two-byte sequence number (big-endian, wrapping) followed by the Opus data.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct OpusEncoder;
struct OpusDecoder;

namespace engine {

namespace voice {
inline constexpr int kSampleRate = 16000;              // what speakers decode and play at
inline constexpr int kFrameSamples = kSampleRate / 50; // 320
inline constexpr int kBitrate = 16000;                 // bits per second of Opus data
inline constexpr int kHeaderBytes = 2;
inline constexpr int kMaxPacketBytes = 400;
} // namespace voice

struct VoicePacket {
    uint16_t sequence = 0;
    std::span<const uint8_t> opus;
};
void WriteVoicePacket(uint16_t sequence, std::span<const uint8_t> opus, std::vector<uint8_t>& out);
// Empty when the packet is too short to hold a header and some Opus data.
std::optional<VoicePacket> ReadVoicePacket(std::span<const uint8_t> packet);

class VoiceEncoder {
public:
    // frequency: one of Opus's rates (8000, 12000, 16000, 24000, 48000); frames are frequency / 50 samples.
    explicit VoiceEncoder(int frequency = voice::kSampleRate);
    ~VoiceEncoder();
    VoiceEncoder(const VoiceEncoder&) = delete;
    VoiceEncoder& operator=(const VoiceEncoder&) = delete;
    static bool Supports(int frequency);
    bool ok() const { return encoder_ != nullptr; }
    int frameSamples() const { return frequency_ / 50; }
    // Encodes one frame (frameSamples() samples) into out; false when Opus refuses.
    bool Encode(std::span<const float> frame, std::vector<uint8_t>& out);

private:
    OpusEncoder* encoder_ = nullptr;
    int frequency_;
};

class VoiceDecoder {
public:
    VoiceDecoder();
    ~VoiceDecoder();
    VoiceDecoder(const VoiceDecoder&) = delete;
    VoiceDecoder& operator=(const VoiceDecoder&) = delete;
    // One frame at voice::kSampleRate into out (resized to the samples decoded); empty opus data conceals a
    // lost frame from what came before. False for data Opus cannot decode (out is then a concealed frame).
    bool Decode(std::span<const uint8_t> opus, std::vector<float>& out);

private:
    OpusDecoder* decoder_ = nullptr;
};

} // namespace engine
