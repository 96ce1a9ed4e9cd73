#pragma once
// One request in flight, awaited by a routine:
//
//   HttpResponse reply = co_await Http::Of(world()).Post(url, body);
//
// The routine resumes in the first frame after the reply (or the failure) arrived. If the routine ends first
// (its object destroyed or deactivated, or StopRoutine), the request is cancelled when this object goes.

#include <memory>

#include "engine/core/Routine.h"
#include "engine/http/HttpResponse.h"

namespace engine {

struct HttpTransfer;

class HttpRequest final : public RoutineAwaiter {
public:
    explicit HttpRequest(std::shared_ptr<HttpTransfer> transfer);
    HttpRequest(HttpRequest&& other) noexcept;
    HttpRequest& operator=(HttpRequest&&) = delete;
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    // Cancels the transfer if it is still running.
    ~HttpRequest() override;

    bool done() const;
    // The outcome; meaningful once done().
    const HttpResponse& response() const;

    bool Ready(RoutineEntry&) override { return done(); }
    HttpResponse await_resume();

private:
    std::shared_ptr<HttpTransfer> transfer_;
};

} // namespace engine
