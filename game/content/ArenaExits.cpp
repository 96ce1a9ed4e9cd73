#include "game/content/ArenaExits.h"

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/lobby/UIIntegrate.h"

namespace game {

namespace {

template <class Action>
void AddButton(engine::World& world, std::string name, engine::Transform& parent, std::string caption,
               UIIntegrate& target, Action action) {
    engine::GameObject& object = world.CreateObject(std::move(name), &parent);
    world.CreateObject("Text", &object.transform()).AddComponent<engine::Text>().text = std::move(caption);
    object.AddComponent<engine::Button>().onClick.AddListener(
        [ref = engine::Ref<UIIntegrate>(target), action] {
            if (ref)
                action(*ref);
        });
}

} // namespace

void BuildArenaExits(engine::World& world) {
    engine::GameObject& canvasObject = world.CreateObject("SettingsCanvas");
    canvasObject.AddComponent<engine::Canvas>();
    engine::Transform& canvas = canvasObject.transform();

    UIIntegrate& menu = world.CreateObject("UIIntegrate").AddComponent<UIIntegrate>();
    engine::GameObject& panel = world.CreateObject("SettingsB", &canvas);
    panel.SetActive(false);
    menu.SettingsB = panel;
    AddButton(world, "SettingsButton", canvas, "Settings", menu, [](UIIntegrate& m) { m.OpenSettings(); });
    AddButton(world, "Resume", panel.transform(), "Resume", menu, [](UIIntegrate& m) { m.Resume(); });
    AddButton(world, "Exit", panel.transform(), "Exit", menu, [](UIIntegrate& m) { m.Exit(); });
}

} // namespace game
