/*
 * Turns collected UI items and scene labels into Dear ImGui draw calls. Paint goes through the
 * items in list order and does no sorting, since whatever is added later covers what was added
 * before. Both painting methods append to the same background list, so the order in which they are
 * called decides whether labels or UI lie on top. Colours, texts and values are read from the live
 * components at that moment, so the UiList must still be valid when Paint runs.
 */
#include "engine/front/UiPainter.h"

#include <algorithm>
#include <cfloat>
#include <string>

#include <imgui.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine::front {

namespace {

constexpr float kFieldPadding = 6;
constexpr char kMask = '*';

ImU32 Rgba(Color c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

ImU32 Rgba(glm::vec4 c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

// Channels may go above 1 here; the conversion in Rgba clamps them. For example 0.95 at brightness
// 1.1 gives 1.045, which is packed as 255.
Color Scaled(Color c, float brightness, float alpha = 1) {
    return {c.r * brightness, c.g * brightness, c.b * brightness, c.a * alpha};
}

// How a button's state shades what it draws: brighter under the mouse, darker while held, faded when it
// takes no presses.
Color ButtonShade(Color base, const Button& button, const UiRect& rect, const PointerState& pointer) {
    // The order of the tests ranks the states: a button that is not interactable looks faded even
    // under the mouse, and a held one stays dark even after the pointer has left its rect.
    if (!button.interactable)
        return Scaled(base, 0.8f, 0.5f);
    if (pointer.pressed == &button.gameObject())
        return Scaled(base, 0.7f);
    if (rect.Contains(pointer.x, pointer.y))
        return Scaled(base, 1.1f);
    return base;
}

ImVec2 Min(const UiRect& r) {
    return {r.x, r.y};
}

ImVec2 Max(const UiRect& r) {
    return {r.x + r.width, r.y + r.height};
}

void PaintText(ImDrawList& draw, ImFont* font, const Text& text, const UiRect& rect) {
    if (text.text.empty() || text.color.a <= 0)
        return;
    const float size = float(std::max(1, text.fontSize));
    // ImGui takes a wrap width of 0 as no wrapping at all, so a rect without width still gets 1.
    const float wrap = std::max(1.0f, rect.width);
    const char* begin = text.text.data();
    const char* end = begin + text.text.size();
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, wrap, begin, end);
    // Alignment moves the whole block by its widest line; wrapped lines inside the block all start
    // at the same x.
    float x = rect.x;
    if (text.alignment == TextAlignment::Center)
        x += (rect.width - extent.x) * 0.5f;
    else if (text.alignment == TextAlignment::Right)
        x += rect.width - extent.x;
    // Centred vertically with no clipping, so text that is too tall spills out equally at both
    // ends: 50 pixels of text in a rect 20 high starts 15 above it.
    const float y = rect.y + (rect.height - extent.y) * 0.5f;
    draw.AddText(font, size, ImVec2(x, y), Rgba(text.color), begin, end, wrap);
}

void PaintField(ImDrawList& draw, ImFont* font, const InputField& field, const UiRect& rect,
                const PointerState& pointer) {
    const bool focused = pointer.focused == &field;
    draw.AddRectFilled(Min(rect), Max(rect), Rgba(Color{0.97f, 0.97f, 0.97f, 1}), 3);
    draw.AddRect(Min(rect), Max(rect),
                 Rgba(focused ? Color{0.2f, 0.5f, 1, 1} : Color{0.45f, 0.45f, 0.45f, 1}), 3, 0,
                 focused ? 2.0f : 1.0f);
    const std::string shown = UiPainter::Shown(field);
    // The font follows the field's height within limits: a height of 32 gives 20, a height of 18
    // gives 6 and is raised to 10, and a height of 60 gives 48 and is cut to 28.
    const float size = std::clamp(rect.height - 2 * kFieldPadding, 10.0f, 28.0f);
    const ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, shown.data(), shown.data() + shown.size());
    const ImVec2 at(rect.x + kFieldPadding, rect.y + (rect.height - size) * 0.5f);
    // The text is laid out on one line without wrapping, so a long entry is cut at the field's
    // edge. The push needs its matching pop below, or later items would be clipped to this field
    // too.
    draw.PushClipRect(Min(rect), Max(rect), true);
    draw.AddText(font, size, at, Rgba(Color::black()), shown.data(), shown.data() + shown.size());
    // The caret sits one pixel after the shown characters. Its place comes from the measured mask
    // when the field is masked, not from the real text.
    if (focused)
        draw.AddLine(ImVec2(at.x + extent.x + 1, at.y), ImVec2(at.x + extent.x + 1, at.y + size),
                     Rgba(Color::black()), 1.5f);
    draw.PopClipRect();
}

void PaintJoystick(ImDrawList& draw, const Joystick& stick, const UiRect& rect) {
    const UiPoint c = rect.center();
    const float radius = std::min(rect.width, rect.height) * 0.5f;
    draw.AddCircleFilled(ImVec2(c.x, c.y), radius, Rgba(Color{1, 1, 1, 0.18f}), 48);
    draw.AddCircle(ImVec2(c.x, c.y), radius, Rgba(Color{1, 1, 1, 0.5f}), 48, 2);
    // Screen y grows downwards, hence the minus for the vertical axis. With a radius of 50, a
    // Horizontal() of 1 moves the knob 25 to the right; its own radius is 22.5, so it reaches 47.5
    // and stays inside the ring.
    const ImVec2 knob(c.x + stick.Horizontal() * radius * 0.5f, c.y - stick.Vertical() * radius * 0.5f);
    draw.AddCircleFilled(knob, radius * 0.45f, Rgba(Color{1, 1, 1, 0.55f}), 32);
}

} // namespace

