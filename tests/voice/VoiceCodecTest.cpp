// Voice frames: the packet header, the Opus coding at voice rates and its bit rate.
#include <gtest/gtest.h>

#include "SoundTestSupport.h"
#include "engine/voice/VoiceCodec.h"

using namespace engine;
using namespace soundtest;

namespace {

constexpr int kRate = voice::kSampleRate;

// Encodes and decodes a whole signal frame by frame; returns the decoded signal and the packet bytes.
std::vector<float> RoundTrip(const std::vector<float>& said, int frequency, long long* bytes = nullptr) {
    // One encoder and one decoder serve the whole signal, because Opus carries state from frame to
    // frame.
    VoiceEncoder encoder(frequency);
    VoiceDecoder decoder;
    std::vector<float> heard, pcm;
    std::vector<uint8_t> opus, packet;
    uint16_t sequence = 0;
    // The input frame follows the encoder's rate, while the decoder returns kFrameSamples whatever
    // that rate was: at 8000 Hz, 160 samples go in for each 20 ms.
    const size_t frame = size_t(encoder.frameSamples());
    // Only whole frames are coded; a remainder at the end of the signal is dropped.
    for (size_t at = 0; at + frame <= said.size(); at += frame) {
        EXPECT_TRUE(encoder.Encode(std::span<const float>(said).subspan(at, frame), opus));
        WriteVoicePacket(sequence++, opus, packet);
        // The size of the whole packet is added, so the bit rate worked out from it includes the
        // header.
        if (bytes)
            *bytes += (long long)packet.size();
        const auto read = ReadVoicePacket(packet);
        EXPECT_TRUE(read.has_value());
        EXPECT_TRUE(decoder.Decode(read->opus, pcm));
        EXPECT_EQ(pcm.size(), size_t(voice::kFrameSamples));
        heard.insert(heard.end(), pcm.begin(), pcm.end());
    }
    return heard;
}

} // namespace

TEST(VoicePacket, SequenceAndDataSurviveTheHeader) {
    const std::vector<uint8_t> opus = {9, 8, 7, 6, 5};
    // The values cover both ends of the 16-bit range and the step from 255 to 256, where the
    // number first needs its second byte.
    for (const uint16_t sequence : {0, 1, 255, 256, 4660, 65535}) {
        std::vector<uint8_t> packet;
        WriteVoicePacket(sequence, opus, packet);
        EXPECT_EQ(packet.size(), opus.size() + voice::kHeaderBytes);
        const auto read = ReadVoicePacket(packet);
        ASSERT_TRUE(read) << sequence;
        EXPECT_EQ(read->sequence, sequence);
        EXPECT_EQ(std::vector<uint8_t>(read->opus.begin(), read->opus.end()), opus);
    }
}

TEST(VoicePacket, MalformedPacketsAreRefused) {
    // Three packets are too short, and the last is one byte over the largest size allowed.
    const std::vector<std::vector<uint8_t>> bad = {
        {}, {1}, {1, 2}, std::vector<uint8_t>(size_t(voice::kMaxPacketBytes) + 1, 7)};
    for (const auto& packet : bad)
        EXPECT_FALSE(ReadVoicePacket(packet)) << packet.size() << " bytes";
}

TEST(VoiceCoding, SpeechComesBackAtALowBitRate) {
    const std::vector<float> said = ToneBursts({{0.0, 2.0}}, 2.0, kRate);
    long long bytes = 0;
    const std::vector<float> heard = RoundTrip(said, kRate, &bytes);
    // The signal lasts 2 s. At 50 packets a second the limits below mean 60 bytes per packet at
    // most and 20 at least.
    const double bitsPerSecond = double(bytes) * 8 / 2.0;
    EXPECT_LE(bitsPerSecond, 24000) << "header included";
    EXPECT_GE(bitsPerSecond, 8000) << "a rate that low would not be speech";
    // The codec delays its output a little; compare at the best lag.
    const Match waveform = BestMatch(std::span(said).first(kRate), heard, kRate / 50);
    EXPECT_GT(waveform.correlation, 0.8) << "lag " << waveform.lag;
    EXPECT_NEAR(Rms(heard), Rms(said), 0.15 * Rms(said));
}

TEST(VoiceCoding, OtherOpusRatesDecodeAtTheVoiceRate) {
    for (const int frequency : {8000, 24000, 48000}) {
        const std::vector<float> heard = RoundTrip(Tone(440, 1.0, frequency, 0.5f), frequency);
        // One second is 50 frames at each of these rates, so exactly one second at the voice rate
        // must come out.
        ASSERT_EQ(heard.size(), size_t(kRate)) << frequency;
        // The first tenth of a second is left out while the codec settles. In the remaining 0.9 s
        // a 440 Hz tone crosses zero 2 * 440 * 0.9 = 792 times; decoding at a wrong rate would
        // move that far beyond the tolerance of 8.
        const auto settled = std::span<const float>(heard).subspan(kRate / 10);
        EXPECT_NEAR(ZeroCrossings(settled), 2 * 440 * 0.9, 8) << frequency << " Hz keeps the pitch";
    }
}

TEST(VoiceCoding, RatesOpusCannotCodeAreRefused) {
    VoiceEncoder encoder(44100);
    EXPECT_FALSE(encoder.ok());
    std::vector<uint8_t> out;
    // 882 samples are 20 ms at 44100 Hz, so the refusal is due to the rate and not to the length
    // of the frame.
    EXPECT_FALSE(encoder.Encode(std::vector<float>(882), out));
    VoiceEncoder right(kRate);
    EXPECT_FALSE(right.Encode(std::vector<float>(100), out)) << "a frame of the wrong size";
}

TEST(VoiceCoding, GarbageAndGapsDecodeToAWholeFrame) {
    VoiceDecoder decoder;
    std::vector<float> pcm;
    // The result is left unchecked on purpose: whether these bytes decode does not matter, only
    // that a whole frame comes out and playback keeps its pace.
    decoder.Decode(std::vector<uint8_t>{0xff, 0xff, 0xff, 0xff, 0x00, 0x13}, pcm);
    EXPECT_EQ(pcm.size(), size_t(voice::kFrameSamples));
    // Empty data stands for a lost packet and must still fill a frame.
    EXPECT_TRUE(decoder.Decode({}, pcm)) << "concealment";
    EXPECT_EQ(pcm.size(), size_t(voice::kFrameSamples));
}
