#pragma once
// What one frame of the scene draws, gathered from the world's media state on the CPU: the camera, the
// meshes by kind of surface, particle and line vertices and the labels over objects. The GL side only
// uploads and draws it.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Math.h"

namespace engine {
class Mesh;
}

namespace engine::front {

struct CameraView {
    bool found = false; // no enabled camera: the frame is only cleared
    glm::mat4 view{1}, projection{1}, viewProjection{1};
    glm::vec3 position{0}, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    glm::vec4 background{0, 0, 0, 1};
};

enum class Surface { Lit, Unlit, XRay };

struct MeshItem {
    std::shared_ptr<const Mesh> mesh;
    glm::mat4 model{1};
    glm::vec4 color{1};
    Surface surface = Surface::Lit;
    float distance = 0; // from the camera, for the order of blended surfaces
};

// A vertex of the camera-facing quads of particles and lines; uv runs over the quad (particles round it off).
struct BlendVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
};

struct LabelItem {
    glm::vec2 screen{0}; // pixels from the top-left corner
    const std::string* text = nullptr;
    glm::vec4 color{1};
    float size = 0;
};

struct SceneList {
    CameraView camera;
    std::vector<MeshItem> opaque;  // depth-tested, written
    std::vector<MeshItem> blended; // alpha below 1, far to near
    std::vector<MeshItem> xray;    // over everything
    std::vector<BlendVertex> particles;
    std::vector<BlendVertex> lines;
    std::vector<LabelItem> labels;

    void Clear();
    size_t meshCount() const { return opaque.size() + blended.size() + xray.size(); }
};

glm::vec4 ToGlm(Color c);
glm::vec3 ToGlm(Vector3 v);

} // namespace engine::front