std::string UiPainter::Shown(const InputField& field) {
    if (!field.masked)
        return field.text();
    std::string mask;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped. The two bytes C3 A9 of "é"
    // mask to C0 and 80, so only the first adds a character.
    for (const char c : field.text())
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) // one per code point, not per byte
            mask += kMask;
    return mask;
}

void UiPainter::PaintLabels(const SceneList& scene) const {
    ImDrawList& draw = *ImGui::GetBackgroundDrawList();
    ImFont* f = font ? font : ImGui::GetFont();
    for (const LabelItem& label : scene.labels) {
        const char* begin = label.text->data();
        const char* end = begin + label.text->size();
        const ImVec2 extent = f->CalcTextSizeA(label.size, FLT_MAX, 0, begin, end);
        // The label's screen point is the centre of its text on both axes.
        const ImVec2 at(label.screen.x - extent.x * 0.5f, label.screen.y - extent.y * 0.5f);
        // The shadow goes in first so that the text covers it, and it fades with the label: an
        // alpha of 0.5 gives a shadow of 0.3.
        draw.AddText(f, label.size, ImVec2(at.x + 1, at.y + 1),
                     Rgba(glm::vec4(0, 0, 0, label.color.a * 0.6f)), begin, end);
        draw.AddText(f, label.size, at, Rgba(label.color), begin, end);
    }
}

void UiPainter::Paint(const UiList& ui, const PointerState& pointer) const {
    ImDrawList& draw = *ImGui::GetBackgroundDrawList();
    ImFont* f = font ? font : ImGui::GetFont();
    for (const UiItem& item : ui.items) {
        const UiRect& r = item.rect;
        const GameObject& object = item.component->gameObject();
        const Button* button = object.GetComponent<Button>();
        // The casts below are unchecked and rely on the kind that the collecting step derived from
        // the component's real type. A new UiKind needs a case here to be drawn.
        switch (item.kind) {
        case UiKind::Image: {
            const auto& image = static_cast<const Image&>(*item.component);
            // Hovering is tested against the full rect, not the filled part, so a partly filled
            // button image still reacts over its whole area.
            const Color color = button ? ButtonShade(image.color, *button, r, pointer) : image.color;
            // Filling runs from the left edge: a fillAmount() of 0.25 on a width of 200 paints 50
            // pixels.
            const UiRect filled{r.x, r.y, r.width * image.fillAmount(), r.height};
            draw.AddRectFilled(Min(filled), Max(filled), Rgba(color));
            break;
        }
        case UiKind::RawImage: {
            const auto& image = static_cast<const RawImage&>(*item.component);
            const Color color = button ? ButtonShade(image.color, *button, r, pointer) : image.color;
            draw.AddRectFilled(Min(r), Max(r), Rgba(color));
            break;
        }
        case UiKind::Text:
            PaintText(draw, f, static_cast<const Text&>(*item.component), r);
            break;
        case UiKind::Slider: {
            const auto& slider = static_cast<const Slider&>(*item.component);
            draw.AddRectFilled(Min(r), Max(r), Rgba(slider.backgroundColor));
            const UiRect fill{r.x, r.y, r.width * slider.normalizedValue(), r.height};
            draw.AddRectFilled(Min(fill), Max(fill), Rgba(slider.fillColor));
            break;
        }
        case UiKind::Button:
            // A button with an image of its own is drawn by that image.
            if (!object.GetComponent<Image>() && !object.GetComponent<RawImage>()) {
                // The pointer to the button is not null here, because the item's own component is
                // a Button on this object.
                const Color face = ButtonShade(Color{0.86f, 0.86f, 0.86f, 1}, *button, r, pointer);
                draw.AddRectFilled(Min(r), Max(r), Rgba(face), 4);
                draw.AddRect(Min(r), Max(r), Rgba(Color{0.3f, 0.3f, 0.3f, face.a}), 4);
            }
            break;
        case UiKind::InputField:
            PaintField(draw, f, static_cast<const InputField&>(*item.component), r, pointer);
            break;
        case UiKind::Joystick:
            PaintJoystick(draw, static_cast<const Joystick&>(*item.component), r);
            break;
        }
    }
}

} // namespace engine::front
