#pragma once
// A UI image (sprite): colour with alpha and the filled fraction of a filled image.

#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    float fillAmount() const { return fillAmount_; }
    // Clamped to [0, 1]; a value that is not a number is ignored.
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1;
};

} // namespace engine
