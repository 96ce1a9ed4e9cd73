#pragma once
// Takes presses, moves and releases of the mouse (pointer -1) and of fingers, and typed text, and hands them
// to the UI through the engine's pointer events: a press goes to the element under the pointer, drags and
// the release to the element that was pressed, and a release over the pressed element is a click (a button
// presses). A press on an input field gives it the keyboard (the field that had it ends its edit); a press
// on the joystick holds its stick until the release.

#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class GameObject;
class InputField;
} // namespace engine

namespace engine::front {

struct UiList;

class PointerRouter {
public:
    void Press(const UiList& ui, int pointerId, float x, float y);
    void Move(const UiList& ui, int pointerId, float x, float y);
    void Release(const UiList& ui, int pointerId, float x, float y);
    // Every pointer is let go (the window lost focus).
    void ReleaseAll(const UiList& ui);

    // Typing into the field that has the keyboard (nothing happens without one).
    void Type(std::string_view utf8);
    void Backspace();
    // Enter: the field ends its edit and lets the keyboard go.
    void Submit();

    InputField* focused() const;
    // The element pressed by the pointer, if it is still held.
    GameObject* pressed(int pointerId) const;

private:
    struct Hold {
        int pointerId;
        Ref<GameObject> element;
        float x, y;
    };
    Hold* Find(int pointerId);
    void Focus(InputField* field);
    static void SteerJoystick(const UiList& ui, GameObject& element, float x, float y);

    std::vector<Hold> holds_;
    Ref<InputField> focused_;
};

} // namespace engine::front
