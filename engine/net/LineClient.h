#pragma once
// A small TCP client that only sends lines of text, for servers that are told things and answer nothing
// (the game's presence server). Nothing it does ever waits for the network: the connect is non-blocking,
// lines are queued in the order given and written by the world's frame loop (the NetworkSend phase) as far
// as the socket takes them, and nothing is read back.
//
//   LineClient client(world, {.onFailure = [&](LineClient::Failure, const std::string& why) { … }});
//   client.Connect("127.0.0.1", 6565);     // starts connecting; lines may be queued at once
//   client.SendLine("join:r1");            // "join:r1\n" goes out when the connection is up
//   client.Close();                        // after the queued lines have gone
//
// A new Connect retires the current connection: its queued lines still go out, in order, then it closes.
// A connection that cannot be opened, that fails while writing, or whose queue is full drops what it holds
// and reports the failure once through onFailure; later lines to it are refused without a word.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

class LineClient {
public:
    enum class Failure { Connect, Write, QueueFull };
    // Closed: never connected, closed by Close, or failed.
    enum class State { Closed, Connecting, Open };

    struct Options {
        // Bytes that may wait for the socket; a line that does not fit is dropped.
        size_t maxQueuedBytes = 64 * 1024;
        // Seconds of the world's unscaled time a connect may take before it counts as failed.
        double connectTimeout = 5;
        // Told once per connection what went wrong, in plain words ("127.0.0.1:6565: Connection refused").
        std::function<void(Failure, const std::string&)> onFailure;
    };

    LineClient(World& world, Options options);
    // Writes what the socket takes at once, without waiting, and closes every connection.
    ~LineClient();
    LineClient(const LineClient&) = delete;
    LineClient& operator=(const LineClient&) = delete;

    // Starts connecting to an IPv4 address and port. False when the connect failed at once (reported).
    bool Connect(std::string_view address, int port);
    // Queues text and a line feed on the current connection, and writes at once what the socket takes.
    // False when there is no connection (nothing reported), when the text holds a line feed or a carriage
    // return, which would split it into lines the caller never wrote, or when the queue is full (reported).
    bool SendLine(std::string_view text);
    // The current connection closes once its queued lines have been written.
    void Close();

    State state() const;
    // Bytes of the current connection still waiting for the socket.
    size_t queuedBytes() const;
    // Connections still open: the current one and retired ones that have lines left to write.
    size_t openConnections() const;
    // The descriptor of the current connection's socket (-1 when none), for tests of its mode.
    int socketForTesting() const;

private:
    struct Connection;

    // Advances every connection: finishes connects, writes queued bytes, closes drained ones. Never waits.
    void Pump();
    void Advance(Connection& connection, double now);
    void Fail(Connection& connection, Failure failure, const std::string& why);

    World& world_;
    Options options_;
    int hook_ = 0;
    std::unique_ptr<Connection> current_;
    std::vector<std::unique_ptr<Connection>> retired_;
};

} // namespace engine
