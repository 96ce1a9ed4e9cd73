/*
 * Runs the engine's Http service against a real httplib server in the same process. A test starts
 * a routine on a Caller component that awaits a POST, then StepUntil steps the world until the
 * routine has stored its reply or about five seconds have gone by. The server answers on threads
 * of its own, so one mutex guards what its handlers share with a test, and the /hold path parks a
 * request until Release. The tests cover replies, failures, the total timeout, and requests
 * dropped because their routine or their world ended.
 */
#include <gtest/gtest.h>

#include "tests/support/Sockets.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/http/Http.h"

using namespace engine;

namespace {

// A backend stand-in on a free 127.0.0.1 port.
class TestServer {
public:
    TestServer() {
        server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // The lock ends before the reply is filled in, and the header is stored first, so
                // a test that has seen the reply also sees its content type.
                std::lock_guard lock(mutex_);
                contentType_ = req.get_header_value("Content-Type");
            }
            res.set_content(req.body, "application/json");
        });
        server_.Post("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content(R"({"error":"حساب غير موجود ✋"})", "application/json");
        });
        // Answers only once released (or after a few seconds, so the server can always stop).
        server_.Post("/hold", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            holding_ = true;
            // The wait gives up the mutex, so holding() and Release() can get in meanwhile. The
            // predicate also covers a release that came before the request: it then returns at
            // once.
            released_.wait_for(lock, std::chrono::seconds(5), [this] { return release_; });
            res.set_content("{}", "application/json");
        });
        // The port is known as soon as the bind returns, before the thread runs, so Url works once
        // the constructor is done.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // Release has to come first: a handler parked in /hold would otherwise delay the shutdown
    // until its five seconds are over. The join then ends the thread before the members it uses
    // are destroyed.
    ~TestServer() {
        Release();
        server_.stop();
        thread_.join();
    }

    std::string Url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }
    std::string contentType() {
        std::lock_guard lock(mutex_);
        return contentType_;
    }
    bool holding() {
        std::lock_guard lock(mutex_);
        return holding_;
    }
    // The flag is never set back, so a /hold request that comes after this call is answered
    // without waiting.
    void Release() {
        std::lock_guard lock(mutex_);
        release_ = true;
        released_.notify_all();
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::string contentType_;
    bool holding_ = false;
    bool release_ = false;
};

struct Caller : Component {
    // Empty until the routine has resumed and finished, which is what the tests wait for.
    std::optional<HttpResponse> reply;
    std::shared_ptr<int> resumed = std::make_shared<int>(0); // outlives the component

    // Both strings are taken by value because the coroutine outlives the call that starts it;
    // references could dangle while it is suspended.
    Routine Send(std::string url, std::string body) {
        // This copy lives in the coroutine's frame. A routine wrongly resumed after its component
        // is gone would still add to valid memory, and the test would see the count.
        std::shared_ptr<int> counter = resumed;
        HttpResponse r = co_await Http::Of(world()).Post(std::move(url), std::move(body));
        ++*counter;
        reply = std::move(r);
    }
};

