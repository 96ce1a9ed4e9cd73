/*
 * Sends lines over non-blocking TCP sockets, keeping unsent bytes in a buffer per connection.
 * SendLine appends and writes at once if the socket is open; otherwise Pump, run in the
 * NetworkSend phase, finishes connects through Advance and writes the rest. Connect moves a live
 * connection to the retired list, where it drains and closes while the new one takes over. Errors
 * of a connection end in Fail, which closes the socket before telling the owner.
 */
#include "engine/net/LineClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

// One socket with its own queue. The bytes before `sent` have already gone, so waiting() counts
// the rest, and `sent` never passes the end of `pending`.
struct LineClient::Connection {
    int fd = -1;
    std::string peer; // "address:port", for the failure texts
    State state = State::Closed;
    double deadline = 0; // a connect still under way then has failed
    std::string pending; // bytes not yet taken by the socket, from `sent` on
    size_t sent = 0;
    bool closeWhenDrained = false;
    bool reported = false;     // a connect or write failure has been told
    bool reportedFull = false; // a full queue has been told

    size_t waiting() const { return pending.size() - sent; }

    void CloseSocket() {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        state = State::Closed;
        pending.clear();
        sent = 0;
    }
};

namespace {

std::string Describe(int error) {
    return std::strerror(error);
}

// Writes what the socket takes without waiting; returns 0, or the errno of a failed write.
int WriteAvailable(LineClient::State state, int fd, std::string& pending, size_t& sent) {
    // Bytes queued during a connect stay put, and this counts as success.
    if (state != LineClient::State::Open)
        return 0;
    while (sent < pending.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE
        // signal, which would end the process by default.
        const ssize_t n =
            ::send(fd, pending.data() + sent, pending.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        return n < 0 ? errno : EPIPE;
    }
    if (sent == pending.size()) {
        pending.clear();
        sent = 0;
    } else if (sent > 4096 && sent * 2 > pending.size()) {
        // The sent front is cut off once it exceeds 4096 bytes and half the buffer, for example
        // 6000 of 10000. A slow socket thus does not cause a move of the remaining bytes at each
        // write.
        pending.erase(0, sent);
        sent = 0;
    }
    return 0;
}

} // namespace

LineClient::LineClient(World& world, Options options) : world_(world), options_(std::move(options)) {
    hook_ = world_.AddPhaseHook(Phase::NetworkSend, [this] { Pump(); });
}

LineClient::~LineClient() {
    // The hook captures this, so it must go before the connections do. Lines of a connection still
    // being set up are lost here, because only open sockets are written to.
    world_.RemovePhaseHook(hook_);
    auto finish = [](Connection& c) {
        WriteAvailable(c.state, c.fd, c.pending, c.sent);
        c.CloseSocket();
    };
    if (current_)
        finish(*current_);
    for (auto& c : retired_)
        finish(*c);
}

bool LineClient::Connect(std::string_view address, int port) {
    if (current_ && current_->state != State::Closed) {
        // A connection that is still connecting is retired as well; its lines go out if the
        // connect succeeds before its deadline.
        current_->closeWhenDrained = true;
        retired_.push_back(std::move(current_));
    }
    current_ = std::make_unique<Connection>();
    Connection& c = *current_;
    c.peer = std::string(address) + ":" + std::to_string(port);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    const std::string host = address == "localhost" ? "127.0.0.1" : std::string(address);
    // inet_pton reads dotted IPv4 addresses and looks up no names, which is why "localhost" is
    // translated by hand above.
    if (port <= 0 || port > 65535 || ::inet_pton(AF_INET, host.c_str(), &to.sin_addr) != 1) {
        Fail(c, Failure::Connect, c.peer + ": not an IPv4 address and port");
        return false;
    }
    to.sin_port = htons(uint16_t(port));

    c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (c.fd < 0) {
        Fail(c, Failure::Connect, c.peer + ": " + Describe(errno));
        return false;
    }
    c.state = State::Connecting;
    c.deadline = world_.time.unscaledTime + options_.connectTimeout;
    // A non-blocking connect normally reports EINPROGRESS, and after EINTR it also carries on in
    // the background. Both leave the state at Connecting for Advance to settle.
    if (::connect(c.fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
        c.state = State::Open;
    } else if (errno != EINPROGRESS && errno != EINTR) {
        Fail(c, Failure::Connect, c.peer + ": " + Describe(errno));
        return false;
    }
    return true;
}

bool LineClient::SendLine(std::string_view text) {
    Connection* c = current_.get();
    if (!c || c->state == State::Closed || c->closeWhenDrained)
        return false;
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        if (options_.onFailure)
            options_.onFailure(Failure::Write,
                               c->peer + ": a line may not hold a line feed or carriage return");
        return false;
    }
    // The extra 1 is the line feed. With the default limit of 65536 and 65530 bytes waiting, a
    // text of 5 bytes fits exactly and one of 6 is dropped.
    if (c->waiting() + text.size() + 1 > options_.maxQueuedBytes) {
        if (!c->reportedFull && options_.onFailure)
            options_.onFailure(Failure::QueueFull, c->peer + ": " + std::to_string(c->waiting()) +
                                                       " bytes still wait for the server; line dropped");
        c->reportedFull = true;
        return false;
    }
    c->pending.append(text);
    c->pending.push_back('\n');
    // The result is true even when this write fails: it says the line was accepted, not that it
    // arrived. The failure goes through onFailure.
    if (const int error = WriteAvailable(c->state, c->fd, c->pending, c->sent); error != 0)
        Fail(*c, Failure::Write, c->peer + ": " + Describe(error));
    return true;
}

void LineClient::Close() {
    if (!current_)
        return;
    Connection& c = *current_;
    c.closeWhenDrained = true;
    if (c.state == State::Connecting && c.waiting() == 0)
        c.CloseSocket(); // nothing to say: no need to finish the connect
    else
        Advance(c, world_.time.unscaledTime);
}

LineClient::State LineClient::state() const {
    return current_ ? current_->state : State::Closed;
}

size_t LineClient::queuedBytes() const {
    return current_ ? current_->waiting() : 0;
}

size_t LineClient::openConnections() const {
    size_t n = current_ && current_->state != State::Closed ? 1 : 0;
    for (const auto& c : retired_)
        n += c->state != State::Closed;
    return n;
}

int LineClient::socketForTesting() const {
    return current_ ? current_->fd : -1;
}

void LineClient::Pump() {
    const double now = world_.time.unscaledTime;
    if (current_)
        Advance(*current_, now);
    for (auto& c : retired_)
        Advance(*c, now);
    // Connections are removed after the loop, once they have drained or failed, so the list is not
    // shortened while it is walked.
    std::erase_if(retired_, [](const std::unique_ptr<Connection>& c) { return c->state == State::Closed; });
}

void LineClient::Advance(Connection& c, double now) {
    if (c.state == State::Connecting) {
        pollfd p{c.fd, POLLOUT, 0};
        // A timeout of 0 makes poll a mere check, so the frame does not wait.
        const int ready = ::poll(&p, 1, 0);
        if (ready > 0) {
            int error = 0;
            socklen_t length = sizeof error;
            // The socket becomes writable when a connect fails too; SO_ERROR tells the two apart.
            // On success the code below writes the queued lines in the same call.
            if (::getsockopt(c.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = errno;
            if (error != 0)
                return Fail(c, Failure::Connect, c.peer + ": " + Describe(error));
            c.state = State::Open;
        } else if (now >= c.deadline) {
            return Fail(c, Failure::Connect,
                        c.peer + ": no answer within " + std::to_string(int(options_.connectTimeout)) + " s");
        } else {
            return;
        }
    }
    if (c.state != State::Open)
        return;
    if (const int error = WriteAvailable(c.state, c.fd, c.pending, c.sent); error != 0)
        return Fail(c, Failure::Write, c.peer + ": " + Describe(error));
    if (c.closeWhenDrained && c.waiting() == 0)
        c.CloseSocket();
}

void LineClient::Fail(Connection& c, Failure failure, const std::string& why) {
    const bool tell = !c.reported;
    c.reported = true;
    c.CloseSocket();
    // The callback comes last because it may call Connect, which frees a closed current connection
    // and with it `c`. Callers likewise leave `c` alone after Fail.
    if (tell && options_.onFailure)
        options_.onFailure(failure, why);
}

} // namespace engine
