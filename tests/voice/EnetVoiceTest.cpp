// Voice chat over real ENet on 127.0.0.1, with the relay on a free port in its own thread and the two
// client worlds stepped on the real clock: the spoken clip arrives and plays through the right speaker.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "VoiceTestSupport.h"
#include "engine/net/relay/EnetRelayServer.h"

using namespace voicetest;
using namespace soundtest;

namespace {

// The relay runs on its own thread, while the client worlds are stepped by Until() on the test's
// thread. The flag that ends the relay is atomic because both threads use it.
class VoiceOverEnet : public ::testing::Test {
protected:
    EnetRelayServer server;
    std::atomic<bool> stop{false};
    std::thread thread;
    std::vector<std::unique_ptr<World>> worlds;

    void SetUp() override {
        server.core().log.SetEcho(std::getenv("VOCANTIS_LOG") != nullptr);
        // Port 0 lets the system pick a free one, which the clients read back from server.port().
        // If the start fails, SetUp returns here with no thread made, hence the joinable() check
        // in TearDown.
        ASSERT_TRUE(server.Start({.port = 0, .bindAddress = "127.0.0.1"}));
        thread = std::thread([this] { server.Run(stop); });
    }
    void TearDown() override {
        // The clients go first, while the relay still runs. The flag must be set before the join,
        // or the join would wait for a loop that does not end.
        worlds.clear();
        stop = true;
        if (thread.joinable())
            thread.join();
    }
    World& AddClient(const std::string& name) {
        // Worlds are held by pointer, so the reference returned here stays valid when a later
        // client makes the vector grow.
        worlds.push_back(std::make_unique<World>(WorldOptions{
            .content = TalkerContent(), .name = name, .echoLog = std::getenv("VOCANTIS_LOG") != nullptr}));
        World& w = *worlds.back();
        ListenAt16k(w);
        NetClient& net = w.Service<NetClient>();
        net.settings = NetSettings{.host = "127.0.0.1", .port = server.port(), .nickname = name};
        net.ConnectUsingSettings();
        return w;
    }
    NetClient& net(size_t i) { return worlds[i]->Service<NetClient>(); }
    // Steps every world by the real time that passed, until done() or the time is up.
    bool Until(const std::function<bool()>& done, double seconds) {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        auto last = Clock::now();
        while (Clock::now() < end) {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
            const auto now = Clock::now();
            const float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            for (auto& w : worlds)
                w->Step(dt);
        }
        // One last look, so that a state reached in the final step still counts.
        return done();
    }
};

} // namespace

TEST_F(VoiceOverEnet, SpokenClipArrivesOverUdp) {
    World& a = AddClient("a");
    World& b = AddClient("b");
    ASSERT_TRUE(Until([&] { return net(0).isConnected() && net(1).isConnected(); }, 5));
    net(0).CreateRoom("voice", {.maxPlayers = 6});
    ASSERT_TRUE(Until([&] { return net(0).inRoom(); }, 5));
    net(1).JoinRoom("voice");
    ASSERT_TRUE(Until([&] { return net(1).inRoom(); }, 5));
    net(0).Instantiate("Talker", {}, {});
    net(1).Instantiate("Talker", {}, {});
    // Waits for both avatars' speakers, b's own and the remote one, so that the voice has
    // somewhere to play before anything is said.
    ASSERT_TRUE(Until([&] { return b.FindObjectsOfType<Speaker>().size() == 2; }, 5));

    const std::vector<float> said = ToneBursts({{0.1, 0.5}, {0.8, 0.5}}, 1.5, kRate);
    // Marks how much b had played before the speech; the comparison below starts from there.
    const size_t from = b.Service<AudioDevices>().playedOutput().size() / 2;
    a.Service<VoiceInput>().voice.Say(said);
    // The condition is never true, so this simply runs both worlds for 2 s: the clip of 1.5 s and
    // half a second for the tail to arrive.
    Until([] { return false; }, 2.0);

    const std::vector<float> all = Heard(b);
    const std::vector<float> heard(all.begin() + long(from), all.end());
    // The loudness contours are compared, not the samples, because lossy coding alters the
    // waveform and the trip delays it.
    const Match contour = BestMatch(Envelope(said), Envelope(heard), 20);
    EXPECT_GT(contour.correlation, 0.85);
    const VoiceStream* stream = b.Service<VoiceChat>().StreamOf(net(0).localActorNumber());
    ASSERT_NE(stream, nullptr);
    // Two bursts of 0.5 s make about 50 frames of 20 ms, so more than 40 leaves room for a few
    // lost ones.
    EXPECT_GT(stream->counts().decoded, 40);
    const VoiceStream* own = b.Service<VoiceChat>().StreamOf(net(1).localActorNumber());
    // Either no stream was made for b's own actor or it stayed empty; both are fine.
    EXPECT_TRUE(!own || own->counts().received == 0) << "b's own voice is not looped back";
}
