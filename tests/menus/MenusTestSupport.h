#pragma once
// Shared pieces of the menu tests: a quiet world with the game's menu scene and the book's card templates,
// stepped on a simulated clock, against a backend URL (the recording server or the real backend of the
// account tests, both on free 127.0.0.1 ports).

#include "tests/account/AccountTestSupport.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/account/BookScript.h"
#include "game/account/BuySpell.h"
#include "game/account/EquipSpell.h"
#include "game/account/GooglePlayManager.h"
#include "game/account/PopUpWindows.h"
#include "game/account/SaveQueue.h"
#include "game/common/Names.h"
#include "game/content/MenuScene.h"
#include "game/content/MenuScreens.h"
#include "game/lobby/Multiplayer.h"

namespace game::test {

inline std::shared_ptr<engine::Content> MenusContent() {
    auto content = std::make_shared<engine::Content>();
    content->AddScene(Scenes::Menu, "Menu", BuildMenuScene);
    content->AddScene(Scenes::Arena, "Arena", [](engine::World& world) { world.CreateObject("Arena"); });
    AddMenuTemplates(*content);
    return content;
}

// A world in the menu scene. Steps of 20 ms of game time.
struct MenuWorld {
    static constexpr float kDt = 0.02f;

    // `beforeMenu` runs on the world before the menu scene loads (to store a session, say).
    explicit MenuWorld(const std::string& backendUrl,
                       const std::function<void(engine::World&)>& beforeMenu = {})
        : world(std::make_unique<engine::World>(
              engine::WorldOptions{.content = MenusContent(), .name = "menus", .echoLog = false})) {
        world->log.SetEcho(std::getenv("VOCANTIS_LOG") != nullptr);
        world->log.StartCapture();
        GameSettings::Of(*world).backendBaseUrl = backendUrl;
        if (beforeMenu)
            beforeMenu(*world);
        world->LoadScene(Scenes::Menu);
        world->Step(kDt);
        account = world->Find("GooglePlay")->GetComponent<GooglePlayManager>();
        lobby = world->Find("Multiplayer")->GetComponent<Multiplayer>();
    }

    void SignIn() { world->prefs.SetString(PrefKeys::LogIn, PrefKeys::SignedIn); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world->Step(kDt);
    }
    // Steps (on the real clock too) until no save is in flight or waiting.
    bool SettleSaves() {
        SaveQueue& saves = SaveQueue::Of(*world);
        return StepUntil(*world, [&] { return !saves.saving() && saves.waitingCount() == 0; });
    }

    // The shop entry of a spell (the entries stand in the first child of the spell section), with the spell
    // list opened as its button does, so that the entries have woken.
    BuySpell* ShopEntry(std::string_view spell) const {
        if (!lobby->SpellSection->activeInHierarchy())
            lobby->OpenSpells();
        for (engine::Transform* child : lobby->SpellSection->transform().GetChild(0)->children())
            if (BuySpell* entry = child->gameObject().GetComponent<BuySpell>();
                entry && entry->spellname == spell)
                return entry;
        return nullptr;
    }
    PopUpWindows& Popup() const { return *lobby->popwindow; }
    bool PopupOpen() const { return Popup().transform().parent()->gameObject().activeSelf(); }

    // The spell cards in the world, with their parents.
    std::vector<EquipSpell*> Cards() const {
        std::vector<EquipSpell*> cards;
        for (EquipSpell* card : world->FindObjectsOfType<EquipSpell>())
            cards.push_back(card);
        return cards;
    }
    EquipSpell* Card(std::string_view spell) const {
        for (EquipSpell* card : Cards())
            if (card->SpellName == spell)
                return card;
        return nullptr;
    }

    std::unique_ptr<engine::World> world;
    engine::Ref<GooglePlayManager> account;
    engine::Ref<Multiplayer> lobby;
};

// The bodies of the saves the recording server got, parsed.
inline std::vector<nlohmann::json> Saves(const StubServer& stub) {
    std::vector<nlohmann::json> saves;
    for (const StubServer::Request& r : stub.Requests())
        if (r.path == "/save-game")
            saves.push_back(nlohmann::json::parse(r.body, nullptr, false));
    return saves;
}

} // namespace game::test
