/*
 * Serves all presence peers from one epoll thread and turns their lines into a player count per
 * room. Start opens the listening socket, the epoll set and an eventfd, then launches Loop, which
 * accepts peers, reads from them and sweeps out idle ones. Received bytes are split into lines by
 * ReadFrom, and HandleLine applies each to the connection's own room list and, through MoveCount,
 * to the shared counts. The counts sit behind a mutex and the line and connection totals are
 * atomic, so other threads can query them. Stop wakes the loop and joins its thread before it
 * closes the sockets.
 */
#include "services/presence/PresenceServer.h"

#include "engine/core/Log.h"
#include "services/presence/PresenceLine.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace services::presence {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kReadChunk = 16 * 1024;
// Four full chunks use this up. The sockets are watched level-triggered, so bytes left unread make
// the next epoll_wait report the peer again.
constexpr size_t kReadBudgetPerWake = 64 * 1024; // then other peers get their turn
constexpr auto kAcceptPause = std::chrono::milliseconds(100);

// One peer's state, stored in Impl::connections under its descriptor. Destroying it does not close
// fd; the code that removes the entry has to.
struct Connection {
    int fd = -1;
    std::string peer;
    std::string buffer; // bytes after the last line feed
    Clock::time_point lastHeard;
    std::vector<std::string> rooms; // one entry per join not yet left
};

std::string PeerText(const sockaddr_storage& address, socklen_t length) {
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    // The numeric flags keep getnameinfo from asking DNS, which could hold up the one thread that
    // serves every peer.
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return "unknown peer";
    // Brackets keep the port apart from the colons of the address, as in [::1]:6565.
    if (address.ss_family == AF_INET6)
        return std::string("[") + host + "]:" + service;
    return std::string(host) + ":" + service;
}

// 60000 ms becomes "60 s", while 1500 ms is not a whole number of seconds and stays "1500 ms".
std::string DurationText(std::chrono::milliseconds duration) {
    if (duration.count() % 1000 == 0)
        return std::to_string(duration.count() / 1000) + " s";
    return std::to_string(duration.count()) + " ms";
}

// Resets the caller's variable to -1, so a second call does nothing and cannot close a descriptor
// number that has since been reused.
void CloseIfOpen(int& fd) {
    if (fd >= 0)
        close(fd);
    fd = -1;
}

} // namespace

struct PresenceServer::Impl {
    explicit Impl(PresenceOptions opts) : options(std::move(opts)) {
        // A log passed in the options is borrowed and must outlive the server.
        log = options.log ? options.log : &ownLog;
    }

    void Loop();
    void AcceptAll();
    void ReadFrom(int fd);
    void HandleLine(Connection& connection, std::string_view line);
    void Disconnect(int fd, const std::string& why);
    void SweepIdle(Clock::time_point now);
    int MoveCount(const std::string& room, int delta);
    void PauseAccept(bool paused);

    PresenceOptions options;
    engine::Log ownLog;
    engine::Log* log = nullptr;

    int listenFd = -1;
    int epollFd = -1;
    int wakeFd = -1;
    int port = 0;
    std::thread thread;
    std::atomic<bool> stopping{false};
    // Changed only by Start and Stop, on the caller's side; the loop itself looks at stopping.
    std::atomic<bool> running{false};

    // Touched by the server's thread only.
    std::unordered_map<int, Connection> connections;
    bool acceptPaused = false;
    // Has a meaning only while acceptPaused is true.
    Clock::time_point acceptResumeAt;

    mutable std::mutex countsMutex;
    std::map<std::string, int> counts;
    std::atomic<uint64_t> linesRead{0};
    std::atomic<size_t> connectionCount{0};
};

// Adds delta to a room's count and returns the new value. A room first seen starts at 0, and one
// that falls back to 0 is erased, so the map holds only rooms with players.
int PresenceServer::Impl::MoveCount(const std::string& room, int delta) {
    int now = 0;
    {
        std::lock_guard lock(countsMutex);
        int& count = counts[room];
        count += delta;
        // Copied out because the erase below leaves the reference dangling.
        now = count;
        if (count <= 0)
            counts.erase(room);
    }
    // Called after the mutex is released, so the callback may itself use Count or Counts; with the
    // lock still held that would deadlock.
    if (options.onCountChange)
        options.onCountChange(room, delta);
    return now;
}

