#pragma once
// A video shown on its object (the round-end titles carry one each); the front end decodes and draws the
// named clip while the object is shown.

#include <string>

#include "engine/core/Component.h"

namespace engine {

class VideoPlayer : public Component {
public:
    std::string clip; // name of the video asset
};

} // namespace engine
