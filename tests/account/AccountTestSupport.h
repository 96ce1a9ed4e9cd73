#pragma once
// Shared pieces of the account tests: a quiet client world with the menu scene, the real backend on a free
// 127.0.0.1 port, a tiny recording server that answers with canned replies, and stepping until a reply
// has been handled.

#include "tests/support/Sockets.h"
#include "tests/support/StubHttpServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "game/account/GooglePlayManager.h"
#include "game/account/SaveQueue.h"
#include "game/account/SessionToken.h"
#include "game/common/GameSettings.h"
#include "game/common/Names.h"
#include "game/content/MenuScene.h"
#include "game/lobby/Multiplayer.h"
#include "services/backend/Server.h"

namespace game::test {

class TempFolder : public vocantis::test::TempFolder {
public:
    TempFolder() : vocantis::test::TempFolder("vocantis-account") {}
};

inline std::shared_ptr<engine::Content> MenuContent() {
    auto content = std::make_shared<engine::Content>();
    content->AddScene(Scenes::Menu, "Menu", BuildMenuScene);
    // A stand-in for the arena: the menu's objects are gone, only the account object survives.
    content->AddScene(Scenes::Arena, "Arena", [](engine::World& world) { world.CreateObject("Arena"); });
    return content;
}

inline std::unique_ptr<engine::World> MakeWorld() {
    auto world = std::make_unique<engine::World>(
        engine::WorldOptions{.content = MenuContent(), .name = "account", .echoLog = false});
    world->log.SetEcho(std::getenv("VOCANTIS_LOG") != nullptr);
    world->log.StartCapture();
    return world;
}

// Steps the world (20 ms of game time a frame) until done() holds; false after `seconds` of real time.
inline bool StepUntil(engine::World& world, const std::function<bool()>& done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        world.Step(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline void StepFrames(engine::World& world, int frames) {
    for (int i = 0; i < frames; ++i)
        world.Step(0.02f);
}

// A port on 127.0.0.1 where nothing listens.
inline int ClosedPort() {
    return vocantis::test::FreeLoopbackPort();
}

// The real backend, in-process, with its own quiet log.
class Backend {
public:
    Backend() {
        backendLog_.SetEcho(std::getenv("VOCANTIS_LOG") != nullptr);
        services::backend::ServerOptions options;
        options.databasePath = folder_.File("backend.db");
        options.passwordCost = services::backend::HashCost::Minimal;
        options.log = &backendLog_;
        server_ = std::make_unique<services::backend::Server>(options);
        std::string error;
        port_ = server_->Start("127.0.0.1", 0, &error);
        if (port_ <= 0)
            ADD_FAILURE() << "backend did not start: " << error;
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // An account made directly on the backend: its id and session token.
    struct Account {
        int id = 0;
        std::string token;
    };

    // A direct request, bypassing the game (to set up or read back the stored record).
    nlohmann::json Post(const std::string& path, const nlohmann::json& body) {
        httplib::Client client("127.0.0.1", port_);
        const auto result = client.Post(path.c_str(), body.dump(), "application/json");
        if (!result)
            return nullptr;
        return nlohmann::json::parse(result->body, nullptr, false);
    }
    Account Register(const std::string& email, const std::string& password,
                     const std::string& username = "Kavi") {
        const nlohmann::json reply = Post("/register-account", {{"EmailPlayer", email},
                                                                {"Role", "Player"},
                                                                {"Username", username},
                                                                {"PasswordPlayer", password}});
        if (!reply.is_object())
            return {};
        return {reply.value("idPlayer", 0), reply.value("sessionToken", "")};
    }
    nlohmann::json Load(const Account& account) {
        return Post("/load-game", {{"idPlayer", account.id}, {"sessionToken", account.token}});
    }
    // Saves the values a save replaces (coins, points, ownedItems, equipItems, skins).
    nlohmann::json Save(const Account& account, nlohmann::json values) {
        values["idPlayer"] = account.id;
        values["sessionToken"] = account.token;
        return Post("/save-game", values);
    }

private:
    TempFolder folder_;
    engine::Log backendLog_;
    std::unique_ptr<services::backend::Server> server_;
    int port_ = 0;
};

// The backend stand-in that records every POST and answers each path with a canned status and body, as
// plain text.
class StubServer : public vocantis::test::StubHttpServer {
public:
    StubServer() : StubHttpServer("text/plain") {}
};

// A world with the menu scene loaded against a backend URL; the account object and the lobby component.
struct Menu {
    explicit Menu(const std::string& backendUrl) : world(MakeWorld()) {
        GameSettings::Of(*world).backendBaseUrl = backendUrl;
        world->LoadScene(Scenes::Menu);
        world->Step(0.02f);
        account = world->Find("GooglePlay")->GetComponent<GooglePlayManager>();
        lobby = world->Find("Multiplayer")->GetComponent<Multiplayer>();
    }

    void SignIn() { world->prefs.SetString(PrefKeys::LogIn, PrefKeys::SignedIn); }
    // What a login of that account leaves in the preferences.
    void StoreSession(int id, const std::string& token) {
        SignIn();
        world->prefs.SetInt(PrefKeys::IdPlayer, id);
        world->prefs.SetString(kSessionTokenPref, token);
    }
    // Runs a request routine on the account object and steps until it has ended.
    bool Run(engine::Routine routine) {
        auto done = std::make_shared<bool>(false);
        account->StartRoutine(Finish(std::move(routine), done));
        return StepUntil(*world, [&] { return *done; });
    }
    // Steps until the world has no save in flight or waiting.
    bool SettleSaves() {
        SaveQueue& saves = SaveQueue::Of(*world);
        return StepUntil(*world, [&] { return !saves.saving() && saves.waitingCount() == 0; });
    }
    bool LogHasNo(const std::string& secret) const {
        for (const engine::LogLine& line : world->log.Captured())
            if (line.text.find(secret) != std::string::npos)
                return false;
        return true;
    }

    std::unique_ptr<engine::World> world;
    engine::Ref<GooglePlayManager> account;
    engine::Ref<Multiplayer> lobby;

private:
    static engine::Routine Finish(engine::Routine routine, std::shared_ptr<bool> done) {
        co_await std::move(routine);
        *done = true;
    }
};

} // namespace game::test
