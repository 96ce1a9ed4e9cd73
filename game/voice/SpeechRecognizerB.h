#pragma once
// The recognizer's display-only twin, for the speech test scene: the same model set-up, binding, worker
// and teardown as the driver, but it only shows each text it takes on its own label; it casts nothing and
// needs no referee or avatar.

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/voice/RecognizerBase.h"

namespace game {

class SpeechRecognizerB : public RecognizerBase {
public:
    engine::Ref<engine::Text> newtextres;

    void Update() override;

private:
    void Show(const std::optional<std::string>& text);
};

} // namespace game
