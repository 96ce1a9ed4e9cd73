/*
 * Shows queued texts on a label, with the start failure in their place while the recognizer is not
 * initialised.
 */
#include "game/voice/SpeechRecognizerB.h"

namespace game {

void SpeechRecognizerB::Show(const std::optional<std::string>& text) {
    // A null text is kept as null in resultor but clears the label.
    resultor = text;
    if (newtextres)
        newtextres->text = text.value_or("");
}

void SpeechRecognizerB::Update() {
    const bool fed = PrepareAndFeed();
    if (!startFailure().empty() && !initialised() && newtextres)
        newtextres->text = "Voice commands are off (" + startFailure() + ")";
    if (!fed)
        return;
    if (std::optional<std::optional<std::string>> partial = partialResults().TryDequeue())
        Show(*partial);
    // Taken after the partial text, so when both arrive in one frame the final one stays visible.
    if (std::optional<std::optional<std::string>> final = finalResults().TryDequeue())
        Show(*final);
}

} // namespace game
