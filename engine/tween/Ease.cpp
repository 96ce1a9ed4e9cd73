/*
 * Clamps progress first, then shapes it: OutQuad turns 0.5 into 0.75, Linear keeps it.
 */
#include "engine/tween/Ease.h"

#include "engine/core/Math.h"

namespace engine {

float ApplyEase(Ease ease, float t) {
    t = Mathf::Clamp01(t);
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::OutQuad:
        return t * (2 - t);
    }
    return t;
}

} // namespace engine
