/*
 * Feeds SDL events into a world's input state and the UI's pointer router. Each frame needs Begin,
 * then Handle for each event, then End: Begin resets per-frame motion and touch phases, Handle
 * accumulates into them, and End derives the axes from the totals. Mouse position, capture state
 * and finger slots persist between frames. The router's focus decides whether key presses reach
 * the game, and End matches SDL's text input to it.
 */
#include "engine/front/SdlInput.h"

#include <algorithm>
#include <cctype>
#include <string>

#include <SDL.h>

#include "engine/core/World.h"
#include "engine/front/UiList.h"
#include "engine/ui/InputField.h"

namespace engine::front {

namespace {

std::string KeyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return name;
}

// SDL numbers its buttons from 1 (left, middle, right); the game counts left 0, right 1, middle 2.
const char* MouseButtonName(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return "mouse 0";
    case SDL_BUTTON_RIGHT:
        return "mouse 1";
    case SDL_BUTTON_MIDDLE:
        return "mouse 2";
    default:
        return nullptr;
    }
}

float AxisOf(const Input& input, const char* negative, const char* negativeArrow, const char* positive,
             const char* positiveArrow) {
    // Two keys for the same direction count once, and opposite directions cancel to 0.
    const bool minus = input.GetKey(negative) || input.GetKey(negativeArrow);
    const bool plus = input.GetKey(positive) || input.GetKey(positiveArrow);
    return float(plus) - float(minus);
}

} // namespace

int SdlInput::FingerSlot(int64_t fingerId, bool make) {
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == fingerId + 1)
            return int(i);
    if (!make)
        return -1;
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == 0) {
            fingers_[i] = fingerId + 1;
            return int(i);
        }
    fingers_.push_back(fingerId + 1);
    return int(fingers_.size() - 1);
}

void SdlInput::Begin(World& world) {
    motionX_ = motionY_ = 0;
    std::vector<Touch> touches = world.input.touches();
    // A touch that ended stays visible to the game for the rest of its frame and is dropped here,
    // at the start of the next one.
    std::erase_if(touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches) {
        // A finger that sends no event this frame is thus reported as still, with no movement.
        t.phase = TouchPhase::Stationary;
        t.dx = t.dy = 0;
    }
    world.input.SetTouches(std::move(touches));
}

void SdlInput::Handle(const SDL_Event& event, World& world, const UiList& ui, float sx, float sy) {
    Input& input = world.input;
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = event.type == SDL_KEYDOWN;
        const SDL_Keycode key = event.key.keysym.sym;
        // Submit clears the focus, but the break below belongs to the branch already entered, so
        // the Enter or Escape that ends an edit does not also reach the game.
        if (router_.focused()) {
            if (down && key == SDLK_BACKSPACE)
                router_.Backspace();
            else if (down && (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE))
                router_.Submit();
            if (down)
                break; // typing is not the game's; releases still reach it so no key stays held
        }
        // Auto-repeat does not set a held key again, while repeated Backspace presses have already
        // been handled above.
        if (event.key.repeat == 0)
            input.SetKey(KeyName(key), down);
        break;
    }
    case SDL_TEXTINPUT:
        router_.Type(event.text.text);
        break;
    case SDL_MOUSEMOTION:
        // Summed, as several motion events can arrive in one frame, and counted even while
        // captured, when the pointer itself stays put.
        motionX_ += float(event.motion.xrel);
        motionY_ += float(event.motion.yrel);
        if (!captured_) {
            mouseX_ = float(event.motion.x) * sx;
            mouseY_ = float(event.motion.y) * sy;
            router_.Move(ui, -1, mouseX_, mouseY_);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID)
            break; // fingers come as touches
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        // The game sees the button even while the mouse is captured; the UI gets only the left
        // button of a free mouse.
        if (const char* name = MouseButtonName(event.button.button))
            input.SetKey(name, down);
        if (captured_ || event.button.button != SDL_BUTTON_LEFT)
            break;
        mouseX_ = float(event.button.x) * sx;
        mouseY_ = float(event.button.y) * sy;
        if (down)
            router_.Press(ui, -1, mouseX_, mouseY_);
        else
            router_.Release(ui, -1, mouseX_, mouseY_);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Only a finger going down may claim a slot; motion or release of an unknown finger yields
        // -1 and is ignored.
        const int slot = FingerSlot(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
        if (slot < 0)
            break;
        // SDL reports finger positions as fractions of the window, so x = 0.5 on a screen 1280
        // wide becomes 640.
        const float x = event.tfinger.x * input.screenWidth, y = event.tfinger.y * input.screenHeight;
        const float dx = event.tfinger.dx * input.screenWidth, dy = event.tfinger.dy * input.screenHeight;
        std::vector<Touch> touches = input.touches();
        auto it = std::find_if(touches.begin(), touches.end(),
                               [slot](const Touch& t) { return t.fingerId == slot; });
        if (it == touches.end())
            it = touches.insert(touches.end(), Touch{.fingerId = slot});
        it->x = x;
        it->y = y;
        if (event.type == SDL_FINGERDOWN) {
            it->phase = TouchPhase::Began;
            router_.Press(ui, slot, x, y);
        } else if (event.type == SDL_FINGERMOTION) {
            it->dx += dx;
            it->dy += dy;
            // A finger that lands and moves within one frame stays Began, so the game does not
            // miss the start of the touch.
            if (it->phase != TouchPhase::Began)
                it->phase = TouchPhase::Moved;
            router_.Move(ui, slot, x, y);
        } else {
            it->phase = TouchPhase::Ended;
            router_.Release(ui, slot, x, y);
            // Freed only after the router's release, which still needs the slot as pointer id. The
            // next finger down may take it over.
            fingers_[size_t(slot)] = 0;
        }
        input.SetTouches(std::move(touches));
        break;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            router_.ReleaseAll(ui);
        break;
    default:
        break;
    }
}

void SdlInput::End(World& world, SDL_Window* window) {
    Input& input = world.input;
    input.SetAxis("Horizontal", AxisOf(input, "a", "left", "d", "right"));
    input.SetAxis("Vertical", AxisOf(input, "s", "down", "w", "up"));
    input.SetAxis("Mouse X", motionX_ * mouseScale);
    // SDL's y grows downwards, so the sign is flipped to make up positive: 20 pixels upwards sum
    // to -20 and give 2 at the default scale.
    input.SetAxis("Mouse Y", -motionY_ * mouseScale);
    const bool wanted = input.cursorLocked;
    // Acts only on a change. Without a window the new state is still recorded, and only the SDL
    // call is left out.
    if (wanted != captured_) {
        captured_ = wanted;
        if (window)
            SDL_SetRelativeMouseMode(wanted ? SDL_TRUE : SDL_FALSE);
        if (wanted)
            router_.Release({}, -1, mouseX_, mouseY_); // a held press ends without a click
    }
    const bool typing = router_.focused() != nullptr;
    // Compared with SDL's own state, so text input is switched only when focus was gained or lost,
    // whichever event or handler caused it.
    if (typing != bool(SDL_IsTextInputActive())) {
        if (typing)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
}

} // namespace engine::front
