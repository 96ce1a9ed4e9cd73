#pragma once
// A UI text input (nickname, room code, account forms). The front end writes what the player types with
// SetText and calls EndEdit when the player leaves the field. The text is kept byte for byte (UTF-8).

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class InputField : public Component {
public:
    UiEvent<const std::string&> onValueChanged; // the text changed
    UiEvent<const std::string&> onEndEdit;      // the player finished editing
    // A password field: the front end draws a mask in place of the text, which is kept as typed.
    bool masked = false;

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text) { text_ = std::move(text); }
    void EndEdit() { onEndEdit.Invoke(text_); }

private:
    std::string text_;
};

} // namespace engine
