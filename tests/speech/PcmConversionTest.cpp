// Float samples to the 16-bit little-endian PCM the speech engine takes.

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "game/voice/kavrin/SpeechRecognizer.h"

namespace {

using Kavrin::SpeechRecognizer;

// The sample nearest `from` whose single-precision product with 32767 is exactly `product`.
float SampleWithProduct(float from, float product) {
    // Steps outward one representable float at a time in both directions, since dividing by 32767
    // is rounded and may miss the wanted product by a few steps.
    float up = from, down = from;
    for (int step = 0; step < 1000; ++step) {
        if (up * 32767.0f == product)
            return up;
        if (down * 32767.0f == product)
            return down;
        up = std::nextafter(up, 2.0f);
        down = std::nextafter(down, -2.0f);
    }
    // NaN marks a failed search; callers check it with isnan because NaN equals nothing, itself
    // included.
    return std::numeric_limits<float>::quiet_NaN();
}

// The expected 16-bit value, low byte first: -1.0f gives -32767, which is 0x8001, so low is 0x01
// and high 0x80.
struct Case {
    float sample;
    unsigned char low, high;
};

TEST(PcmConversion, SamplesGiveTheTableBytes) {
    const std::vector<Case> cases = {
        {1.0f, 0xFF, 0x7F},     {-1.0f, 0x01, 0x80}, {0.5f, 0x00, 0x40},
        {-0.5f, 0x00, 0xC0},    {0.25f, 0x00, 0x20}, {0.0f, 0x00, 0x00},
        {1.00001f, 0xFF, 0x7F}, {-0.0f, 0x00, 0x00}, {1.0f / 32767.0f, 0x01, 0x00},
    };
    for (const auto& c : cases) {
        const float sample = c.sample;
        const auto pcm = SpeechRecognizer::ToPcm(std::span<const float>(&sample, 1));
        // Must be an ASSERT, as the next lines index both bytes.
        ASSERT_EQ(pcm.size(), 2u);
        EXPECT_EQ(pcm[0], c.low) << "sample " << c.sample;
        EXPECT_EQ(pcm[1], c.high) << "sample " << c.sample;
    }
}

// The 2.5 case tells ties-to-even from rounding away from zero, which would give 3; the 3.5 case
// tells it from truncation, which would also give 3.
TEST(PcmConversion, HalfwayProductsGoToTheEvenNeighbour) {
    EXPECT_EQ(SpeechRecognizer::ConvertSample(0.5f), 16384);   // 16383.5
    EXPECT_EQ(SpeechRecognizer::ConvertSample(-0.5f), -16384); // -16383.5
    const float twoAndHalf = SampleWithProduct(2.5f / 32767.0f, 2.5f);
    ASSERT_FALSE(std::isnan(twoAndHalf));
    EXPECT_EQ(SpeechRecognizer::ConvertSample(twoAndHalf), 2);
    const float threeAndHalf = SampleWithProduct(3.5f / 32767.0f, 3.5f);
    ASSERT_FALSE(std::isnan(threeAndHalf));
    EXPECT_EQ(SpeechRecognizer::ConvertSample(threeAndHalf), 4);
}

// The limits are uneven because ties go to even: -32768.5 becomes -32768, which still fits in 16
// bits, while 32767.5 becomes 32768, which does not.
TEST(PcmConversion, EdgesOfTheRange) {
    const float lowest = SampleWithProduct(-32768.5f / 32767.0f, -32768.5f);
    ASSERT_FALSE(std::isnan(lowest)) << "no float sample gives the product -32768.5";
    const auto pcm = SpeechRecognizer::ToPcm(std::span<const float>(&lowest, 1));
    EXPECT_EQ(pcm, (std::vector<std::uint8_t>{0x00, 0x80}));

    const float highest = SampleWithProduct(32767.5f / 32767.0f, 32767.5f);
    ASSERT_FALSE(std::isnan(highest)) << "no float sample gives the product 32767.5";
    EXPECT_THROW(SpeechRecognizer::ConvertSample(highest), std::overflow_error);

    // 1.0001f gives about 32770.3, past the limit, whereas 1.00001f in the table above gives about
    // 32767.3 and still rounds to 32767. NaN needs its own attention in a range check, since every
    // ordered comparison with it is false.
    for (float bad : {1.0001f, -1.0001f, 2.0f, std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
        EXPECT_THROW(SpeechRecognizer::ConvertSample(bad), std::overflow_error) << "sample " << bad;
}

TEST(PcmConversion, BufferKeepsTheOrderAndAnOverflowStopsTheChunk) {
    const std::vector<float> samples = {0.0f, 1.0f, -1.0f, 0.25f};
    EXPECT_EQ(SpeechRecognizer::ToPcm(samples),
              (std::vector<std::uint8_t>{0x00, 0x00, 0xFF, 0x7F, 0x01, 0x80, 0x00, 0x20}));
    EXPECT_TRUE(SpeechRecognizer::ToPcm(std::span<const float>()).empty());
    // The third sample gives 49150.5, so the whole call throws and the two good samples before it
    // are not returned.
    const std::vector<float> broken = {0.0f, 0.5f, 1.5f, 0.0f};
    EXPECT_THROW(SpeechRecognizer::ToPcm(broken), std::overflow_error);
}

} // namespace
