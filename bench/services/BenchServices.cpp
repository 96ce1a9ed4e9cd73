// Load on the backend's /save-game and on the presence server, from our own clients on 127.0.0.1.
// Prints requests per second with latency percentiles for the saves and lines per second for presence.

#include "engine/core/Log.h"
#include "services/backend/Server.h"
#include "services/presence/PresenceServer.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The window in which saves are begun; RunSaves also divides by it to get the rate.
constexpr auto kRunTime = 3s;

// Owns a fresh folder for one run, so the server starts without accounts from an earlier one. It
// must be declared before the server that uses it: locals die in reverse order, and the folder is
// deleted in the destructor.
struct TempDatabase {
    TempDatabase() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vocantis-bench-XXXXXX").string();
        // mkdtemp creates the folder and writes its real name over the six X characters, so it
        // needs a writable buffer and not the result of c_str().
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
    }
    ~TempDatabase() { std::filesystem::remove_all(folder); }
    std::string Path() const { return (folder / "backend.db").string(); }
    std::filesystem::path folder;
};

// An account the bench saves to: its id and the session token that register handed out.
struct BenchAccount {
    int id = 0;
    std::string token;
};

// A whole record as the game saves it: a few owned and equipped spells and the skin slots, then the session.
std::string SaveBody(const BenchAccount& account, int round) {
    // The round goes into coins and points, so successive saves of an account differ: round 7
    // stores 7 coins and 700 points. ordered_json keeps the keys in the order written here, where
    // plain json would sort them.
    nlohmann::ordered_json body = {
        {"idPlayer", account.id},
        {"Username", "Bench"},
        {"EmailPlayer", "bench@example.com"},
        {"Role", "Player"},
        {"PasswordPlayer", ""},
        {"coins", round},
        {"points", round * 100},
        {"ownedItems", {"Spell%BlackHole", "Spell%FlameBall", "Spell%Faster", "Skin2"}},
        {"equipItems", {"BlackHole", "FlameBall"}},
        {"skins", {1, 0, 2}},
        {"sessionToken", account.token}};
    return body.dump();
}

// Picks the nearest rank without interpolating. The samples must already be in ascending order and
// p lies between 0 and 1. With 200 samples and p 0.99 the index is 0.99 * 199 + 0.5 = 197.51, cut
// to 197, which is the 198th smallest. No samples give 0.
double Percentile(std::vector<double>& sorted, double p) {
    if (sorted.empty())
        return 0;
    const size_t index = std::min(sorted.size() - 1, size_t(p * double(sorted.size() - 1) + 0.5));
    return sorted[index];
}

// Holds one client's figures while the load runs and the merged figures afterwards; seconds is
// filled in for the merged one alone.
struct SaveLoadResult {
    size_t requests = 0;
    size_t failures = 0;
    double seconds = 0;
    std::vector<double> latenciesMs;
};

