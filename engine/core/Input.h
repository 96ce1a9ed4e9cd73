#pragma once
// Input state set by the front end (or by tests): named axes ("Horizontal", "Vertical", "Mouse X",
// "Mouse Y"), keys and buttons held by name, and touches.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    float x = 0, y = 0;   // screen position in pixels
    float dx = 0, dy = 0; // movement since the last frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    float GetAxis(std::string_view axis) const;
    void SetAxis(std::string_view axis, float value);

    bool GetKey(std::string_view key) const;
    bool GetKeyDown(std::string_view key) const; // pressed this frame
    void SetKey(std::string_view key, bool down);

    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return int(touches_.size()); }
    void SetTouches(std::vector<Touch> touches) { touches_ = std::move(touches); }

    float screenWidth = 1920, screenHeight = 1080;
    // The game asks for the mouse to turn the look: the front end hides and captures the cursor.
    bool cursorLocked = false;

    // Called by the world at the end of each frame: "pressed this frame" flags clear.
    void EndFrame();

private:
    std::map<std::string, float, std::less<>> axes_;
    std::map<std::string, bool, std::less<>> keys_;
    std::map<std::string, bool, std::less<>> pressedThisFrame_;
    std::vector<Touch> touches_;
};

} // namespace engine
