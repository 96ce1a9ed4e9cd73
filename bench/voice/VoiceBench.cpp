// Voice chat figures:
//   BM_EncodeDecodeSecondOfSpeech  Opus encoder + decoder time for one second of speech (one speaker);
//   BM_BitsPerSecondPerSpeaker     what one talking player sends: Opus data and frame header, and the
//                                  relay message it travels in (UDP, IP and ENet headers not counted);
//   BM_MouthToEarOverEnet          two client worlds and the relay on 127.0.0.1, stepped at 60 frames a
//                                  second on the real clock: time from a sound reaching the sender's
//                                  microphone reader to its playing in the listener's mix (capture framing,
//                                  game frames, network, jitter buffer). A sound card adds its own buffer
//                                  (the SDL output queues about 11 ms at 48 kHz).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

#include "engine/audio/AudioDevices.h"
#include "engine/core/Engine.h"
#include "engine/media/Media.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/net/relay/EnetRelayServer.h"
#include "engine/net/wire/WireCodec.h"
#include "engine/voice/Recorder.h"
#include "engine/voice/Speaker.h"
#include "engine/voice/VoiceChat.h"

using namespace engine;

namespace {

// Sets the rate of the synthetic speech, of the scripted microphone and of the listener's null
// output alike, so a sample index on either side turns into seconds by the same division.
constexpr int kRate = voice::kSampleRate;

// Voice-like sound: a 180 Hz buzz with harmonics, its loudness moving like syllables.
std::vector<float> Speech(double seconds) {
    std::vector<float> out(size_t(seconds * kRate));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kRate;
        // The loudness swings between 0 and 1 four times a second but starts at 0.5, not 0. With
        // the harmonic phases below, the first sample is about 0.2 * 0.5 * 1.29 = 0.13, so a burst
        // is loud from its very first sample and its onset can be found.
        const double syllables = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * 4 * t);
        double v = 0;
        for (int h = 1; h <= 6; ++h)
            v += std::sin(2 * std::numbers::pi * 180 * h * t + h * 0.7) / h;
        // The six harmonics add up to at most 1 + 1/2 + ... + 1/6 = 2.45, so samples stay within
        // 0.49 and do not clip.
        out[i] = float(0.2 * syllables * v);
    }
    return out;
}

void BM_EncodeDecodeSecondOfSpeech(benchmark::State& state) {
    const std::vector<float> speech = Speech(1.0);
    // Encoder and decoder live outside the timed loop: their setup is not measured, and their
    // state runs on from one iteration to the next.
    VoiceEncoder encoder;
    VoiceDecoder decoder;
    std::vector<uint8_t> opus;
    std::vector<float> pcm;
    for (auto _ : state) {
        // Takes whole frames; a tail shorter than a frame is left out.
        for (size_t at = 0; at + voice::kFrameSamples <= speech.size(); at += voice::kFrameSamples) {
            encoder.Encode(std::span(speech).subspan(at, voice::kFrameSamples), opus);
            decoder.Decode(opus, pcm);
        }
        benchmark::DoNotOptimize(pcm.data());
    }
    state.SetLabel("time per iteration = CPU per second of speech");
}
BENCHMARK(BM_EncodeDecodeSecondOfSpeech)->Unit(benchmark::kMillisecond);

void BM_BitsPerSecondPerSpeaker(benchmark::State& state) {
    const std::vector<float> speech = Speech(10.0);
    long long voiceBytes = 0, wireBytes = 0, frames = 0;
    for (auto _ : state) {
        VoiceEncoder encoder;
        std::vector<uint8_t> opus, packet;
        // The totals start over with each iteration, so the counters computed after the loop
        // describe one pass.
        voiceBytes = wireBytes = frames = 0;
        uint16_t sequence = 0;
        for (size_t at = 0; at + voice::kFrameSamples <= speech.size(); at += voice::kFrameSamples) {
            encoder.Encode(std::span(speech).subspan(at, voice::kFrameSamples), opus);
            WriteVoicePacket(sequence++, opus, packet);
            voiceBytes += (long long)packet.size();
            // The relay message wraps the whole voice packet, so relay_message_bps already
            // contains voice_bps; the two are not to be added.
            wireBytes += (long long)MakePacket(WireVoice{.sender = 1, .frame = packet})->size();
            ++frames;
        }
    }
    // Duration comes from the frames encoded rather than from the 10 seconds asked for, so a
    // dropped tail does not skew the rates.
    const double seconds = double(frames) * voice::kFrameSamples / kRate;
    state.counters["voice_bps"] = double(voiceBytes) * 8 / seconds;
    state.counters["relay_message_bps"] = double(wireBytes) * 8 / seconds;
    state.counters["frame_bytes"] = double(voiceBytes) / double(frames);
}
BENCHMARK(BM_BitsPerSecondPerSpeaker)->Unit(benchmark::kMillisecond)->Iterations(1);