// `clients` keep-alive connections each post saves of their own account. With ratePerSecond 0 each client
// sends its next save as soon as the last one is answered; otherwise the saves are spread to that total rate
// and latency counts from the moment a save was due, so a stall is not hidden by the saves it delays.
SaveLoadResult RunSaves(int port, const std::vector<BenchAccount>& ids, double ratePerSecond) {
    const int clients = int(ids.size());
    // Sized before any thread starts, so each thread writes to its own element without a lock and
    // no reallocation moves an element under it.
    std::vector<SaveLoadResult> perClient(static_cast<size_t>(clients));
    // The start lies 50 ms ahead to give the threads time to come up, so that the clients begin
    // together.
    const auto start = Clock::now() + 50ms;
    const auto end = start + kRunTime;
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            SaveLoadResult& mine = perClient[size_t(c)];
            // Each client carries an equal share of the rate: 16 clients at 2000 saves per second
            // give 16 / 2000 = 8 ms between the saves of one client.
            const auto interval = ratePerSecond > 0
                                      ? std::chrono::duration<double>(double(clients) / ratePerSecond)
                                      : std::chrono::duration<double>(0);
            // Staggers the clients evenly over one interval. With 16 clients and 8 ms they fall
            // due 0.5 ms apart, so client 4 begins 2 ms after the start.
            auto due = start + std::chrono::duration_cast<Clock::duration>(interval * (double(c) / clients));
            std::this_thread::sleep_until(start);
            for (int round = 0;; ++round) {
                // A due time that has already passed returns at once, so a client that fell behind
                // sends without a pause until it has caught up.
                if (ratePerSecond > 0)
                    std::this_thread::sleep_until(due);
                const auto sent = ratePerSecond > 0 ? due : Clock::now();
                // When paced, this compares the due time and not the clock. Saves due before the
                // end are therefore sent even if they are late: 2000 per second for 3 seconds
                // makes about 6000 saves however slow the answers are.
                if (sent >= end)
                    break;
                const httplib::Result result =
                    client.Post("/save-game", SaveBody(ids[size_t(c)], round), "application/json");
                const auto answered = Clock::now();
                ++mine.requests;
                // No answer at all and any status but 200 both count as failures. Failed saves
                // stay in the request count and in the latencies.
                if (!result || result->status != 200)
                    ++mine.failures;
                mine.latenciesMs.push_back(
                    std::chrono::duration<double, std::milli>(answered - sent).count());
                // Steps from the previous due time and not from now, so delays do not lower the
                // rate. In flat-out mode the interval is zero and due is not used.
                due += std::chrono::duration_cast<Clock::duration>(interval);
            }
        });
    for (std::thread& t : threads)
        t.join();
    SaveLoadResult total;
    // The rate is taken over the planned window, not over a measured span.
    total.seconds = std::chrono::duration<double>(kRunTime).count();
    for (SaveLoadResult& r : perClient) {
        total.requests += r.requests;
        total.failures += r.failures;
        total.latenciesMs.insert(total.latenciesMs.end(), r.latenciesMs.begin(), r.latenciesMs.end());
    }
    // Percentile needs this order, and BM_SaveGame reads the last element as the maximum.
    std::sort(total.latenciesMs.begin(), total.latenciesMs.end());
    return total;
}

// Starts a backend on its own database, registers one account per client outside the timed loop,
// then lets RunSaves load it. The number of accounts is what sets the number of connections.
void BM_SaveGame(benchmark::State& state) {
    const int clients = int(state.range(0));
    const double rate = double(state.range(1));
    TempDatabase database;
    engine::Log log;
    // The log is declared before the server that holds a pointer to it, so it is destroyed after
    // the server.
    log.SetEcho(false);
    services::backend::ServerOptions options;
    options.databasePath = database.Path();
    options.passwordCost = services::backend::HashCost::Minimal;
    options.log = &log;
    services::backend::Server server(options);
    // Port 0 lets the system choose a free port; the returned number is the one the clients
    // connect to.
    const int port = server.Start("127.0.0.1", 0);
    if (port <= 0)
        return state.SkipWithError("the backend did not start");

    std::vector<BenchAccount> ids;
    httplib::Client setup("127.0.0.1", port);
    for (int c = 0; c < clients; ++c) {
        // The client number in the address keeps the accounts distinct.
        const nlohmann::json body = {{"EmailPlayer", "bench" + std::to_string(c) + "@example.com"},
                                     {"Role", "Player"},
                                     {"Username", "Bench"},
                                     {"PasswordPlayer", "pw"}};
        const httplib::Result reply = setup.Post("/register-account", body.dump(), "application/json");
        if (!reply || reply->status != 200)
            return state.SkipWithError("registering failed");
        const nlohmann::json registered = nlohmann::json::parse(reply->body);
        // Both values come from the register reply, since SaveBody has to send the id together
        // with its session token.
        ids.push_back({registered["idPlayer"], registered["sessionToken"]});
    }

    // Declared outside the loop because the figures are worked out after it; it holds the last
    // iteration, and the registration below asks for one.
    SaveLoadResult result;
    for (auto _ : state)
        result = RunSaves(port, ids, rate);
    const double perSecond = double(result.requests) / result.seconds;
    const double p50 = Percentile(result.latenciesMs, 0.50);
    const double p99 = Percentile(result.latenciesMs, 0.99);
    const double worst = result.latenciesMs.empty() ? 0 : result.latenciesMs.back();
    state.counters["req_per_s"] = perSecond;
    state.counters["p50_ms"] = p50;
    state.counters["p99_ms"] = p99;
    state.counters["max_ms"] = worst;
    state.counters["failures"] = double(result.failures);
    std::printf("save-game, %d clients, %s: %.0f req/s, p50 %.2f ms, p99 %.2f ms, max %.2f ms, %zu failed\n",
                clients, rate > 0 ? ("paced at " + std::to_string(int(rate)) + " req/s").c_str() : "flat out",
                perSecond, p50, p99, worst, result.failures);
}
// {clients, rate (0: as fast as answers come)}
BENCHMARK(BM_SaveGame)
    ->Args({16, 0})
    ->Args({16, 2000})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

