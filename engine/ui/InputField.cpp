/*
 * Stores the typed text and notifies onValueChanged only when it differs.
 */
#include "engine/ui/InputField.h"

namespace engine {

void InputField::SetText(std::string text) {
    if (text == text_)
        return;
    text_ = std::move(text);
    onValueChanged.Invoke(text_);
}

} // namespace engine
