#pragma once
// Whether a server answers at an address, asked the way the game itself talks to it and given up on after a
// short wait: the relay by an ENet connection, the backend by an HTTP request, the presence server by a TCP
// connection. Nothing is left behind on the server (no room, no account, no count).

#include <chrono>
#include <string>

#include "PlaySettings.h"

enum class Answer {
    Answers,    // a server of that kind is there
    Nothing,    // nothing answers (refused, or silent until the wait ran out)
    SomeoneElse // something answers, but not as that server would
};

Answer ProbeRelay(const ServerAddress& address, std::chrono::milliseconds wait);
// Any HTTP reply with a JSON body counts: the backend answers every path, even unknown ones, with JSON.
Answer ProbeBackend(const std::string& baseUrl, std::chrono::milliseconds wait);
Answer ProbePresence(const ServerAddress& address, std::chrono::milliseconds wait);
