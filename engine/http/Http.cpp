/*
 * Runs POST transfers side by side on one libcurl multi handle, advanced from the world's phase
 * hook. Post sets up a transfer and adds it; Poll moves the bytes and hands each finished one to
 * Complete, which fills in the response and drops the transfer through Forget. libcurl writes into
 * the HttpTransfer through raw pointers, so the entry in transfers_ has to keep it alive until
 * Release has taken the easy handle out. A null owner tells the waiting HttpRequest that nothing
 * is left to cancel.
 */
#include "engine/http/Http.h"

#include <algorithm>
#include <mutex>

#include "engine/http/HttpTransfer.h"

namespace engine {

namespace {

CURLM* Multi(void* multi) {
    return static_cast<CURLM*>(multi);
}

// Called once for each chunk that arrives, so it appends. Returning any count other than the one
// received would make libcurl abort the transfer.
size_t KeepBody(char* data, size_t size, size_t count, void* user) {
    static_cast<HttpTransfer*>(user)->response.body.append(data, size * count);
    return size * count;
}

// Keeps the last status line ("HTTP/1.1 500 Internal Server Error") for the error text.
size_t KeepStatusLine(char* data, size_t size, size_t count, void* user) {
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        auto& status = static_cast<HttpTransfer*>(user)->statusLine;
        status.assign(line);
        while (!status.empty() && (status.back() == '\r' || status.back() == '\n'))
            status.pop_back();
    }
    return size * count;
}

// Rounds to the nearest millisecond: 0.0126 s becomes 12.6 + 0.5, cut to 13. Zero and negative
// values give 0, which libcurl reads as its own default.
long Milliseconds(double seconds) {
    return seconds > 0 ? long(seconds * 1000 + 0.5) : 0;
}

void Fail(HttpTransfer& transfer, std::string error) {
    transfer.done = true;
    transfer.response.success = false;
    transfer.response.error = std::move(error);
}

} // namespace

Http::Http(World& world) : world_(world) {
    // libcurl's global setup belongs to the process, so several worlds must share a single call.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    multi_ = curl_multi_init();
    hook_ = world_.AddPhaseHook(Phase::NetworkReceive, [this] { Poll(); });
}

Http::~Http() {
    // The hook goes first so that Poll cannot run during the teardown. Each Release clears the
    // owner, which keeps an HttpRequest that outlives this service from calling back into it, and
    // Fail marks the transfer done for whoever still waits. Easy handles must leave the multi
    // handle before it is cleaned up.
    world_.RemovePhaseHook(hook_);
    for (auto& transfer : transfers_) {
        Release(*transfer);
        Fail(*transfer, "request cancelled: the world was closed");
    }
    transfers_.clear();
    if (multi_)
        curl_multi_cleanup(Multi(multi_));
}

HttpRequest Http::Post(std::string url, std::string jsonBody) {
    auto transfer = std::make_shared<HttpTransfer>();
    HttpTransfer& t = *transfer;
    t.body = std::move(jsonBody);
    // Without a multi handle no easy handle is made either, so both failures take the path below
    // and the caller gets a request that is already done.
    t.easy = multi_ ? curl_easy_init() : nullptr;
    if (!t.easy) {
        Fail(t, "could not start the request: libcurl is not available");
        return HttpRequest(std::move(transfer));
    }
    // Replacing "Expect" keeps libcurl from waiting for a "100 Continue" before sending a larger body.
    t.headers = curl_slist_append(t.headers, "Content-Type: application/json");
    t.headers = curl_slist_append(t.headers, "Expect:");

    CURL* easy = t.easy;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // libcurl copies the URL string but not the post data: it reads from t.body during later
    // frames, so that string must not change. The explicit size lets the body hold zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t.body.size()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, KeepBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, KeepStatusLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.curlError);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, Milliseconds(timeouts.connectSeconds));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, Milliseconds(timeouts.totalSeconds));

    if (curl_multi_add_handle(Multi(multi_), easy) != CURLM_OK) {
        Release(t);
        Fail(t, "could not start the request");
        return HttpRequest(std::move(transfer));
    }
    // Set only after the handle was accepted, since an owner makes the request's destructor call
    // Forget.
    t.owner = this;
    transfers_.push_back(std::move(transfer));
    return HttpRequest(transfers_.back());
}

void Http::Poll() {
    if (transfers_.empty())
        return;
    int running = 0;
    // Does what can be done without waiting, then returns. Several transfers may finish in one
    // call, so the loop below drains all messages.
    curl_multi_perform(Multi(multi_), &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        const CURLcode code = message->data.result; // the message dies with its handle: read it first
        HttpTransfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
        if (transfer)
            Complete(*transfer, code);
    }
}

void Http::Complete(HttpTransfer& t, int curlCode) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    HttpResponse& r = t.response;
    r.status = int(status);
    if (curlCode != CURLE_OK) {
        r.success = false;
        // libcurl does not fill the error buffer for every failure; the general text for the code
        // stands in when it is empty.
        r.error = t.curlError[0] ? t.curlError : curl_easy_strerror(CURLcode(curlCode));
    } else if (status >= 400) {
        r.success = false;
        r.error = t.statusLine.empty() ? "HTTP error " + std::to_string(status) : t.statusLine;
    } else {
        r.success = true;
    }
    t.done = true;
    // Has to come last: it frees the easy handle read above, and erasing the list entry may
    // destroy t itself.
    Forget(t);
}

void Http::Release(HttpTransfer& t) {
    if (t.easy) {
        curl_multi_remove_handle(Multi(multi_), t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }
    curl_slist_free_all(t.headers);
    t.headers = nullptr;
    t.owner = nullptr;
}

void Http::Forget(HttpTransfer& t) {
    Release(t);
    std::erase_if(transfers_, [&t](const std::shared_ptr<HttpTransfer>& p) { return p.get() == &t; });
}

} // namespace engine
