/*
 * Copies Message to the label each frame and opens or closes the popup through its parent; without
 * a parent both operations do nothing.
 */
#include "game/account/PopUpWindows.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {

void PopUpWindows::Update() {
    if (engine::Text* label = messagete.Get())
        label->text = Message;
}

void PopUpWindows::PopWindow() {
    SetRootActive(true);
}

void PopUpWindows::ButtonNo() {
    SetRootActive(false);
}

void PopUpWindows::SetRootActive(bool active) {
    if (engine::Transform* root = transform().parent())
        root->gameObject().SetActive(active);
}

} // namespace game
