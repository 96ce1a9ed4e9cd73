#pragma once
// Where the content's UI elements sit: a table of places, each naming an element by its path below a root
// (a canvas, or a panel) and giving its rect in the parent (anchors, pivot, position, size), optionally
// with a panel colour drawn behind it. The screens are laid out for a 16:9 screen of 1280 x 720 pixels;
// the anchors keep them in their corners and edges on other sizes.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {
class Transform;
}

namespace game {

struct UiPlace {
    std::string_view path; // "Panel/Button", below the root
    engine::UiPoint anchorMin, anchorMax, pivot, position, size;
    engine::Color panel = {0, 0, 0, 0}; // drawn behind the element when not clear
};

// Common places. A fixed-size element hanging at `anchor` of its parent by the same point of its own.
constexpr UiPlace At(std::string_view path, engine::UiPoint anchor, engine::UiPoint position,
                     engine::UiPoint size, engine::Color panel = {0, 0, 0, 0}) {
    return {path, anchor, anchor, anchor, position, size, panel};
}
// A band across the parent's width at `top` pixels from its top, `inset` pixels in from each side.
constexpr UiPlace Band(std::string_view path, float top, float height, float inset = 20) {
    return {path, {0, 0}, {1, 0}, {0.5f, 0}, {0, top}, {-2 * inset, height}};
}
// A rect between two anchor points of the parent (fractions), with no margin.
constexpr UiPlace Span(std::string_view path, engine::UiPoint from, engine::UiPoint to) {
    return {path, from, to, {0.5f, 0.5f}, {0, 0}, {0, 0}};
}

// The panel colours of the screens.
inline constexpr engine::Color kPanelColour = {0.08f, 0.1f, 0.16f, 0.88f};
inline constexpr engine::Color kPlayColour = {0.95f, 0.55f, 0.1f, 1};

// Gives every element of the table its rect (an element that has one keeps its component, with the new
// values) and, for a panel colour, an image behind it. Returns the paths that name no element.
std::vector<std::string> ApplyLayout(engine::Transform& root, std::span<const UiPlace> places);

} // namespace game
