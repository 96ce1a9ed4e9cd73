#pragma once
// The menu's message popup: tells the player why an action failed (not enough money for a spell or a
// style). The component sits on an object inside the popup's root object; the popup is open while that
// root is active. A caller opens it first and then writes Message; every frame the label shows the text
// written last.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class PopUpWindows : public engine::Component {
public:
    engine::Ref<engine::Button> Yes, No; // scene references; no operation uses them
    std::string Message;
    engine::Ref<engine::Text> messagete;

    void Update() override;

    // Opens the popup: activates the root object (this object's parent).
    void PopWindow();
    // The close button: deactivates the root object.
    void ButtonNo();

private:
    void SetRootActive(bool active);
};

} // namespace game