void PresenceServer::Impl::HandleLine(Connection& connection, std::string_view line) {
    // Counted once handled, so whoever sees the count also sees the line's effects.
    struct CountWhenDone {
        std::atomic<uint64_t>& lines;
        ~CountWhenDone() { ++lines; }
    } countWhenDone{linesRead};
    const PresenceLine parsed = ParsePresenceLine(line);
    const std::string from = " from " + connection.peer;
    switch (parsed.kind) {
    case PresenceLine::Kind::Join: {
        // Duplicates are kept on purpose of the count: a peer that joins "a" twice adds 2 to it
        // and needs two leaves, or a disconnect, to take both back.
        connection.rooms.push_back(parsed.room);
        const int count = MoveCount(parsed.room, +1);
        log->Info("Presence: join:" + PrintableForLog(parsed.room) + from + " (room count " +
                  std::to_string(count) + ")");
        return;
    }
    case PresenceLine::Kind::Leave: {
        const auto it = std::find(connection.rooms.begin(), connection.rooms.end(), parsed.room);
        if (it == connection.rooms.end()) {
            log->Warning("Presence: dropped leave:" + PrintableForLog(parsed.room) + from +
                         ": this connection has not joined that room");
            return;
        }
        // Removes a single entry, so a room joined twice is still held once after this leave.
        connection.rooms.erase(it);
        const int count = MoveCount(parsed.room, -1);
        log->Info("Presence: leave:" + PrintableForLog(parsed.room) + from + " (room count " +
                  std::to_string(count) + ")");
        return;
    }
    case PresenceLine::Kind::UnknownVerb:
        log->Warning("Presence: dropped a line with an unknown verb" + from + ": \"" + PrintableForLog(line) +
                     "\"");
        return;
    case PresenceLine::Kind::NotUtf8:
        // The text is left out here, as PrintableForLog passes bytes from 0x80 up unchanged and
        // would put the broken ones in the log.
        log->Warning("Presence: dropped a line that is not UTF-8" + from);
        return;
    }
}

void PresenceServer::Impl::Disconnect(int fd, const std::string& why) {
    const auto it = connections.find(fd);
    if (it == connections.end())
        return;
    // Moved out before the erase, since the room list and peer name are needed below. References
    // to the map entry are dead from here on, so a caller must not touch its connection after this
    // returns.
    Connection connection = std::move(it->second);
    connections.erase(it);
    // Log and settle the counts first, so whoever sees the connection end also sees its effects.
    log->Info("Presence: " + connection.peer + " disconnected: " + why);
    // One step down per entry undoes exactly the joins this connection still holds, including
    // repeated ones.
    for (const std::string& room : connection.rooms) {
        const int count = MoveCount(room, -1);
        log->Info("Presence: " + connection.peer + " left " + PrintableForLog(room) +
                  " by disconnecting (room count " + std::to_string(count) + ")");
    }
    epoll_ctl(epollFd, EPOLL_CTL_DEL, fd, nullptr);
    close(fd);
    --connectionCount;
}

void PresenceServer::Impl::ReadFrom(int fd) {
    const auto it = connections.find(fd);
    if (it == connections.end())
        return;
    // Valid until Disconnect erases the entry, which is why every Disconnect below is also a
    // return.
    Connection& connection = it->second;
    char chunk[kReadChunk];
    size_t budget = kReadBudgetPerWake;
    while (budget > 0) {
        const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            // The socket is drained; an unfinished line stays in the buffer until more bytes
            // arrive.
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            return Disconnect(fd, std::string("read failed: ") + std::strerror(errno));
        }
        if (got == 0) {
            if (!connection.buffer.empty())
                log->Warning("Presence: dropped an unfinished line (no line feed) from " + connection.peer);
            return Disconnect(fd, "closed by the peer");
        }
        // The budget is unsigned: with 1000 left and 4096 read, a plain subtraction would wrap to
        // a huge value, while this gives 0.
        budget -= std::min(budget, size_t(got));
        connection.lastHeard = Clock::now();
        connection.buffer.append(chunk, size_t(got));

        // A view into the buffer, so the buffer must not change until the loop ends. Handled lines
        // are cut off the view and erased from the buffer in one go afterwards. For "join:a\nlea",
        // end is 6, the view shrinks to "lea", and 10 - 3 = 7 bytes are erased.
        std::string_view pending = connection.buffer;
        for (size_t end = pending.find('\n'); end != std::string_view::npos; end = pending.find('\n')) {
            // With the default limit a line of 1024 bytes passes and one of 1025 ends the
            // connection. Lines before it in the same chunk have already been handled.
            if (end > options.maxLineBytes)
                return Disconnect(fd,
                                  "a line longer than " + std::to_string(options.maxLineBytes) + " bytes");
            HandleLine(connection, pending.substr(0, end));
            pending.remove_prefix(end + 1);
        }
        // Applies the limit to a line still waiting for its line feed; without this a peer that
        // never sends one could grow the buffer without end.
        if (pending.size() > options.maxLineBytes)
            return Disconnect(fd, "a line longer than " + std::to_string(options.maxLineBytes) + " bytes");
        connection.buffer.erase(0, connection.buffer.size() - pending.size());
    }
}

