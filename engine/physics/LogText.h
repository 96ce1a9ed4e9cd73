#pragma once
// Numbers as the physics warnings print them.

#include <cstdio>
#include <string>

#include "engine/core/Math.h"

namespace engine::physics_text {

inline std::string Text(Vector3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g, %g)", double(v.x), double(v.y), double(v.z));
    return buf;
}

inline std::string Text(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(f));
    return buf;
}

} // namespace engine::physics_text
