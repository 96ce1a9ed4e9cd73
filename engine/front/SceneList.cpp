/*
 * Resets a frame's draw list for refilling, keeping the vectors' capacity, and converts engine
 * colours and vectors to GLM's.
 */
#include "engine/front/SceneList.h"

namespace engine::front {

void SceneList::Clear() {
    camera = {};
    opaque.clear();
    blended.clear();
    xray.clear();
    particles.clear();
    lines.clear();
    labels.clear();
}

glm::vec4 ToGlm(Color c) {
    return {c.r, c.g, c.b, c.a};
}

glm::vec3 ToGlm(Vector3 v) {
    return {v.x, v.y, v.z};
}

} // namespace engine::front