// Keeps the listening socket in the epoll set but changes what is watched: with no events asked
// for, waiting peers stay in the kernel's queue and do not wake the loop.
void PresenceServer::Impl::PauseAccept(bool paused) {
    epoll_event event{};
    event.events = paused ? 0u : uint32_t(EPOLLIN);
    event.data.fd = listenFd;
    epoll_ctl(epollFd, EPOLL_CTL_MOD, listenFd, &event);
    acceptPaused = paused;
    if (paused)
        acceptResumeAt = Clock::now() + kAcceptPause;
}

// Takes every waiting peer until accept4 reports that none is left. New sockets are non-blocking
// because ReadFrom reads until EAGAIN, and a blocking recv would stall all other peers.
void PresenceServer::Impl::AcceptAll() {
    for (;;) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        const int fd =
            accept4(listenFd, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // ECONNABORTED means that one peer gave up before it was accepted; the next in the
            // queue may be fine.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            // Out of descriptors or memory: wait a little instead of spinning on the ready socket.
            log->Error(std::string("Presence: cannot accept a connection: ") + std::strerror(errno));
            PauseAccept(true);
            return;
        }
        Connection connection;
        connection.fd = fd;
        connection.peer = PeerText(address, length);
        connection.lastHeard = Clock::now();
        epoll_event event{};
        // A peer that closes its side also wakes the loop; ReadFrom then sees recv return 0.
        event.events = EPOLLIN | EPOLLRDHUP;
        event.data.fd = fd;
        if (epoll_ctl(epollFd, EPOLL_CTL_ADD, fd, &event) != 0) {
            log->Error(std::string("Presence: cannot watch a connection: ") + std::strerror(errno));
            close(fd);
            continue;
        }
        log->Info("Presence: " + connection.peer + " connected");
        // Comes after the log line, since the move empties connection.peer.
        connections.emplace(fd, std::move(connection));
        ++connectionCount;
    }
}

void PresenceServer::Impl::SweepIdle(Clock::time_point now) {
    // Collected first and disconnected afterwards, because Disconnect erases from the map that the
    // first loop walks.
    std::vector<int> silent;
    for (const auto& [fd, connection] : connections)
        if (connection.rooms.empty() && now - connection.lastHeard >= options.idleTimeout)
            silent.push_back(fd);
    for (const int fd : silent)
        Disconnect(fd, "sent nothing for " + DurationText(options.idleTimeout));
}

void PresenceServer::Impl::Loop() {
    // A quarter of the timeout, held between 5 ms and 1 s: 60 s gives 15 s, cut to 1 s, and 8 ms
    // gives 2 ms, raised to 5 ms. An idle peer may therefore outstay the timeout by about one
    // sweep.
    const auto sweepEvery =
        std::clamp(options.idleTimeout / 4, std::chrono::milliseconds(5), std::chrono::milliseconds(1000));
    auto nextSweep = Clock::now() + sweepEvery;
    std::vector<epoll_event> events(256);
    while (!stopping) {
        // The wait ends at the nearest deadline, be it the next sweep or the end of an accept
        // pause.
        auto wakeAt = nextSweep;
        if (acceptPaused)
            wakeAt = std::min(wakeAt, acceptResumeAt);
        // Rounded up, as rounding down would turn the last fraction of a millisecond into a wait
        // of 0 and make the loop spin until the deadline.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - Clock::now());
        // A deadline already past gives a negative wait, which epoll_wait could take as "no
        // timeout"; the max turns it into an immediate return.
        const int ready =
            epoll_wait(epollFd, events.data(), int(events.size()), int(std::max<int64_t>(0, wait.count())));
        // After EINTR ready is -1, so the event loop below is skipped and the timers are still
        // checked.
        if (ready < 0 && errno != EINTR) {
            log->Error(std::string("Presence: waiting for connections failed: ") + std::strerror(errno));
            break;
        }
        for (int i = 0; i < ready; ++i) {
            const int fd = events[size_t(i)].data.fd;
            // The eventfd only ends the wait; the loop condition then sees stopping.
            if (fd == wakeFd)
                continue;
            if (fd == listenFd)
                AcceptAll();
            else
                ReadFrom(fd);
        }
        // Read again after the events, since handling them takes time and peers just heard from
        // have a newer lastHeard.
        const auto now = Clock::now();
        if (acceptPaused && now >= acceptResumeAt)
            PauseAccept(false);
        if (now >= nextSweep) {
            SweepIdle(now);
            nextSweep = now + sweepEvery;
        }
    }
}

