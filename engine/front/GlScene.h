#pragma once
// Draws a SceneList with OpenGL 3.3 core: opaque meshes lit by the sun and the ambient light, blended
// meshes far to near, lines and particles as camera-facing quads, and x-ray surfaces last over everything.

#include <glm/glm.hpp>

#include "engine/front/Gl.h"
#include "engine/front/GlMeshCache.h"
#include "engine/front/SceneList.h"

namespace engine::front {

struct Lighting {
    glm::vec3 toSun = glm::normalize(glm::vec3(0.4f, 1.0f, -0.6f)); // towards the light
    float ambient = 0.35f; // share of a surface's colour lit without the sun
};

class GlScene {
public:
    // Needs a current GL 3.3 core context; throws std::runtime_error with the compiler's log if a shader
    // does not build.
    GlScene();
    ~GlScene();
    GlScene(const GlScene&) = delete;
    GlScene& operator=(const GlScene&) = delete;

    Lighting lighting;

    // Into the bound framebuffer, over the whole viewport.
    void Draw(const SceneList& scene);

    const GlMeshCache& meshes() const { return meshes_; }

private:
    struct MeshProgram {
        GLuint id = 0;
        GLint model = -1, viewProjection = -1, normalMatrix = -1, color = -1, toSun = -1, ambient = -1,
              mode = -1, eye = -1;
    };
    struct BlendProgram {
        GLuint id = 0;
        GLint viewProjection = -1, round = -1;
    };
    void DrawMeshes(const std::vector<MeshItem>& items, int mode);
    void DrawQuads(const std::vector<BlendVertex>& vertices, bool round);

    MeshProgram mesh_;
    BlendProgram blend_;
    GLuint quadArray_ = 0, quadBuffer_ = 0;
    GlMeshCache meshes_;
};

} // namespace engine::front
