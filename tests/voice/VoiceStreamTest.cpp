// The jitter buffer of one remote voice: frames in order, reordered, lost, doubled, late, in a burst,
// across the sequence wrap and mixed with garbage, pulled by a mixer in 10 ms steps of a simulated clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "SoundTestSupport.h"
#include "engine/voice/VoiceStream.h"

using namespace engine;
using namespace soundtest;

namespace {

constexpr int kRate = voice::kSampleRate;
constexpr double kFrame = 0.02;
constexpr double kPull = 0.01;
// 50 frames of 20 ms make up the one second that Spoken encodes.
constexpr int kFrames = 50;

// The time is in seconds on the simulated clock. The packet keeps its own sequence number, so
// changing the time alone reorders, delays or loses it.
struct Arrival {
    double at;
    std::vector<uint8_t> packet;
};

// One second of voice as the sender would send it: kFrames packets from `firstSequence` on.
struct Spoken {
    std::vector<float> said = ToneBursts({{0.0, 1.0}}, 1.0, kRate);
    std::vector<std::vector<uint8_t>> packets;
    explicit Spoken(uint16_t firstSequence = 0) {
        VoiceEncoder encoder;
        std::vector<uint8_t> opus;
        for (int i = 0; i < kFrames; ++i) {
            // The frames go through one encoder in speaking order; the cases disturb only the
            // delivery afterwards.
            encoder.Encode(std::span<const float>(said).subspan(size_t(i * voice::kFrameSamples),
                                                                size_t(voice::kFrameSamples)),
                           opus);
            packets.emplace_back();
            // The cast wraps at 16 bits: from 65530 on, packets 0 to 5 carry 65530 to 65535 and
            // packet 6 carries 0.
            WriteVoicePacket(uint16_t(firstSequence + i), opus, packets.back());
        }
    }
    // Packet i sent at i * 20 ms and arriving 30 ms later.
    std::vector<Arrival> OnTime() const {
        std::vector<Arrival> out;
        for (int i = 0; i < kFrames; ++i)
            out.push_back({0.03 + i * kFrame, packets[size_t(i)]});
        return out;
    }
};

// Delivers the arrivals on a simulated clock and pulls 10 ms of audio after each step.
std::vector<float> Play(VoiceStream& stream, Time& clock, std::vector<Arrival> arrivals, double seconds) {
    // A stable sort keeps packets with equal times in the order given, which matters when all 50
    // arrive at once.
    std::stable_sort(arrivals.begin(), arrivals.end(),
                     [](const Arrival& a, const Arrival& b) { return a.at < b.at; });
    // A pull is half a frame, so the stream has to keep the rest of a decoded frame for the next
    // read.
    std::vector<float> heard, pull(size_t(kPull * kRate));
    size_t next = 0;
    for (int step = 0; step < int(seconds / kPull); ++step) {
        // The clock moves first, then the packets due by now are pushed, then audio is read. A
        // packet can thus be heard in the same step in which it arrives.
        clock.unscaledTime += kPull;
        // The clock is a sum of many 0.01 steps and may end up a hair below the intended time; the
        // small tolerance keeps a packet from slipping into the next step.
        while (next < arrivals.size() && arrivals[next].at <= clock.unscaledTime + 1e-9)
            stream.Push(arrivals[next++].packet);
        stream.Read(pull);
        heard.insert(heard.end(), pull.begin(), pull.end());
        EXPECT_LE(stream.queued(), VoiceStream::kMaxQueued + 1) << "the buffer stays small";
    }
    return heard;
}

// Compares loudness in windows of 160 samples, 10 ms each, at lags up to 40 windows or 400 ms. The
// start delay of the buffer therefore does not count against the match.
double EnvelopeMatch(const std::vector<float>& said, const std::vector<float>& heard) {
    std::vector<float> a, b;
    for (size_t at = 0; at + 160 <= said.size(); at += 160)
        a.push_back(float(Rms(std::span(said).subspan(at, 160))));
    for (size_t at = 0; at + 160 <= heard.size(); at += 160)
        b.push_back(float(Rms(std::span(heard).subspan(at, 160))));
    return BestMatch(a, b, 40).correlation;
}

// One way of delivering the same second of voice: deliver turns it into a schedule, and check
// judges the counts after playing.
struct StreamCase {
    const char* name;
    uint16_t firstSequence;
    std::function<std::vector<Arrival>(const Spoken&)> deliver;
    std::function<void(const VoiceStream::Counts&)> check;
    double minEnvelopeMatch; // 0: the sound is not compared (frames were thrown away on purpose)
};

class JitterBuffer : public ::testing::TestWithParam<StreamCase> {};

} // namespace

