/*
 * Serves accounts and rooms over HTTP: a POST body is read with a size limit, parsed as JSON and
 * passed to one Impl method, whose Reply becomes the response. Route holds that shared path, so
 * the handlers deal only with parsed JSON, the AccountStore, the PasswordHasher and the
 * RoomRegistry. Start opens the store, configures and binds a new HttpServer, then runs its loop
 * on a thread of its own; Stop undoes this in reverse. Handlers run on httplib's worker threads,
 * so the state they share must bear concurrent calls. Failures outside the handlers are also
 * answered as ErrorWrapper JSON.
 */
#include "services/backend/Server.h"

#include "engine/core/Log.h"
#include "services/backend/AccountStore.h"
#include "services/backend/Records.h"
#include "services/backend/RoomRegistry.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace services::backend {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

constexpr size_t kWorkerThreads = 64;
constexpr const char* kAccountNotFound = "Account not found";
constexpr const char* kRoomNotFound = "Room not found";
// One text for an unknown e-mail and for a wrong password, so the reply does not tell which of
// them it was.
constexpr const char* kWrongLogin = "Wrong e-mail or password";
constexpr const char* kNoSession = "The session is missing, expired or of another account: log in again";

// What a handler decides; Route alone turns it into an HTTP response, so a handler never touches
// httplib.
struct Reply {
    int status = 200;
    ordered_json body;
};

Reply Ok(ordered_json body) {
    return {200, std::move(body)};
}
Reply Refuse(int status, std::string error) {
    return {status, ToJson(ErrorWrapper{std::move(error)})};
}

