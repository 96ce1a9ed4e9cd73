#pragma once
// Shared pieces of the service tests: a temporary folder, a backend started on a free port, JSON posts.

#include "engine/core/Log.h"
#include "services/backend/Server.h"

#include "tests/support/Sockets.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace services::test {

class TempFolder : public vocantis::test::TempFolder {
public:
    TempFolder() : vocantis::test::TempFolder("vocantis-services") {}
};

struct HttpReply {
    int status = 0; // 0: no reply at all
    std::string text;
    nlohmann::ordered_json json; // discarded when the text is not JSON

    bool IsErrorWrapper() const {
        return json.is_object() && json.size() == 1 && json.contains("error") && json["error"].is_string() &&
               !json["error"].get<std::string>().empty();
    }
    std::string Error() const { return IsErrorWrapper() ? json["error"].get<std::string>() : std::string(); }
};

inline HttpReply Post(httplib::Client& client, const std::string& path, const std::string& body) {
    HttpReply reply;
    const httplib::Result result = client.Post(path.c_str(), body, "application/json");
    if (!result)
        return reply;
    reply.status = result->status;
    reply.text = result->body;
    reply.json = nlohmann::ordered_json::parse(reply.text, nullptr, false);
    return reply;
}

inline HttpReply Post(httplib::Client& client, const std::string& path, const nlohmann::ordered_json& body) {
    return Post(client, path, body.dump());
}

// An account as register hands it out: its id and the session token that opens it.
struct Account {
    int id = 0;
    std::string token;
};

// A load or save body that carries that token.
inline nlohmann::ordered_json WithToken(nlohmann::ordered_json body, const std::string& token) {
    body["sessionToken"] = token;
    return body;
}

// A backend on 127.0.0.1 with its database in a temporary folder, a quiet, captured log and a clock the
// test can move forward (for session expiry).
class BackendFixture : public ::testing::Test {
protected:
    void SetUp() override {
        log.SetEcho(std::getenv("VOCANTIS_LOG") != nullptr);
        log.StartCapture();
        StartBackend();
    }

    void StartBackend() {
        backend::ServerOptions options;
        options.databasePath = databasePath;
        options.passwordCost = backend::HashCost::Minimal;
        options.log = &log;
        options.clock = [this] {
            return std::chrono::system_clock::now() + std::chrono::seconds(clockAhead);
        };
        server = std::make_unique<backend::Server>(options);
        std::string error;
        port = server->Start("127.0.0.1", 0, &error);
        ASSERT_GT(port, 0) << error;
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
        client->set_read_timeout(10, 0);
    }

    void StopBackend() {
        client.reset();
        server->Stop();
    }

    HttpReply Post(const std::string& path, const nlohmann::ordered_json& body) {
        return test::Post(*client, path, body);
    }
    HttpReply Post(const std::string& path, const std::string& body) {
        return test::Post(*client, path, body);
    }

    static nlohmann::ordered_json RegisterBody(const std::string& email, const std::string& password,
                                               const std::string& username = "Nimbrel",
                                               const std::string& role = "Player") {
        return {{"EmailPlayer", email}, {"Role", role}, {"Username", username}, {"PasswordPlayer", password}};
    }

    // Registers an account and returns its id and session token.
    Account Register(const std::string& email, const std::string& password) {
        const HttpReply reply = Post("/register-account", RegisterBody(email, password));
        EXPECT_EQ(reply.status, 200) << reply.text;
        if (!reply.json.is_object())
            return {};
        return {reply.json.value("idPlayer", 0), reply.json.value("sessionToken", "")};
    }

    HttpReply Load(const Account& account) {
        return Post("/load-game", WithToken({{"idPlayer", account.id}}, account.token));
    }

    TempFolder folder;
    std::string databasePath = folder.File("backend.db");
    engine::Log log;
    std::unique_ptr<backend::Server> server;
    std::unique_ptr<httplib::Client> client;
    int port = 0;
    std::atomic<int64_t> clockAhead{0}; // seconds the server's clock runs ahead of the real one
};

} // namespace services::test
