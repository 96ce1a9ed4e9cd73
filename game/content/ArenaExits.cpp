/*
 * Builds the in-game settings canvas in code: a corner button and a hidden panel with Resume and
 * Exit, whose clicks all go to one UIIntegrate component that also holds the panel.
 */
#include "game/content/ArenaExits.h"

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/lobby/UIIntegrate.h"

namespace game {

namespace {

// The settings button in the top-right corner; the panel it opens in the middle, Resume above Exit.
constexpr engine::Color kSettingsPanel = {0.08f, 0.1f, 0.16f, 0.88f};

// The pivot equals the anchor, so position is the gap between a point of the parent and the same
// point of the element. With anchor {1, 0}, {-20, 170} puts the button's top-right corner 20 left
// of and 170 below the parent's.
void Place(engine::GameObject& element, engine::UiPoint anchor, engine::UiPoint position,
           engine::UiPoint size) {
    engine::RectTransform& rect = element.AddComponent<engine::RectTransform>();
    rect.SetAnchor(anchor);
    rect.pivot = anchor;
    rect.position = position;
    rect.size = size;
}

// The click handler holds a Ref and tests it, so a click after the menu component is gone does
// nothing. The button comes back without a RectTransform; the caller adds it through Place.
template <class Action>
engine::GameObject& AddButton(engine::World& world, std::string name, engine::Transform& parent,
                              std::string caption, UIIntegrate& target, Action action) {
    engine::GameObject& object = world.CreateObject(std::move(name), &parent);
    engine::Text& label = world.CreateObject("Text", &object.transform()).AddComponent<engine::Text>();
    label.text = std::move(caption);
    label.color = {0.1f, 0.1f, 0.12f, 1}; // dark on the button's face
    object.AddComponent<engine::Button>().onClick.AddListener(
        [ref = engine::Ref<UIIntegrate>(target), action] {
            if (ref)
                action(*ref);
        });
    return object;
}

} // namespace

void BuildArenaExits(engine::World& world) {
    engine::GameObject& canvasObject = world.CreateObject("SettingsCanvas");
    canvasObject.AddComponent<engine::Canvas>();
    engine::Transform& canvas = canvasObject.transform();

    // Stands outside the canvas, so hiding the panel does not deactivate the component that has to
    // open it again.
    UIIntegrate& menu = world.CreateObject("UIIntegrate").AddComponent<UIIntegrate>();
    engine::GameObject& panel = world.CreateObject("SettingsB", &canvas);
    panel.SetActive(false);
    Place(panel, {0.5f, 0.5f}, {0, 0}, {320, 200});
    panel.AddComponent<engine::Image>().color = kSettingsPanel;
    menu.SettingsB = panel;
    Place(AddButton(world, "SettingsButton", canvas, "Settings", menu,
                    [](UIIntegrate& m) { m.OpenSettings(); }),
          {1, 0}, {-20, 170}, {140, 44});
    Place(AddButton(world, "Resume", panel.transform(), "Resume", menu, [](UIIntegrate& m) { m.Resume(); }),
          {0.5f, 0}, {0, 30}, {220, 56});
    // Anchored to the bottom edge: in the 200-high panel Exit covers 114 to 170, clear of Resume
    // at 30 to 86.
    Place(AddButton(world, "Exit", panel.transform(), "Exit", menu, [](UIIntegrate& m) { m.Exit(); }),
          {0.5f, 1}, {0, -30}, {220, 56});
}

} // namespace game