// Steps the world on the real clock until done() or a few seconds have passed.
template <class Done> bool StepUntil(World& world, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Each pass moves the world by 1/60 s but sleeps only about a millisecond, so simulated
        // time can run well ahead of the real clock that sets the deadline.
        world.Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct HttpFixture : ::testing::Test {
    // Declared before the world, so it is destroyed after it: requests still in flight end while
    // their server exists.
    TestServer server;
    World world{WorldOptions{.name = "http", .echoLog = false}};
    Caller& Make(const char* name) { return world.CreateObject(name).AddComponent<Caller>(); }
};

TEST_F(HttpFixture, PostsJsonAndReturnsTheReply) {
    world.log.StartCapture();
    const std::string body = R"({"email":"سارة@example.com","password":"s3cret-🔑"})";
    Caller& a = Make("a");
    Caller& b = Make("b");
    a.StartRoutine("Send", &Caller::Send, server.Url("/echo"), body);
    b.StartRoutine("Send", &Caller::Send, server.Url("/echo"), std::string(R"({"name":"Room 2"})"));
    // No step has run yet, so this also shows that StartRoutine carries a routine up to its first
    // co_await at once.
    EXPECT_EQ(Http::Of(world).inFlight(), 2u);
    EXPECT_FALSE(a.reply); // nothing blocks: the call returned before any reply

    ASSERT_TRUE(StepUntil(world, [&] { return a.reply && b.reply; }));
    EXPECT_TRUE(a.reply->success);
    EXPECT_EQ(a.reply->status, 200);
    EXPECT_EQ(a.reply->body, body);
    EXPECT_EQ(a.reply->error, "");
    EXPECT_EQ(b.reply->body, R"({"name":"Room 2"})");
    // Both requests write this one field, in either order; the check holds because both must send
    // the same type.
    EXPECT_EQ(server.contentType(), "application/json");
    EXPECT_EQ(Http::Of(world).inFlight(), 0u);
    EXPECT_FALSE(world.log.Contains("s3cret"));
}

TEST_F(HttpFixture, FailuresCarryStatusErrorTextAndBody) {
    vocantis::test::RefusingPort refusing;
    // Status 0 marks a request that got no HTTP answer, such as a refused connect. The 500 and 404
    // come from the server and count as failures although the exchange itself worked.
    struct Case {
        std::string url;
        int status;
        std::string error; // a fragment of the error text
        std::string body;
    };
    const Case cases[] = {
        {refusing.base() + "/login-account", 0, "Failed to connect", ""},
        {server.Url("/fail"), 500, "HTTP/1.1 500 Internal Server Error", R"({"error":"حساب غير موجود ✋"})"},
        {server.Url("/no-such-path"), 404, "404 Not Found", ""},
        {"ftp://127.0.0.1/file", 0, "ftp", ""}, // only http and https are spoken
        {"not a url", 0, "", ""},
    };
    for (const Case& c : cases) {
        // A new caller for each case, so that a reply left from the case before cannot satisfy the
        // wait.
        Caller& caller = Make("caller");
        caller.StartRoutine("Send", &Caller::Send, c.url, std::string("{}"));
        ASSERT_TRUE(StepUntil(world, [&] { return caller.reply.has_value(); })) << c.url;
        EXPECT_FALSE(caller.reply->success) << c.url;
        EXPECT_EQ(caller.reply->status, c.status) << c.url;
        EXPECT_FALSE(caller.reply->error.empty()) << c.url;
        EXPECT_NE(caller.reply->error.find(c.error), std::string::npos)
            << c.url << ": " << caller.reply->error;
        EXPECT_EQ(caller.reply->body, c.body) << c.url;
    }
}

TEST_F(HttpFixture, TotalTimeoutEndsASlowRequest) {
    // Far below the five seconds /hold may take, so the client's limit ends the request and not
    // the server's answer.
    Http::Of(world).timeouts.totalSeconds = 0.3;
    Caller& caller = Make("caller");
    caller.StartRoutine("Send", &Caller::Send, server.Url("/hold"), std::string("{}"));
    ASSERT_TRUE(StepUntil(world, [&] { return caller.reply.has_value(); }));
    EXPECT_FALSE(caller.reply->success);
    EXPECT_NE(caller.reply->error.find("timed out"), std::string::npos) << caller.reply->error;
}

TEST_F(HttpFixture, RequestIsCancelledWhenItsRoutineEnds) {
    Caller& destroyed = Make("destroyed");
    Caller& deactivated = Make("deactivated");
    Caller& stopped = Make("stopped");
    // The counters are copied now because the first component cannot be read once its object is
    // destroyed.
    const auto counters = {destroyed.resumed, deactivated.resumed, stopped.resumed};
    for (Caller* c : {&destroyed, &deactivated, &stopped})
        c->StartRoutine("Send", &Caller::Send, server.Url("/hold"), std::string("{}"));
    Http& http = Http::Of(world);
    ASSERT_EQ(http.inFlight(), 3u);
    // The first request to arrive sets this, so the other two may still be on their way.
    ASSERT_TRUE(StepUntil(world, [&] { return server.holding(); }));

    world.Destroy(&destroyed.gameObject());
    deactivated.gameObject().SetActive(false);
    stopped.StopRoutine("Send");
    world.Step(1.0f / 60);
    EXPECT_EQ(http.inFlight(), 0u);

    // The server answers now; nobody is left to hear it, and nothing resumes.
    server.Release();
    // At least 60 ms of real time, in which a late answer could arrive and wrongly resume a
    // routine.
    for (int i = 0; i < 30; ++i) {
        world.Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (const auto& resumed : counters)
        EXPECT_EQ(*resumed, 0);
    EXPECT_FALSE(deactivated.reply);
    EXPECT_FALSE(stopped.reply);
}

TEST(Http, WorldClosedWithARequestInFlight) {
    TestServer server;
    auto world = std::make_unique<World>(WorldOptions{.name = "closing", .echoLog = false});
    Caller& caller = world->CreateObject("caller").AddComponent<Caller>();
    const std::shared_ptr<int> resumed = caller.resumed;
    caller.StartRoutine("Send", &Caller::Send, server.Url("/hold"), std::string("{}"));
    ASSERT_TRUE(StepUntil(*world, [&] { return server.holding(); }));
    // The caller goes with its world, so only the counter copied above can tell whether the
    // routine resumed.
    world.reset();
    EXPECT_EQ(*resumed, 0);

    // A request held outside any routine outlives the service and reads as cancelled.
    World other{WorldOptions{.name = "other", .echoLog = false}};
    std::optional<HttpRequest> held;
    {
        World shortLived{WorldOptions{.name = "short", .echoLog = false}};
        held.emplace(Http::Of(shortLived).Post(server.Url("/hold"), "{}"));
        EXPECT_FALSE(held->done());
    }
    // No world is stepped here: closing the service alone has to complete the request.
    EXPECT_TRUE(held->done());
    EXPECT_FALSE(held->response().success);
    EXPECT_NE(held->response().error.find("cancelled"), std::string::npos);
}

} // namespace
