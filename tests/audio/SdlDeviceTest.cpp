// The SDL2 microphone and output at device level, with SDL's disk driver standing in for the sound card:
// the microphone reads a raw file of float samples, the output writes one. Skipped when SDL cannot open
// the disk driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "SoundTestSupport.h"
#include "engine/audio/AudioDevices.h"
#include "engine/core/Engine.h"
#include "engine/media/Media.h"

using namespace engine;
using namespace soundtest;

namespace {

constexpr int kRate = 16000;

struct SdlDisk : ::testing::Test {
    TempFolder folder;
    std::string in = (folder / "mic.raw").string();
    std::string out = (folder / "speaker.raw").string();
    World w{WorldOptions{.name = "sdl", .echoLog = std::getenv("VOCANTIS_LOG") != nullptr}};
    AudioDevices& audio = w.Service<AudioDevices>();

    SdlDisk() {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILEIN", in.c_str(), 1);
        ::setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
        ::setenv("SDL_DISKAUDIODELAY", "10", 1);
        w.log.StartCapture();
    }
    // Steps the world on the real clock, as the game does.
    void RunRealtime(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            w.StepRealtime();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    static std::vector<float> ReadFloats(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::vector<float> out(bytes.size() / sizeof(float));
        std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
        return out;
    }
};

} // namespace

TEST_F(SdlDisk, MicrophoneRecordsWhatTheDeviceCaptures) {
    // A ramp, so the stretch the device delivered can be found in the file and checked sample by sample.
    std::vector<float> said(size_t(3 * kRate));
    for (size_t i = 0; i < said.size(); ++i)
        said[i] = float(i) / float(said.size()) - 0.5f;
    std::ofstream(in, std::ios::binary)
        .write(reinterpret_cast<const char*>(said.data()), std::streamsize(said.size() * sizeof(float)));

    audio.Configure({.microphone = "sdl"});
    const std::vector<std::string> devices = audio.Devices();
    if (devices.empty())
        GTEST_SKIP() << "SDL lists no capture device under its disk driver";
    std::shared_ptr<AudioClip> clip = audio.StartRecording(devices[0], true, 2, kRate);
    if (!clip)
        GTEST_SKIP() << "SDL cannot open its disk driver for capture: " << w.log.Captured().back().text;
    RunRealtime(0.6);
    ASSERT_TRUE(audio.IsRecording(devices[0]));
    const int written = audio.GetPosition(devices[0]);
    ASSERT_GT(written, kRate / 10) << "the device delivered samples";

    const std::vector<float>& data = clip->data();
    const float first = data[0];
    const size_t start = size_t(std::lround((first + 0.5) * double(said.size())));
    ASSERT_LT(start, said.size());
    for (int i = 0; i < written; ++i)
        ASSERT_NEAR(data[size_t(i)], said[start + size_t(i)], 1e-6) << "sample " << i;
}

TEST_F(SdlDisk, OutputPlaysTheMix) {
    audio.Configure({.output = "sdl", .outputFrequency = 48000});
    auto clip = std::make_shared<AudioClip>("level", 4800, 1, 48000);
    clip->SetData(std::vector<float>(4800, 0.5f), 0);
    GameObject& o = w.CreateObject("speaker");
    AudioSource& source = o.AddComponent<AudioSource>();
    source.clip = clip;
    source.loop = true;
    source.Play();
    RunRealtime(0.5);
    if (w.log.Contains("cannot open the sound output"))
        GTEST_SKIP() << "SDL cannot open its disk driver for output";
    audio.Configure({}); // closes the device, so its file is complete
    const std::vector<float> played = ReadFloats(out);
    ASSERT_GT(played.size(), size_t(2 * 4800)) << "at least 0.1 s reached the device";
    int loud = 0;
    for (size_t i = 0; i + 1 < played.size(); i += 2)
        loud += std::abs(played[i] - 0.5f) < 1e-4 && std::abs(played[i + 1] - 0.5f) < 1e-4;
    EXPECT_GT(loud, 4800) << "the source reached both channels of the device";
}
