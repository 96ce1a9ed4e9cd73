#pragma once
// Private to engine/http: the state of one transfer, shared by the Http service (which drives it) and the
// HttpRequest that waits for it, so either may go first.

#include <curl/curl.h>

#include <string>

#include "engine/http/HttpResponse.h"

namespace engine {

class Http;

struct HttpTransfer {
    Http* owner = nullptr; // the service driving it; null once done or once the service is gone
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body; // sent from here, so it must outlive the transfer
    std::string statusLine;
    char curlError[CURL_ERROR_SIZE] = {};
    bool done = false;
    HttpResponse response;
};

} // namespace engine