// The sender's microphone: the script arrives at the pace of the world's clock, read in whole frames.
class Mouth final : public AudioReader {
public:
    explicit Mouth(const World& world) : world_(world) {}
    // Restarts the script from its first sample at the world's current time; start() plus an
    // offset into the script is then the moment that sample is spoken.
    void Say(std::vector<float> s) {
        script_ = std::move(s);
        start_ = world_.time.unscaledTime;
        read_ = 0;
        speaking_ = true;
    }
    double start() const { return start_; }
    bool Read(std::span<float> buffer) override {
        if (!speaking_)
            return false;
        // Samples spoken so far. A read gets a full buffer or nothing: at 16000 Hz, 0.05 s after
        // Say makes 800 due, so with 640 already read a request for 320 has to wait until 960 are
        // due.
        const long long due = (long long)((world_.time.unscaledTime - start_) * kRate);
        if (due - read_ < (long long)buffer.size())
            return false;
        for (float& v : buffer) {
            // Past the end of the script the microphone goes on delivering silence at the same
            // pace.
            v = read_ < (long long)script_.size() ? script_[size_t(read_)] : 0.0f;
            ++read_;
        }
        return true;
    }
    // Nothing to release: the mouth is a member of its world's MouthSlot, and the factory hands
    // out a plain pointer to it.
    void Dispose() override {}
    int SamplingRate() const override { return kRate; }
    int Channels() const override { return 1; }
    const char* Error() const override { return nullptr; }

private:
    const World& world_;
    std::vector<float> script_;
    double start_ = 0;
    long long read_ = 0;
    // Stays false in world b, where Say is not called, so b's mouth delivers no samples.
    bool speaking_ = false;
};

// Keeps the mouth as a service of its world, so the recorder's factory and the benchmark reach the
// same object.
struct MouthSlot final : WorldService {
    explicit MouthSlot(World& w) : mouth(w) {}
    Mouth mouth;
};

std::shared_ptr<Content> TalkerContent() {
    auto content = std::make_shared<Content>();
    content->AddTemplate("Talker", [](World& w) -> GameObject& {
        GameObject& o = w.CreateObject("Talker");
        o.AddComponent<NetworkView>();
        Recorder& r = o.AddComponent<Recorder>();
        r.TransmitEnabled = true;
        r.SourceType = InputSourceType::Factory;
        // The factory is stored in the recorder and can outlive this call, so it holds the world's
        // address by value.
        World* world = &w;
        r.InputFactory = [world]() -> AudioReader* { return &world->Service<MouthSlot>().mouth; };
        o.AddComponent<AudioSource>();
        o.AddComponent<Speaker>();
        return o;
    });
    return content;
}

// Bursts of `length` seconds every `period` seconds, after a lead-in of silence.
std::vector<float> Bursts(int count, double period, double length, double lead, std::vector<double>& onsets) {
    const std::vector<float> speech = Speech(length);
    // The last burst has to fit: a length greater than period would write past the end. With lead
    // 0.2, ten periods of 0.8 and length 0.4 the buffer lasts 8.2 s, the onsets are 0.2, 1.0 ...
    // 7.4, and the last burst ends at 7.8.
    std::vector<float> out(size_t((lead + count * period) * kRate), 0.0f);
    for (int k = 0; k < count; ++k) {
        const double at = lead + k * period;
        onsets.push_back(at);
        std::copy(speech.begin(), speech.end(), out.begin() + long(at * kRate));
    }
    return out;
}