// Returns a connected socket that the caller must close. A failed socket call gives -1, which
// makes connect fail as well, so the one check covers both.
int Connect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        std::abort();
    return fd;
}

// send may accept part of the bytes, so this repeats from where the last call stopped.
// MSG_NOSIGNAL turns a connection closed by the other side into a false result instead of a
// SIGPIPE that would end the process.
bool SendAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        done += size_t(sent);
    }
    return true;
}

// `peers` connections each send `linesPerPeer` lines (join and leave of their own room, in turn), either one
// line per write as the game does or `perWrite` lines in each write.
void BM_PresenceLines(benchmark::State& state) {
    const int peers = int(state.range(0));
    const int perWrite = int(state.range(1));
    // At 64 lines per write, 128000 lines make 2000 writes per connection.
    const int linesPerPeer = perWrite == 1 ? 20'000 : 128'000; // a whole number of batches
    engine::Log log;
    log.SetEcho(false);
    services::presence::PresenceOptions options;
    options.log = &log;
    services::presence::PresenceServer server(options);
    const int port = server.Start("127.0.0.1", 0);
    if (port <= 0)
        return state.SkipWithError("the presence server did not start");

    double seconds = 0;
    // Widened before multiplying. The two registered cases come to 50 * 20000 = 1000000 and 16 *
    // 128000 = 2048000 lines.
    const uint64_t total = uint64_t(peers) * uint64_t(linesPerPeer);
    for (auto _ : state) {
        std::vector<int> fds;
        // All connections are open before the clock starts, so connecting is not part of the time.
        for (int p = 0; p < peers; ++p)
            fds.push_back(Connect(port));
        const auto start = Clock::now();
        std::vector<std::thread> threads;
        for (int p = 0; p < peers; ++p)
            threads.emplace_back([&, p] {
                const std::string room = "room-" + std::to_string(p);
                const std::string join = "join:" + room + "\n", leave = "leave:" + room + "\n";
                std::string batch; // perWrite lines, joins and leaves in turn (perWrite is 1 or even)
                for (int i = 0; i < perWrite; ++i)
                    batch += i % 2 == 0 ? join : leave;
                // sent counts lines, not writes. With one line per write its parity picks join or
                // leave; a batch has an even number of lines, so it ends outside the room and the
                // next one can begin with a join.
                for (int sent = 0; sent < linesPerPeer; sent += perWrite)
                    SendAll(fds[size_t(p)], perWrite == 1 ? (sent % 2 == 0 ? join : leave) : batch);
            });
        for (std::thread& t : threads)
            t.join();
        // The senders finish once the kernel has taken their bytes, which can be before the server
        // has read them. The clock therefore runs on until the server has counted all lines, or
        // for 60 seconds at most.
        const auto giveUp = Clock::now() + 60s;
        while (server.LinesRead() < total && Clock::now() < giveUp)
            std::this_thread::sleep_for(100us);
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        // Closed after the time is taken, so handling the disconnects is not measured.
        for (const int fd : fds)
            close(fd);
    }
    // Uses the lines actually read, so the rate still fits the time if the wait gave up early.
    const double perSecond = double(server.LinesRead()) / seconds;
    state.counters["lines_per_s"] = perSecond;
    std::printf("presence, %d connections, %d line(s) per write: %.0f lines/s (%llu lines in %.2f s)\n",
                peers, perWrite, perSecond, static_cast<unsigned long long>(server.LinesRead()), seconds);
}
// {connections, lines per write}
BENCHMARK(BM_PresenceLines)
    ->Args({50, 1})
    ->Args({16, 64})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
