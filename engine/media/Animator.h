#pragma once
// Animation state of an object: named bool, float and int parameters, triggers, playback speed and the
// enabled switch. The front end plays the animations from it; the game and tests read it.
//
// A trigger stays pending from SetTrigger until the animator's next evaluation, in the late update of the
// frame, which consumes it (as a transition taking it would); a disabled or hidden animator does not
// evaluate, so its triggers wait. ResetTrigger drops a pending trigger. triggerCount tells how often a
// trigger was set, for tests and for the front end.

#include <map>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {

class Animator : public Component {
public:
    float speed = 1;

    bool GetBool(std::string_view name) const; // false for a parameter never set
    void SetBool(std::string_view name, bool value);
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    int GetInteger(std::string_view name) const;
    void SetInteger(std::string_view name, int value);

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetTrigger(std::string_view name) const; // pending
    int triggerCount(std::string_view name) const;

    void LateUpdate() override;

private:
    struct Trigger {
        bool pending = false;
        int count = 0;
    };
    template <class T> using Table = std::map<std::string, T, std::less<>>;
    Table<bool> bools_;
    Table<float> floats_;
    Table<int> ints_;
    Table<Trigger> triggers_;
};

} // namespace engine
