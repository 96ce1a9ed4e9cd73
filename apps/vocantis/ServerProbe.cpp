/*
 * Finds out whether a server is there by an ENet handshake, an HTTP request or a TCP connect,
 * blocking the calling thread meanwhile. Each probe opens its own socket or handle and closes it
 * before returning, so probes share no state of their own. Local failures, such as a name that
 * does not resolve, come back as the same Nothing as silence. Only the HTTP probe looks at the
 * reply, so it alone can report SomeoneElse.
 */
#include "ServerProbe.h"

#include <curl/curl.h>
#include <enet/enet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/net/relay/EnetLibrary.h"
#include "engine/net/wire/WireProtocol.h"

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as no limit, and ENet's unsigned one would
// turn -1 into 4294967295.
int Milliseconds(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// A non-blocking connect to one resolved address; true once it is established before the deadline.
bool ConnectsBefore(const addrinfo& a, Clock::time_point deadline) {
    const int fd = socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a.ai_protocol);
    if (fd < 0)
        return false;
    bool connected = connect(fd, a.ai_addr, a.ai_addrlen) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, Milliseconds(deadline)) == 1) {
            int failure = 0;
            socklen_t length = sizeof failure;
            // Writable only means the attempt has ended. SO_ERROR tells how: 0 when connected, an
            // errno such as ECONNREFUSED when not.
            connected = getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &length) == 0 && failure == 0;
        }
    }
    close(fd);
    return connected;
}

// curl treats any other returned count as a write error, so the whole size is claimed while the
// body is dropped. Without this callback curl would print the body to stdout.
size_t IgnoreBody(char*, size_t size, size_t count, void*) {
    return size * count;
}

} // namespace

Answer ProbeRelay(const ServerAddress& address, std::chrono::milliseconds wait) {
    // Once this succeeds, there is a single way out below, so EnetRelease runs exactly once for
    // it.
    if (!engine::EnetAcquire())
        return Answer::Nothing;
    Answer answer = Answer::Nothing;
    ENetAddress to{};
    ENetHost* host = nullptr;
    if (enet_address_set_host(&to, address.host.c_str()) == 0 &&
        (host = enet_host_create(nullptr, 1, engine::kNetChannelCount, 0, 0)) != nullptr) {
        to.port = uint16_t(address.port);
        ENetPeer* peer = enet_host_connect(host, &to, engine::kNetChannelCount, 0);
        const Clock::time_point deadline = Clock::now() + wait;
        ENetEvent event{};
        while (peer && answer == Answer::Nothing && Clock::now() < deadline) {
            if (enet_host_service(host, &event, enet_uint32(Milliseconds(deadline))) > 0 &&
                event.type == ENET_EVENT_TYPE_CONNECT)
                answer = Answer::Answers;
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
        }
        if (peer && answer == Answer::Answers) {
            // Say goodbye at once, so the relay does not wait out a silent peer.
            enet_peer_disconnect(peer, 0);
            // The disconnect is only queued; the flush sends it before the host is destroyed.
            enet_host_flush(host);
        }
        enet_host_destroy(host);
    }
    engine::EnetRelease();
    return answer;
}

Answer ProbeBackend(const std::string& baseUrl, std::chrono::milliseconds wait) {
    CURL* curl = curl_easy_init();
    if (!curl)
        return Answer::Nothing;
    const std::string url = baseUrl + (baseUrl.ends_with("/") ? "" : "/");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(wait.count()));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, IgnoreBody);
    Answer answer = Answer::Nothing;
    // HTTP error statuses also give CURLE_OK here, so a 404 is judged by its content type like a
    // 200.
    if (curl_easy_perform(curl) == CURLE_OK) {
        const char* type = nullptr;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
        // A substring test, so "application/json; charset=utf-8" counts. A reply without a content
        // type is SomeoneElse.
        answer = type && std::strstr(type, "application/json") ? Answer::Answers : Answer::SomeoneElse;
    }
    curl_easy_cleanup(curl);
    return answer;
}

Answer ProbePresence(const ServerAddress& address, std::chrono::milliseconds wait) {
    const Clock::time_point deadline = Clock::now() + wait;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(address.host.c_str(), std::to_string(address.port).c_str(), &hints, &found) != 0)
        return Answer::Nothing;
    bool connected = false;
    // All addresses share one deadline: with a wait of 500 ms, a first address that takes 400
    // leaves 100 for the next.
    for (const addrinfo* a = found; a && !connected; a = a->ai_next)
        connected = ConnectsBefore(*a, deadline);
    freeaddrinfo(found);
    return connected ? Answer::Answers : Answer::Nothing;
}
