/*
 * Ties a waiting routine to its shared transfer: done() is polled until the service finishes it,
 * then await_resume moves the response out.
 */
#include "engine/http/HttpRequest.h"

#include "engine/http/Http.h"
#include "engine/http/HttpTransfer.h"

namespace engine {

HttpRequest::HttpRequest(std::shared_ptr<HttpTransfer> transfer) : transfer_(std::move(transfer)) {}

HttpRequest::HttpRequest(HttpRequest&& other) noexcept : transfer_(std::move(other.transfer_)) {}

HttpRequest::~HttpRequest() {
    // An owner is set only while the transfer runs, so a finished or moved-from request cancels
    // nothing here.
    if (transfer_ && transfer_->owner)
        transfer_->owner->Forget(*transfer_);
}

bool HttpRequest::done() const {
    return !transfer_ || transfer_->done;
}

const HttpResponse& HttpRequest::response() const {
    static const HttpResponse kNone{.error = "no request"};
    return transfer_ ? transfer_->response : kNone;
}

HttpResponse HttpRequest::await_resume() {
    if (!transfer_)
        return response();
    return std::move(transfer_->response);
}

} // namespace engine
