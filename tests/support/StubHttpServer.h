#pragma once
// A tiny HTTP server on a free 127.0.0.1 port, on a thread of its own, standing in for the backend: it
// records every POST and answers each path with a canned status and body (200 and an empty body for a
// path it was given nothing for).

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vocantis::test {

class StubHttpServer {
public:
    struct Request {
        std::string path;
        std::string body;
        std::string contentType;
    };
    struct Reply {
        int status = 200;
        std::string body;
        int delayMs = 0; // the reply waits this long
    };

    explicit StubHttpServer(std::string replyContentType = "application/json")
        : replyContentType_(std::move(replyContentType)) {
        // One request a connection: a client's idle keep-alive connection would hold up the stop.
        server_.set_keep_alive_max_count(1);
        server_.Post(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            Reply reply;
            {
                std::lock_guard lock(mutex_);
                requests_.push_back({request.path, request.body, request.get_header_value("Content-Type")});
                if (auto it = replies_.find(request.path); it != replies_.end())
                    reply = it->second;
            }
            if (reply.delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
            response.status = reply.status;
            response.set_content(reply.body, replyContentType_);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~StubHttpServer() {
        server_.stop();
        thread_.join();
    }
    StubHttpServer(const StubHttpServer&) = delete;
    StubHttpServer& operator=(const StubHttpServer&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void Answer(const std::string& path, Reply reply) {
        std::lock_guard lock(mutex_);
        replies_[path] = std::move(reply);
    }
    // Every request so far, in the order they came.
    std::vector<Request> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // The bodies posted to one path, in order.
    std::vector<std::string> Bodies(const std::string& path) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> bodies;
        for (const Request& r : requests_)
            if (r.path == path)
                bodies.push_back(r.body);
        return bodies;
    }
    std::size_t Count(const std::string& path) const { return Bodies(path).size(); }

private:
    const std::string replyContentType_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::map<std::string, Reply> replies_;
};

} // namespace vocantis::test