TEST_P(JitterBuffer, PlaysWhatArrivesInOrderAndConcealsGaps) {
    const StreamCase& c = GetParam();
    const Spoken spoken(c.firstSequence);
    Time clock;
    VoiceStream stream(clock);
    // An on-time schedule ends at 0.03 + 49 * 0.02 = 1.01 s. The remaining 0.59 s must hold the
    // end of the spurt and the 0.3 s of silence measured at the end.
    const std::vector<float> heard = Play(stream, clock, c.deliver(spoken), 1.6);
    const VoiceStream::Counts& n = stream.counts();
    c.check(n);
    // A packet may fall under one outcome at most, so the four counts together cannot exceed what
    // was received.
    EXPECT_LE(n.decoded + n.late + n.duplicate + n.skipped, n.received) << "every frame counted once";
    if (c.minEnvelopeMatch > 0) {
        EXPECT_GE(EnvelopeMatch(spoken.said, heard), c.minEnvelopeMatch);
    }
    // No packet marks the end of the voice; the stream has to stop by itself when nothing more
    // arrives.
    EXPECT_FALSE(stream.playing()) << "the talk spurt ended";
    EXPECT_LT(Rms(std::span(heard).last(size_t(0.3 * kRate))), 1e-3) << "silent after it";
}

INSTANTIATE_TEST_SUITE_P(
    Deliveries, JitterBuffer,
    ::testing::Values(
        StreamCase{"InOrder", 0, [](const Spoken& s) { return s.OnTime(); },
                   [](const VoiceStream::Counts& n) {
                       EXPECT_EQ(n.decoded, kFrames);
                       EXPECT_EQ(n.late, 0);
                       // With no end marker, the stream first takes the end of the voice for a gap
                       // and may conceal up to this many frames.
                       EXPECT_LE(n.concealed, VoiceStream::kMaxConcealed) << "only the tail";
                   },
                   0.95},
        StreamCase{"NeighboursSwapped", 0,
                   [](const Spoken& s) {
                       auto a = s.OnTime();
                       // Swapping the times of each pair makes frame 1 arrive at 30 ms and frame 0
                       // at 50 ms, while both keep their sequence numbers.
                       for (size_t i = 0; i + 1 < a.size(); i += 2)
                           std::swap(a[i].at, a[i + 1].at);
                       return a;
                   },
                   [](const VoiceStream::Counts& n) {
                       EXPECT_EQ(n.decoded, kFrames) << "put back in order";
                       EXPECT_EQ(n.late, 0);
                   },
                   0.95},
        StreamCase{"EveryTenthLost", 0,
                   [](const Spoken& s) {
                       auto a = s.OnTime();
                       // Frames 5, 15, 25, 35 and 45 are moved to a time the clock does not reach,
                       // which makes five single gaps.
                       for (size_t i = 5; i < a.size(); i += 10)
                           a[i].at = 1e9;
                       return a;
                   },
                   [](const VoiceStream::Counts& n) {
                       EXPECT_EQ(n.decoded, kFrames - 5);
                       EXPECT_GE(n.concealed, 5) << "each gap concealed";
                   },
                   0.9},
        StreamCase{"EveryFrameTwice", 0,
                   [](const Spoken& s) {
                       auto a = s.OnTime();
                       const auto again = s.OnTime();
                       // Each copy comes 15 ms after its original and so before the next frame, 20
                       // ms after it. The loop reads a second schedule because appending to the
                       // one being read would invalidate its iterators.
                       for (const Arrival& x : again)
                           a.push_back({x.at + 0.015, x.packet});
                       return a;
                   },
                   [](const VoiceStream::Counts& n) {
                       EXPECT_EQ(n.decoded, kFrames);
                       // A copy may be counted under either heading, so only the sum is fixed: 50.
                       EXPECT_EQ(n.duplicate + n.late, kFrames) << "each copy dropped";
                   },
                   0.95},
        StreamCase{"OneFrameHalfASecondLate", 0,
                   [](const Spoken& s) {
                       auto a = s.OnTime();
                       // Frame 20 moves from 0.43 s to 0.93 s, when playback is far past its
                       // place. It must be dropped rather than played out of order.
                       a[20].at += 0.5;
                       return a;
                   },
                   [](const VoiceStream::Counts& n) {
                       EXPECT_EQ(n.decoded, kFrames - 1);
                       EXPECT_EQ(n.late, 1);
                       EXPECT_GE(n.concealed, 1);
                   },
                   0.9},
        StreamCase{"AllAtOnce", 0,
                   [](const Spoken& s) {
                       auto a = s.OnTime();
                       // A whole second of audio lands at 50 ms, more than the queue may hold, so
                       // frames have to be thrown away.
                       for (Arrival& x : a)
                           x.at = 0.05;
                       return a;
                   },
                   [](const VoiceStream::Counts& n) {
                       EXPECT_GT(n.skipped, 0) << "caught up instead of falling behind";
                       EXPECT_GT(n.decoded, 0);
                   },
                   0},
        StreamCase{"AcrossTheSequenceWrap", 65530, [](const Spoken& s) { return s.OnTime(); },
                   [](const VoiceStream::Counts& n) {
                       // Compared as plain numbers, 0 after 65535 would look very old and the rest
                       // of the voice would count as late.
                       EXPECT_EQ(n.decoded, kFrames);
                       EXPECT_EQ(n.late + n.skipped, 0);
                   },
                   0.95},
        StreamCase{"GarbageBetween", 0,
                   [](const Spoken& s) {
                       auto a = s.OnTime();
                       for (int i = 0; i < kFrames; i += 3)
                           a.push_back({0.031 + i * kFrame, std::vector<uint8_t>(size_t(i % 3), 0xaa)});
                       return a;
                   },
                   [](const VoiceStream::Counts& n) {
                       // Refused packets must not take a place in the sequence, so all real frames
                       // still play.
                       EXPECT_EQ(n.decoded, kFrames);
                       EXPECT_GT(n.malformed, 0);
                   },
                   0.95}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JitterBufferStart, WaitsForAFewFramesOrAShortDelay) {
    const Spoken spoken;
    Time clock;
    VoiceStream stream(clock);
    std::vector<float> pull(160);
    stream.Push(spoken.packets[0]);
    stream.Read(pull);
    EXPECT_FALSE(stream.playing()) << "one frame is not enough to start";
    // Seven pulls of 10 ms pass without another packet, so the start delay must run out within 70
    // ms.
    for (int i = 0; i < 7; ++i) {
        clock.unscaledTime += kPull;
        stream.Read(pull);
    }
    EXPECT_TRUE(stream.playing()) << "but after the start delay it plays";
    EXPECT_EQ(stream.counts().decoded, 1);

    // This clock is not advanced, so only the number of waiting frames can start the playback.
    Time clock2;
    VoiceStream quick(clock2);
    for (int i = 0; i < VoiceStream::kStartFrames; ++i)
        quick.Push(spoken.packets[size_t(i)]);
    quick.Read(pull);
    EXPECT_TRUE(quick.playing()) << "enough frames start it at once";
}

TEST(JitterBufferStart, TwoTalkSpurtsWithSilenceBetween) {
    const Spoken spoken;
    std::vector<Arrival> arrivals;
    // The first spurt arrives from 0.03 to 0.41 s.
    for (int i = 0; i < 20; ++i)
        arrivals.push_back({0.03 + i * kFrame, spoken.packets[size_t(i)]});
    // The second spurt arrives from 1.43 to 1.81 s. Its numbers follow on directly, so the pause
    // must be taken neither for lost frames nor for lateness.
    for (int i = 20; i < 40; ++i) // the sender was quiet for a second; numbering goes on
        arrivals.push_back({1.03 + i * kFrame, spoken.packets[size_t(i)]});
    Time clock;
    VoiceStream stream(clock);
    const std::vector<float> heard = Play(stream, clock, arrivals, 2.2);
    EXPECT_EQ(stream.counts().decoded, 40);
    EXPECT_EQ(stream.counts().late, 0);
    // The window from 0.7 to 1.3 s begins about 0.3 s after the last packet of the first spurt,
    // which leaves time for its tail, and ends before the second arrives.
    const auto between = std::span(heard).subspan(size_t(0.7 * kRate), size_t(0.6 * kRate));
    EXPECT_LT(Rms(between), 1e-3) << "silence between the spurts";
    // From 1.5 to 1.7 s the second spurt is under way and must be audible.
    EXPECT_GT(Rms(std::span(heard).subspan(size_t(1.5 * kRate), size_t(0.2 * kRate))), 0.05);
}
