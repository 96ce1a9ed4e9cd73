/*
 * Packs Opus data behind a sequence header and unpacks it again, and converts between samples and
 * Opus data. Encoder and decoder each own one Opus state that carries over from frame to frame, so
 * every voice needs its own object and its frames in order. When Opus cannot create the state, the
 * pointer stays null: encoding then refuses each frame, while decoding yields silence.
 */
#include "engine/voice/VoiceCodec.h"

#include <opus.h>

namespace engine {

void WriteVoicePacket(uint16_t sequence, std::span<const uint8_t> opus, std::vector<uint8_t>& out) {
    out.resize(voice::kHeaderBytes + opus.size());
    // High byte first: sequence 258 goes out as 1, 2.
    out[0] = uint8_t(sequence >> 8);
    out[1] = uint8_t(sequence & 0xff);
    std::copy(opus.begin(), opus.end(), out.begin() + voice::kHeaderBytes);
}

std::optional<VoicePacket> ReadVoicePacket(std::span<const uint8_t> packet) {
    // A bare header is refused as well, because the decoder takes empty data to mean a lost frame.
    if (packet.size() <= size_t(voice::kHeaderBytes) || packet.size() > size_t(voice::kMaxPacketBytes))
        return std::nullopt;
    // The data is a view into the caller's packet, so it must be copied to outlive it.
    return VoicePacket{uint16_t(packet[0] << 8 | packet[1]), packet.subspan(voice::kHeaderBytes)};
}

bool VoiceEncoder::Supports(int frequency) {
    return frequency == 8000 || frequency == 12000 || frequency == 16000 || frequency == 24000 ||
           frequency == 48000;
}

VoiceEncoder::VoiceEncoder(int frequency) : frequency_(frequency) {
    if (!Supports(frequency))
        return;
    int error = 0;
    encoder_ = opus_encoder_create(frequency, 1, OPUS_APPLICATION_VOIP, &error);
    if (error != OPUS_OK) {
        encoder_ = nullptr;
        return;
    }
    opus_encoder_ctl(encoder_, OPUS_SET_BITRATE(voice::kBitrate));
    opus_encoder_ctl(encoder_, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
    opus_encoder_ctl(encoder_, OPUS_SET_COMPLEXITY(5));
}

VoiceEncoder::~VoiceEncoder() {
    if (encoder_)
        opus_encoder_destroy(encoder_);
}

bool VoiceEncoder::Encode(std::span<const float> frame, std::vector<uint8_t>& out) {
    // Opus is given only a pointer and the expected count, so a shorter span would be read past
    // its end.
    if (!encoder_ || int(frame.size()) != frameSamples())
        return false;
    out.resize(voice::kMaxPacketBytes);
    const opus_int32 bytes =
        opus_encode_float(encoder_, frame.data(), frameSamples(), out.data(), opus_int32(out.size()));
    if (bytes < 0) {
        out.clear();
        return false;
    }
    out.resize(size_t(bytes));
    return true;
}

VoiceDecoder::VoiceDecoder() {
    int error = 0;
    decoder_ = opus_decoder_create(voice::kSampleRate, 1, &error);
    if (error != OPUS_OK)
        decoder_ = nullptr;
}

VoiceDecoder::~VoiceDecoder() {
    if (decoder_)
        opus_decoder_destroy(decoder_);
}

bool VoiceDecoder::Decode(std::span<const uint8_t> opus, std::vector<float>& out) {
    out.resize(voice::kFrameSamples);
    if (!decoder_) {
        std::fill(out.begin(), out.end(), 0.0f);
        return false;
    }
    const bool conceal = opus.empty();
    int got = opus_decode_float(decoder_, conceal ? nullptr : opus.data(), opus_int32(opus.size()),
                                out.data(), voice::kFrameSamples, 0);
    bool ok = true;
    // Undecodable data still takes up its turn: a second call without data conceals the frame, and
    // the result stays false so the caller can count it.
    if (got < 0 && !conceal) {
        ok = false;
        got = opus_decode_float(decoder_, nullptr, 0, out.data(), voice::kFrameSamples, 0);
    }
    // A negative error code becomes size zero, which the next step turns into one frame of
    // silence, so the caller always gets samples to play.
    out.resize(size_t(std::max(got, 0)));
    if (out.empty())
        out.assign(voice::kFrameSamples, 0.0f);
    return ok;
}

} // namespace engine
