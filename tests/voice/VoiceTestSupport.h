#pragma once
// Pieces of the voice chat tests: a scripted voice that a recorder reads as the game's bridge would, a
// networked "Talker" (recorder, audio source and speaker, like the avatar) and measures of what was heard.

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <vector>

#include "SoundTestSupport.h"
#include "engine/audio/AudioDevices.h"
#include "engine/core/Engine.h"
#include "engine/media/Media.h"
#include "engine/net/HubHarness.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/voice/Recorder.h"
#include "engine/voice/Speaker.h"
#include "engine/voice/VoiceChat.h"

namespace voicetest {

using namespace engine;

constexpr int kRate = voice::kSampleRate;

// A recorded voice that "arrives" at the pace of the world's clock from Start on, and is read in whole
// buffers like the game's bridge answers the recorder. Silence before Start and after the script.
class ScriptedVoice final : public AudioReader {
public:
    explicit ScriptedVoice(const World& world, int frequency = kRate)
        : world_(world), frequency_(frequency) {}
    void Say(std::vector<float> samples) {
        script_ = std::move(samples);
        start_ = world_.time.unscaledTime;
        consumed_ = 0;
        started_ = true;
    }
    bool Read(std::span<float> buffer) override {
        if (!started_)
            return false;
        const long long due = (long long)((world_.time.unscaledTime - start_) * frequency_ + 1e-6);
        if (due - consumed_ < (long long)buffer.size())
            return false;
        for (float& v : buffer) {
            v = consumed_ < (long long)script_.size() ? script_[size_t(consumed_)] : 0.0f;
            ++consumed_;
        }
        ++reads;
        return true;
    }
    void Dispose() override {}
    int SamplingRate() const override { return frequency_; }
    int Channels() const override { return 1; }
    const char* Error() const override { return nullptr; }
    double start() const { return start_; }
    int reads = 0;

private:
    const World& world_;
    int frequency_;
    std::vector<float> script_;
    double start_ = 0;
    long long consumed_ = 0;
    bool started_ = false;
};

// Each world's scripted voice, which the Talker's recorder reads through its factory.
struct VoiceInput final : WorldService {
    explicit VoiceInput(World& world) : voice(world) {}
    ScriptedVoice voice;
};

// The avatar's voice parts: a networked object whose owner's recorder sends and whose copies play.
inline std::shared_ptr<Content> TalkerContent() {
    auto content = std::make_shared<Content>();
    content->AddTemplate("Talker", [](World& w) -> GameObject& {
        GameObject& o = w.CreateObject("Talker");
        o.AddComponent<NetworkView>();
        Recorder& recorder = o.AddComponent<Recorder>();
        recorder.TransmitEnabled = true;
        recorder.SourceType = InputSourceType::Factory;
        World* world = &w;
        recorder.InputFactory = [world]() -> AudioReader* { return &world->Service<VoiceInput>().voice; };
        o.AddComponent<AudioSource>();
        o.AddComponent<Speaker>();
        return o;
    });
    return content;
}

// The null output at the voice's own rate, kept, so what was heard compares sample for sample.
inline void ListenAt16k(World& w) {
    w.Service<AudioDevices>().Configure({.output = "null", .recordOutput = true, .outputFrequency = kRate});
}

inline std::vector<float> Heard(World& w) {
    return soundtest::Channel(w.Service<AudioDevices>().playedOutput(), 0);
}

// RMS of each 20 ms window: the loudness contour that speech keeps through a codec.
inline std::vector<float> Envelope(std::span<const float> samples) {
    std::vector<float> out;
    for (size_t at = 0; at + voice::kFrameSamples <= samples.size(); at += voice::kFrameSamples)
        out.push_back(float(soundtest::Rms(samples.subspan(at, voice::kFrameSamples))));
    return out;
}

// Puts every client of the harness into one room, the first creating it.
inline void EnterRoom(HubHarness& h, const std::string& room) {
    for (size_t i = 0; i < h.clientCount(); ++i) {
        ASSERT_TRUE(h.RunUntil([&] { return h.net(i).isConnected(); })) << i;
        if (i == 0)
            h.net(i).CreateRoom(room, {.maxPlayers = 6});
        else
            h.net(i).JoinRoom(room);
        ASSERT_TRUE(h.RunUntil([&] { return h.net(i).inRoom(); })) << i;
    }
}

} // namespace voicetest
