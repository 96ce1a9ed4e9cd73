#pragma once
// A quiet world in the game's menu scene, against a backend address where nothing answers.

#include <memory>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "game/common/GameSettings.h"
#include "game/common/Names.h"
#include "game/content/MenuScene.h"
#include "game/content/MenuScreens.h"
#include "game/lobby/Multiplayer.h"

namespace game::shots {

inline std::unique_ptr<engine::World> MakeMenuWorld() {
    auto content = std::make_shared<engine::Content>();
    content->AddScene(Scenes::Menu, "Menu", BuildMenuScene);
    AddMenuTemplates(*content);
    auto world = std::make_unique<engine::World>(
        engine::WorldOptions{.content = content, .name = "menu", .echoLog = false});
    world->log.StartCapture();
    GameSettings::Of(*world).backendBaseUrl = "http://127.0.0.1:9"; // nothing answers there
    world->LoadScene(Scenes::Menu);
    world->Step(0.02f);
    return world;
}

inline Multiplayer& Lobby(engine::World& world) {
    return *world.Find("Multiplayer")->GetComponent<Multiplayer>();
}

} // namespace game::shots
