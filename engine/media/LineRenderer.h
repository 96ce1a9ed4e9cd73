#pragma once
// A line through a list of points, drawn with a width that goes from startWidth to endWidth.

#include <vector>

#include "engine/core/Math.h"
#include "engine/media/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    float startWidth = 1, endWidth = 1;
    bool useWorldSpace = true; // points in world space, else in the object's local space

    int positionCount() const { return int(positions_.size()); }
    // Keeps the first points; new ones are at the origin. A negative count counts as 0.
    void SetPositionCount(int count);
    // An index outside [0, positionCount) is logged as an error and changes nothing.
    void SetPosition(int index, Vector3 position);
    Vector3 GetPosition(int index) const; // the origin outside the range
    void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
    const std::vector<Vector3>& positions() const { return positions_; }

private:
    std::vector<Vector3> positions_;
};

} // namespace engine
