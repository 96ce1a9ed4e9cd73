/*
 * Keeps named axes and keys, where a name never set reads as 0 or not held.
 */
#include "engine/core/Input.h"

namespace engine {

float Input::GetAxis(std::string_view axis) const {
    auto it = axes_.find(axis);
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::SetAxis(std::string_view axis, float value) {
    axes_[std::string(axis)] = value;
}

bool Input::GetKey(std::string_view key) const {
    auto it = keys_.find(key);
    return it != keys_.end() && it->second;
}

bool Input::GetKeyDown(std::string_view key) const {
    auto it = pressedThisFrame_.find(key);
    return it != pressedThisFrame_.end() && it->second;
}

void Input::SetKey(std::string_view key, bool down) {
    auto& held = keys_[std::string(key)];
    // Repeating down while held is no new press. A press and release within one frame leave GetKey
    // false but GetKeyDown true until EndFrame.
    if (down && !held)
        pressedThisFrame_[std::string(key)] = true;
    held = down;
}

void Input::EndFrame() {
    for (auto& [key, pressed] : pressedThisFrame_)
        pressed = false;
}

} // namespace engine
