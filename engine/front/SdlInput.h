#pragma once
// Turns SDL's events into a world's input: keys held by name (SDL's key name in lower case: "w", "space",
// "left shift", "escape", "return"; mouse buttons "mouse 0" left, "mouse 1" right, "mouse 2" middle), the
// "Horizontal" and "Vertical" axes from WASD and the arrow keys, "Mouse X" and "Mouse Y" from the mouse's
// motion this frame (right and up positive), touches, and pointer events and typed text for the UI.
//
// While the world's input locks the cursor, the mouse is captured (relative mode) and turns the look only;
// otherwise it points at the UI. While an input field has the keyboard, keys type into it and the game does
// not see them.

#include <cstdint>
#include <vector>

#include "engine/front/PointerRouter.h"

union SDL_Event;
struct SDL_Window;

namespace engine {
class World;
}

namespace engine::front {

struct UiList;

class SdlInput {
public:
    // Degrees of look per pixel of mouse motion are the game's business: the axes carry pixels times this.
    float mouseScale = 0.1f;

    // Starts a frame's events: the frame's mouse motion starts at zero, ended touches go.
    void Begin(World& world);
    // Pixels of the window's coordinates per pixel of the framebuffer, for the mouse and the UI to agree.
    void Handle(const SDL_Event& event, World& world, const UiList& ui, float pixelScaleX, float pixelScaleY);
    // Ends the frame's events: axes from the held keys, the cursor captured or freed.
    void End(World& world, SDL_Window* window);

    PointerRouter& router() { return router_; }
    const PointerRouter& router() const { return router_; }
    float mouseX() const { return mouseX_; }
    float mouseY() const { return mouseY_; }

private:
    int FingerSlot(int64_t fingerId, bool make);

    PointerRouter router_;
    float motionX_ = 0, motionY_ = 0;
    float mouseX_ = -1, mouseY_ = -1; // framebuffer pixels
    bool captured_ = false;
    std::vector<int64_t> fingers_; // slot -> SDL finger id (0 free); the slot is the pointer id
};

} // namespace engine::front
