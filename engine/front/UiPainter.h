#pragma once
// Paints a frame's UiList and the scene's labels into Dear ImGui's background draw list, in pixels of the
// framebuffer. Call between ImGui::NewFrame and ImGui::Render.

#include "engine/front/SceneList.h"
#include "engine/front/UiList.h"

struct ImFont;

namespace engine {
class GameObject;
class InputField;
} // namespace engine

namespace engine::front {

// What the painter shows of the pointer: the hovered point, the element held by the mouse and the field
// with the keyboard.
struct PointerState {
    float x = -1, y = -1;
    const GameObject* pressed = nullptr;
    const InputField* focused = nullptr;
};

class UiPainter {
public:
    // The font drawn at every size (null: ImGui's own).
    ImFont* font = nullptr;

    void PaintLabels(const SceneList& scene) const;
    void Paint(const UiList& ui, const PointerState& pointer) const;

    // The characters an input field shows: its text, or one mask character per code point when masked.
    static std::string Shown(const InputField& field);
};

} // namespace engine::front