// Writes compact JSON and replaces invalid UTF-8 with U+FFFD. The library's default is to throw on
// such text, which would turn a reply that echoes a bad string into a failure.
std::string DumpJson(const ordered_json& body) {
    return body.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The text of a failure that httplib answers itself, before any route runs.
const char* TransportErrorText(int status) {
    switch (status) {
    case 400:
        return "The request is not valid HTTP";
    case 404:
        return "No such path";
    case 413:
        return "The body is larger than 64 KiB";
    case 414:
        return "The path is too long";
    case 415:
        return "The body must be JSON";
    default:
        return "The request failed";
    }
}

// httplib listens with a backlog of 5, so a burst of players connecting at once would see connections
// dropped and retried. Linux takes a second listen() on the bound socket as a new backlog.
class HttpServer : public httplib::Server {
public:
    // Works only once the socket is bound. svr_sock_ is a protected member of httplib::Server,
    // which is why this is a derived class.
    void RaiseBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

} // namespace

struct Server::Impl {
    using Handler = Reply (Impl::*)(const json& body);

    // The hasher is built from options, not from opts, which has been moved from by then. After
    // this constructor log is never null.
    explicit Impl(ServerOptions opts) : options(std::move(opts)), hasher(options.passwordCost) {
        log = options.log ? options.log : &ownLog;
    }

    void Route(const char* path, Handler handler);
    void Configure();

    Reply RegisterAccount(const json& body);
    Reply LoginAccount(const json& body);
    Reply LoadGame(const json& body);
    Reply SaveGame(const json& body);
    Reply Join(const json& body);
    Reply ToOpenFalse(const json& body);
    Reply RemoveRoom(const json& body);
    Reply IncreasePlayer(const json& body);
    Reply DecrementPlayer(const json& body);
    Reply MoveCount(const json& body, int delta, const char* status);

    // What a load or save body may do with the account of that id.
    enum class Access { Open, NoAccount, NoSession };
    Access SessionAccess(const std::string& token, int32_t idPlayer);
    // The record followed by a fresh session token of its account.
    ordered_json WithNewSession(const PlayerData& record);
    int64_t Now() const;

    // Must stay declared before hasher: members are initialised in order of declaration, and
    // hasher reads options.passwordCost.
    ServerOptions options;
    engine::Log ownLog;
    // Points to the caller's log or to ownLog and owns neither, so a log passed in the options
    // must outlive the server.
    engine::Log* log = nullptr;
    PasswordHasher hasher;
    // Stop does not clear the rooms, so they are still there when the same Server is started
    // again.
    RoomRegistry rooms;

    std::unique_ptr<AccountStore> store;
    std::unique_ptr<HttpServer> http;
    std::thread thread;
    // Written by the listening thread and read by Start and Running on other threads, hence
    // atomic.
    std::atomic<bool> listenEnded{false};
    int port = 0;
};

// Registers one POST path. The lambda keeps this and the path pointer, so the Impl must outlive
// http and path must be a string that lasts, such as the literals in Configure.
void Server::Impl::Route(const char* path, Handler handler) {
    // The body is read through a receiver that stops at kMaxBodyBytes: httplib's own limit covers bodies with
    // a Content-Length but not chunked ones.
    http->Post(path, [this, path, handler](const httplib::Request& request, httplib::Response& response,
                                           const httplib::ContentReader& reader) {
        Reply reply;
        // Refused before the reader is called, so the body stays unread; the 415 also closes the
        // connection below.
        if (request.is_multipart_form_data()) {
            reply = Refuse(415, "The body must be JSON");
        } else {
            std::string text;
            bool tooLarge = false;
            const bool complete = reader([&](const char* data, size_t length) {
                // The size is checked before the piece is appended, so text never grows past the
                // limit. With 65,000 bytes held, a piece of 1,000 makes 66,000, above 65,536, and
                // is dropped; a body of exactly 65,536 bytes still passes. Returning false stops
                // the reading.
                tooLarge = text.size() + length > kMaxBodyBytes;
                if (!tooLarge)
                    text.append(data, length);
                return !tooLarge;
            });
            // httplib sets 413 itself when the declared length is over its limit, and the receiver
            // may then never have run, so tooLarge alone would miss that case. Size is tested
            // before completeness because a body that is too large also ends the read early and
            // would otherwise be answered 400. The parse is told not to throw, so broken JSON
            // arrives as a discarded value.
            if (tooLarge || response.status == 413)
                reply = Refuse(413, TransportErrorText(413));
            else if (!complete)
                reply = Refuse(400, "The body could not be read");
            else if (const json body = json::parse(text, nullptr, false); body.is_discarded())
                reply = Refuse(400, "The body is not valid JSON");
            else
                reply = (this->*handler)(body);
        }
        response.status = reply.status;
        response.set_content(DumpJson(reply.body), "application/json");
        // A body left unread would be taken for the next request: end the connection instead.
        if (reply.status == 413 || reply.status == 415)
            response.set_header("Connection", "close");
        // Bodies may carry passwords: only the path, the peer and our own error text are logged.
        if (reply.status >= 400)
            log->Warning(std::string("Backend: ") + path + " from " + request.remote_addr + " answered " +
                         std::to_string(reply.status) + ": " + reply.body.value("error", ""));
    });
}

// Needs a fresh http and must run before the bind, since the socket options are applied when the
// socket is created. Start makes a new HttpServer each time, so all of this is set again on every
// start.
void Server::Impl::Configure() {
    // httplib's default sets SO_REUSEPORT, which would let a second backend share the port (and split the
    // requests between two databases) instead of failing to start.
    http->set_socket_options([](socket_t sock) {
        const int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Each open connection holds one worker while it is kept alive, so keep enough for every player's client.
    http->new_task_queue = [] { return new httplib::ThreadPool(kWorkerThreads); };
    http->set_payload_max_length(kMaxBodyBytes);
    http->set_tcp_nodelay(true);
    // A client may send up to 1000 requests on one connection before it has to reconnect.
    http->set_keep_alive_max_count(1000);
    // Failures that httplib answers itself (unknown path, body too large) get an ErrorWrapper too.
    http->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
            // httplib calls this for error replies of the routes too. Those already carry their
            // own ErrorWrapper, which must not be overwritten with the general text.
            if (!response.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            response.set_content(DumpJson(ToJson(ErrorWrapper{TransportErrorText(response.status)})),
                                 "application/json");
            return httplib::Server::HandlerResponse::Handled;
        }));
    http->set_exception_handler(
        [this](const httplib::Request& request, httplib::Response& response, std::exception_ptr failure) {
            std::string what = "unknown failure";
            // An exception_ptr can be inspected only by rethrowing it. Something that is not a
            // std::exception keeps the text "unknown failure". The detail goes to the log, while
            // the client gets a fixed sentence.
            try {
                if (failure)
                    std::rethrow_exception(failure);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            log->Error("Backend: " + request.path + " failed: " + what);
            response.status = 500;
            response.set_content(DumpJson(ToJson(ErrorWrapper{"The server failed to handle the request"})),
                                 "application/json");
        });

    Route("/register-account", &Impl::RegisterAccount);
    Route("/login-account", &Impl::LoginAccount);
    Route("/load-game", &Impl::LoadGame);
    Route("/save-game", &Impl::SaveGame);
    Route("/join", &Impl::Join);
    Route("/to_open_false", &Impl::ToOpenFalse);
    Route("/remove_room", &Impl::RemoveRoom);
    Route("/increase_player", &Impl::IncreasePlayer);
    Route("/decrement_player", &Impl::DecrementPlayer);
}

// Answers 400 for a malformed or empty field, 409 for an e-mail already in use, else the new
// record with a session, so the player need not log in separately.
Reply Server::Impl::RegisterAccount(const json& body) {
    RegisterRequest request;
    if (std::string error = ReadRegisterRequest(body, request); !error.empty())
        return Refuse(400, error);
    if (request.EmailPlayer.empty())
        return Refuse(400, "The e-mail is empty");
    if (request.Username.empty())
        return Refuse(400, "The user name is empty");
    if (request.PasswordPlayer.empty())
        return Refuse(400, "The password is empty");

    constexpr const char* kTaken = "This e-mail is already registered";
    PlayerData existing;
    std::string unusedHash;
    // Looked up first to spare the costly hash when the e-mail is already known.
    if (store->FindByEmail(request.EmailPlayer, existing, unusedHash) == AccountStore::Result::Ok)
        return Refuse(409, kTaken);
    const std::string hash = hasher.Hash(request.PasswordPlayer);
    PlayerData created;
    // The lookup above does not settle it: while this request was hashing, another one may have
    // registered the same e-mail. The result of Create therefore has the last word.
    if (store->Create(request, hash, created) == AccountStore::Result::EmailTaken)
        return Refuse(409, kTaken);
    log->Info("Backend: registered account " + std::to_string(created.idPlayer));
    return Ok(WithNewSession(created));
}

// Both refusals do the work of one password check and give the same 401 and text. Returning early
// for an unknown e-mail would make that case measurably faster.
Reply Server::Impl::LoginAccount(const json& body) {
    LoginRequest request;
    if (std::string error = ReadLoginRequest(body, request); !error.empty())
        return Refuse(400, error);
    PlayerData record;
    std::string hash;
    if (store->FindByEmail(request.email, record, hash) != AccountStore::Result::Ok) {
        hasher.VerifyNobody(request.password);
        return Refuse(401, kWrongLogin);
    }
    if (!hasher.Verify(hash, request.password))
        return Refuse(401, kWrongLogin);
    return Ok(WithNewSession(record));
}

// Whole seconds since the system clock's epoch. Session expiry is both set and checked with this
// value, so a clock given in the options governs both.
int64_t Server::Impl::Now() const {
    const auto now = options.clock ? options.clock() : std::chrono::system_clock::now();
    return std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
}

// The store receives only the hash of the token; the token itself goes out in the reply and is not
// kept here. With now at 1,000 and a lifetime of 3,600 seconds, the session is stored with expiry
// 4,600.
ordered_json Server::Impl::WithNewSession(const PlayerData& record) {
    const std::string token = NewSessionToken();
    const int64_t now = Now();
    store->AddSession(SessionTokenHash(token), record.idPlayer, now + options.sessionLifetime.count(), now);
    ordered_json reply = ToJson(record);
    reply[kSessionTokenMember] = token;
    return reply;
}

// The session is tested against the id in the request, so a token of one account does not open
// another. Whether the account exists matters only once that fails, to choose between the two
// refusals.
Server::Impl::Access Server::Impl::SessionAccess(const std::string& token, int32_t idPlayer) {
    if (!token.empty() && store->SessionOpens(SessionTokenHash(token), idPlayer, Now()))
        return Access::Open;
    return store->Exists(idPlayer) ? Access::NoSession : Access::NoAccount;
}

// The id and token are checked before any account data is loaded. Unlike SaveGame, an unknown
// account is answered with status 200 and an error member.
Reply Server::Impl::LoadGame(const json& body) {
    PlayerData request;
    std::string token;
    if (std::string error = ReadPlayerData(body, PlayerFields::IdOnly, request); !error.empty())
        return Refuse(400, error);
    if (std::string error = ReadSessionToken(body, token); !error.empty())
        return Refuse(400, error);
    // The game signs out on a success reply that names no account (and on any failure).
    const Reply notFound = Ok(ToJson(ErrorWrapper{kAccountNotFound}));
    switch (SessionAccess(token, request.idPlayer)) {
    case Access::NoAccount:
        return notFound;
    case Access::NoSession:
        return Refuse(401, kNoSession);
    case Access::Open:
        break;
    }
    PlayerData record;
    // The access check and this load are separate calls to the store, so the load's own result is
    // checked as well.
    if (store->Load(request.idPlayer, record) != AccountStore::Result::Ok)
        return notFound;
    return Ok(ToJson(record));
}

// Demands every value a save replaces, so a partial body is refused instead of resetting the
// missing values to 0 or empty lists.
Reply Server::Impl::SaveGame(const json& body) {
    PlayerData request;
    std::string token;
    if (std::string error = ReadPlayerData(body, PlayerFields::SavedValues, request); !error.empty())
        return Refuse(400, error);
    if (std::string error = ReadSessionToken(body, token); !error.empty())
        return Refuse(400, error);
    switch (SessionAccess(token, request.idPlayer)) {
    case Access::NoAccount:
        return Refuse(404, kAccountNotFound);
    case Access::NoSession:
        return Refuse(401, kNoSession);
    case Access::Open:
        break;
    }
    // The reply is built from the record that Save hands back, not from the request.
    PlayerData stored;
    if (store->Save(request, stored) != AccountStore::Result::Ok)
        return Refuse(404, kAccountNotFound);
    return Ok(ToJson(stored));
}

// The body must carry a name, as on the other room paths, but the choice of room does not depend
// on it.
Reply Server::Impl::Join(const json& body) {
    std::string lastRoom;
    if (std::string error = ReadRoomName(body, lastRoom); !error.empty())
        return Refuse(400, error);
    const ServerRoomResponse response = rooms.Join();
    log->Info("Backend: /join " + response.status + " " + response.room.name);
    return Ok(ToJson(response));
}

// A closed room stays registered, so its count can still be moved and it can still be removed;
// Join just no longer offers it.
Reply Server::Impl::ToOpenFalse(const json& body) {
    std::string name;
    if (std::string error = ReadRoomName(body, name); !error.empty())
        return Refuse(400, error);
    const std::optional<RoomData> room = rooms.Close(name);
    if (!room)
        return Refuse(404, kRoomNotFound);
    log->Info("Backend: closed room " + name);
    return Ok(ToJson(ServerRoomResponse{*room, "Closed"}));
}

Reply Server::Impl::RemoveRoom(const json& body) {
    std::string name;
    if (std::string error = ReadRoomName(body, name); !error.empty())
        return Refuse(400, error);
    const std::optional<RoomData> room = rooms.Remove(name);
    if (!room)
        return Refuse(404, kRoomNotFound);
    log->Info("Backend: removed room " + name);
    return Ok(ToJson(ServerRoomResponse{*room, "Removed"}));
}

// Shared by the two count paths, which differ only in delta and status text. The reply shows the
// count after the move, so a decrement at 0 still succeeds and reports 0.
Reply Server::Impl::MoveCount(const json& body, int delta, const char* status) {
    std::string name;
    if (std::string error = ReadRoomName(body, name); !error.empty())
        return Refuse(400, error);
    const std::optional<RoomData> room = rooms.MovePlayerCount(name, delta);
    if (!room)
        return Refuse(404, kRoomNotFound);
    return Ok(ToJson(ServerRoomResponse{*room, status}));
}

Reply Server::Impl::IncreasePlayer(const json& body) {
    return MoveCount(body, +1, "Increased");
}
Reply Server::Impl::DecrementPlayer(const json& body) {
    return MoveCount(body, -1, "Decremented");
}

// Opens neither database nor port; that waits for Start.
Server::Server(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

// The listening thread must be joined before impl_ goes: it uses the Impl, and destroying a
// std::thread that is still joinable ends the program.
Server::~Server() {
    Stop();
}

int Server::Start(const std::string& host, int port, std::string* error) {
    Impl& s = *impl_;
    auto fail = [&](const std::string& why) {
        s.log->Error("Backend: " + why);
        if (error)
            *error = why;
        s.http.reset();
        s.store.reset();
        return -1;
    };
    if (s.http)
        return fail("already running on port " + std::to_string(s.port));

    std::string openError;
    // Opened before the port is bound, so no request can reach a handler without a store.
    s.store = AccountStore::Open(s.options.databasePath, openError);
    if (!s.store)
        return fail(openError);

    s.http = std::make_unique<HttpServer>();
    s.Configure();
    // The two bind calls report differently: one returns the port it picked, the other only
    // success or failure. Both become a port or -1, so asking for 8080 gives 8080 or -1.
    const int bound =
        port == 0 ? s.http->bind_to_any_port(host) : (s.http->bind_to_port(host, port) ? port : -1);
    if (bound <= 0)
        return fail("cannot listen on " + host + ":" + std::to_string(port));
    s.http->RaiseBacklog();

    // Cleared before the thread starts. An earlier run leaves it true, and the wait below would
    // then take the new loop for one that had already ended.
    s.listenEnded = false;
    s.thread = std::thread([&s] {
        s.http->listen_after_bind();
        s.listenEnded = true;
    });
    // httplib ignores a stop() that comes before its loop runs, so wait for the loop.
    while (!s.http->is_running() && !s.listenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (s.listenEnded) {
        // Joined before fail releases http, which the thread's function uses.
        s.thread.join();
        return fail("the listening loop ended at once on " + host + ":" + std::to_string(bound));
    }
    s.port = bound;
    s.log->Info("Backend listening on http://" + host + ":" + std::to_string(bound) + " (database " +
                s.options.databasePath + ")");
    return bound;
}

// The order matters: stop ends the loop, the join waits until the thread has left it and its
// workers have finished, and only then are http and the store released, since running handlers use
// both. Without a server it returns at once, so calling it again, or from the destructor after an
// explicit Stop, does nothing.
void Server::Stop() {
    Impl& s = *impl_;
    if (!s.http)
        return;
    s.http->stop();
    if (s.thread.joinable())
        s.thread.join();
    s.http.reset();
    s.store.reset();
    s.port = 0;
    s.log->Info("Backend stopped");
}

// False as well when the loop ended by itself, even though http still exists until Stop.
bool Server::Running() const {
    return impl_->http && !impl_->listenEnded;
}
int Server::Port() const {
    return impl_->port;
}
// Belongs to the Impl, not to a run, so the reference is valid before Start and after Stop, as
// long as the Server lives.
RoomRegistry& Server::Rooms() {
    return impl_->rooms;
}
engine::Log& Server::Log() {
    return *impl_->log;
}

} // namespace services::backend
