/*
 * Edits the line's point list, with out-of-range indices stopped before they reach the vector.
 */
#include "engine/media/LineRenderer.h"

#include <string>

#include "engine/core/Log.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) {
    // The clamp comes before the cast, as -1 cast to size_t would ask for a huge vector.
    positions_.resize(size_t(count < 0 ? 0 : count));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
    if (index < 0 || index >= positionCount()) {
        log().Error("LineRenderer on " + name() + ": position index " + std::to_string(index) +
                    " outside 0.." + std::to_string(positionCount() - 1));
        return;
    }
    positions_[size_t(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount())
        return Vector3::zero();
    return positions_[size_t(index)];
}

} // namespace engine