PresenceServer::PresenceServer(PresenceOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

// Stopping here joins the thread, whose loop uses Impl; destroying a joinable std::thread would
// end the program.
PresenceServer::~PresenceServer() {
    Stop();
}

int PresenceServer::Start(const std::string& host, int port, std::string* error) {
    Impl& s = *impl_;
    auto fail = [&](const std::string& why) {
        s.log->Error("Presence: " + why);
        if (error)
            *error = why;
        CloseIfOpen(s.listenFd);
        CloseIfOpen(s.epollFd);
        CloseIfOpen(s.wakeFd);
        return -1;
    };
    if (s.running)
        return fail("already running on port " + std::to_string(s.port));
    const std::string where = host + ":" + std::to_string(port);

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_PASSIVE together with a null host, used when host is empty, yields the wildcard address,
    // so the server listens on all interfaces.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int rc = getaddrinfo(host.empty() ? nullptr : host.c_str(), service.c_str(), &hints, &found);
        rc != 0)
        return fail("cannot listen on " + where + ": " + gai_strerror(rc));
    std::string bindError = "no address";
    // Tries each resolved address until one can be bound. A failed one is closed and listenFd goes
    // back to -1, which keeps the loop going.
    for (addrinfo* a = found; a && s.listenFd < 0; a = a->ai_next) {
        s.listenFd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (s.listenFd < 0)
            continue;
        const int yes = 1;
        // Lets a restarted server bind its port again while old connections linger in TIME_WAIT.
        setsockopt(s.listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (bind(s.listenFd, a->ai_addr, a->ai_addrlen) != 0 || listen(s.listenFd, SOMAXCONN) != 0) {
            // Saved before the close, which may overwrite errno.
            bindError = std::strerror(errno);
            CloseIfOpen(s.listenFd);
        }
    }
    freeaddrinfo(found);
    if (s.listenFd < 0)
        return fail("cannot listen on " + where + ": " + bindError);

    sockaddr_storage bound{};
    socklen_t boundLength = sizeof bound;
    // Asks the kernel for the port actually bound, since a request for port 0 leaves the choice to
    // it.
    getsockname(s.listenFd, reinterpret_cast<sockaddr*>(&bound), &boundLength);
    s.port = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                               : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);

    s.epollFd = epoll_create1(EPOLL_CLOEXEC);
    s.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (s.epollFd < 0 || s.wakeFd < 0)
        return fail(std::string("cannot set up polling: ") + std::strerror(errno));
    for (const int fd : {s.listenFd, s.wakeFd}) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = fd;
        if (epoll_ctl(s.epollFd, EPOLL_CTL_ADD, fd, &event) != 0)
            return fail(std::string("cannot set up polling: ") + std::strerror(errno));
    }

    {
        // Cleared here and not in Stop, so the last counts can still be read after the server has
        // stopped.
        std::lock_guard lock(s.countsMutex);
        s.counts.clear();
    }
    s.linesRead = 0;
    // Still true after an earlier Stop, and the new loop would end at once; it has to be reset
    // before the thread starts.
    s.stopping = false;
    s.acceptPaused = false;
    s.running = true;
    s.thread = std::thread([&s] { s.Loop(); });
    s.log->Info("Presence server listening on " + host + ":" + std::to_string(s.port));
    return s.port;
}

// Must not be called from onCountChange: that runs on the server's thread, which would then be
// joining itself.
void PresenceServer::Stop() {
    Impl& s = *impl_;
    if (!s.running)
        return;
    s.stopping = true;
    const uint64_t one = 1;
    // Ends the current epoll_wait at once, where the loop would otherwise notice stopping only at
    // its next deadline.
    [[maybe_unused]] const ssize_t written = write(s.wakeFd, &one, sizeof one);
    s.thread.join();
    // The map may be touched here because its thread has been joined. Sockets are closed directly
    // and not through Disconnect, so counts stay as they are.
    for (auto& [fd, connection] : s.connections)
        close(fd);
    s.connections.clear();
    s.connectionCount = 0;
    CloseIfOpen(s.listenFd);
    CloseIfOpen(s.epollFd);
    CloseIfOpen(s.wakeFd);
    s.port = 0;
    s.running = false;
    s.log->Info("Presence server stopped");
}

bool PresenceServer::Running() const {
    return impl_->running;
}
int PresenceServer::Port() const {
    return impl_->port;
}

int PresenceServer::Count(const std::string& room) const {
    std::lock_guard lock(impl_->countsMutex);
    // Looks up with find, since operator[] would add an entry for every unknown room asked about.
    const auto it = impl_->counts.find(room);
    return it == impl_->counts.end() ? 0 : it->second;
}

std::map<std::string, int> PresenceServer::Counts() const {
    std::lock_guard lock(impl_->countsMutex);
    // The copy is made while the lock is held, so the caller gets one consistent state of all
    // rooms.
    return impl_->counts;
}

uint64_t PresenceServer::LinesRead() const {
    return impl_->linesRead;
}
size_t PresenceServer::Connections() const {
    return impl_->connectionCount;
}
engine::Log& PresenceServer::Log() {
    return *impl_->log;
}

} // namespace services::presence
