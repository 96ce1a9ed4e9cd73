#pragma once
// The world's HTTP client: POST requests with a JSON body, run by one libcurl multi handle that the world
// advances once a frame (in the Phase::NetworkReceive hook, at the start of the frame), so nothing ever
// blocks the frame loop. A reply that completes there is seen by routines later in the same frame.
//
//   Routine AccountManager::Save(std::string body) {
//       HttpResponse reply = co_await Http::Of(world()).Post(baseUrl + "/save-game", std::move(body));
//       if (!reply.success) log().Error("SaveGame Error: " + reply.error);
//   }
//
// Every request carries the one header "Content-Type: application/json". Only http:// and https:// URLs are
// accepted; TLS certificates are verified by libcurl. This layer never logs a request or a reply.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/http/HttpRequest.h"
#include "engine/http/HttpResponse.h"

namespace engine {

struct HttpTimeouts {
    double connectSeconds = 5; // to establish the connection; 0 = libcurl's default (300 s)
    double totalSeconds = 15;  // for the whole exchange; 0 = no limit
};

class Http final : public WorldService {
public:
    explicit Http(World& world);
    ~Http() override;
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    static Http& Of(World& world) { return world.Service<Http>(); }

    // Starts the request at once; its transfer runs during the following frames.
    [[nodiscard]] HttpRequest Post(std::string url, std::string jsonBody);

    // Used by requests started from now on.
    HttpTimeouts timeouts;

    size_t inFlight() const { return transfers_.size(); }

private:
    friend class HttpRequest;

    void Poll();
    void Complete(HttpTransfer& transfer, int curlCode);
    // Takes the transfer out of the multi handle and releases its libcurl handles.
    void Release(HttpTransfer& transfer);
    // Release, then drop it from the list; its HttpRequest may still hold it for the response.
    void Forget(HttpTransfer& transfer);

    World& world_;
    int hook_ = 0;
    void* multi_ = nullptr; // CURLM*, kept out of this header
    std::vector<std::shared_ptr<HttpTransfer>> transfers_;
};

} // namespace engine
