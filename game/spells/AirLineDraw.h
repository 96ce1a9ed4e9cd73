#pragma once
// The avatar's air drawing: a stroke painted in the air that becomes a wall. For now only the state that
// the look control reads: whether a stroke is being drawn, and ending it when the finger lifts.

#include "engine/core/Component.h"

namespace game {

class AirLineDraw : public engine::Component {
public:
    bool isDrawing = false; // a stroke is being sampled

    // Ends the stroke in progress.
    void PrintResultAndStopDrawing() { isDrawing = false; }
};

} // namespace game