void BM_MouthToEarOverEnet(benchmark::State& state) {
    EnetRelayServer server;
    server.core().log.SetEcho(false);
    // Port 0 lets the system pick a free port; the clients ask server.port() for it.
    if (!server.Start({.port = 0, .bindAddress = "127.0.0.1"})) {
        state.SkipWithError("relay did not start");
        return;
    }
    std::atomic<bool> stop{false};
    std::thread relay([&] { server.Run(stop); });
    std::vector<double> latencies;
    long long sentBytes = 0, sentFrames = 0;
    for (auto _ : state) {
        auto content = TalkerContent();
        World a(WorldOptions{.content = content, .name = "a", .echoLog = false});
        World b(WorldOptions{.content = content, .name = "b", .echoLog = false});
        for (World* w : {&a, &b}) {
            w->Service<AudioDevices>().Configure(
                {.output = "null", .recordOutput = true, .outputFrequency = kRate});
            auto& net = w->Service<NetClient>();
            net.settings = NetSettings{.host = "127.0.0.1", .port = server.port()};
            net.ConnectUsingSettings();
        }
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        // Sleeps until a sixtieth of a second after the last step, then steps by the time that
        // really passed, so a late wake-up does not slow the worlds' clocks. Both get the same dt
        // because a speaking time read on a's clock is later compared with a playing time on b's.
        auto frame = [&] {
            std::this_thread::sleep_until(last + std::chrono::microseconds(16667));
            const auto now = Clock::now();
            const float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            a.Step(dt);
            b.Step(dt);
        };
        // Limits the wait by steps, not by the clock: 5 seconds is 300 frames. The condition is
        // tested once more at the end, so success on the last frame counts.
        auto until = [&](auto done, double seconds) {
            for (int i = 0; i < int(seconds * 60) && !done(); ++i)
                frame();
            return done();
        };
        NetClient& na = a.Service<NetClient>();
        NetClient& nb = b.Service<NetClient>();
        until([&] { return na.isConnected() && nb.isConnected(); }, 5);
        na.CreateRoom("bench", {.maxPlayers = 6});
        // The room has to exist before b joins it by name.
        until([&] { return na.inRoom(); }, 5);
        nb.JoinRoom("bench");
        until([&] { return nb.inRoom(); }, 5);
        na.Instantiate("Talker", {}, {});
        nb.Instantiate("Talker", {}, {});
        // b must hold two speakers, its own talker's and the one on its copy of a's talker, before
        // anything said can be heard there.
        if (!until([&] { return b.FindObjectsOfType<Speaker>().size() == 2; }, 5)) {
            state.SkipWithError("the talkers did not meet");
            // Leaves by break, not return: the relay thread still has to be stopped and joined
            // below, since destroying a joinable std::thread terminates the program.
            break;
        }

        std::vector<double> onsets;
        const std::vector<float> script = Bursts(10, 0.8, 0.4, 0.2, onsets);
        Mouth& mouth = a.Service<MouthSlot>().mouth;
        mouth.Say(script);
        // Where b's output timeline stands on the shared clock: frame f plays at time t0 + f / rate.
        AudioDevices& ears = b.Service<AudioDevices>();
        const double t0 = b.time.unscaledTime - double(ears.renderedFrames()) / kRate;
        // The condition is never met, so this simply runs the worlds for the script's 8.2 s and
        // another 0.5 s in which the last burst can arrive.
        until([] { return false; }, double(script.size()) / kRate + 0.5);

        const std::vector<float>& played = ears.playedOutput(); // stereo
        for (const double onset : onsets) {
            const double said = mouth.start() + onset;
            // The search starts at the moment of speaking. It relies on the 0.4 s pause between
            // bursts: if the previous burst were still playing here, the latency would come out as
            // zero.
            size_t f = size_t(std::max(0.0, (said - t0) * kRate));
            while (f * 2 < played.size() && std::abs(played[f * 2]) < 0.02f)
                ++f;
            // A burst not heard before the recording ends adds no latency, so the onsets counter
            // can be lower than ten.
            if (f * 2 < played.size())
                latencies.push_back(t0 + double(f) / kRate - said);
        }
        for (Recorder* r : a.FindObjectsOfType<Recorder>())
            sentBytes += r->counts().bytesSent, sentFrames += r->counts().framesSent;
    }
    // The thread uses server and stop by reference, so it is joined before either goes out of
    // scope.
    stop = true;
    relay.join();
    if (latencies.empty())
        return;
    std::sort(latencies.begin(), latencies.end());
    double sum = 0;
    for (double l : latencies)
        sum += l;
    state.counters["latency_mean_ms"] = 1000 * sum / double(latencies.size());
    // With an even count this is the upper of the two middle values: the sixth of ten.
    state.counters["latency_median_ms"] = 1000 * latencies[latencies.size() / 2];
    state.counters["latency_max_ms"] = 1000 * latencies.back();
    state.counters["onsets"] = double(latencies.size());
    // Counts each sent frame as 20 ms, so the pauses between bursts do not lower the rate.
    state.counters["sent_bps_while_transmitting"] = double(sentBytes) * 8 / (double(sentFrames) * 0.02);
}
// Wall time is reported because the loop spends much of its time asleep, which CPU time would not
// show.
BENCHMARK(BM_MouthToEarOverEnet)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
