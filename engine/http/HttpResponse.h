#pragma once
// The outcome of one HTTP request.

#include <string>

namespace engine {

struct HttpResponse {
    // True when the exchange completed with no connection failure and no HTTP error status (>= 400).
    bool success = false;
    // The reply's HTTP status; 0 when no reply arrived.
    int status = 0;
    // The reply body as received (UTF-8 passes through untouched); kept for error replies too.
    std::string body;
    // Empty on success; otherwise libcurl's description of the failure ("Failed to connect to …: Connection
    // refused", "Operation timed out …") or the reply's status line ("HTTP/1.1 500 Internal Server Error").
    std::string error;
};

} // namespace engine
