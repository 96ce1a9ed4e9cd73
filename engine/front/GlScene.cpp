/*
 * Renders a SceneList with two shader programs, one for meshes and one for coloured quads. The
 * constructor builds both programs and the quad vertex layout; Draw then sets the GL state for
 * each pass and hands the lists to DrawMeshes and DrawQuads. Those two set uniforms on whichever
 * program is in use, so Draw has to select the right one before calling them. Mesh geometry comes
 * from the mesh cache, which uploads on demand during the pass and is swept at the end.
 */
#include "engine/front/GlScene.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/front/SceneList.h"

namespace engine::front {

namespace {

// Passes the world position on because the x-ray mode needs the direction from the surface to the
// eye. The normal is left unnormalised for the fragment shader to deal with.
constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * world;
}
)";

// uMode: 0 lit, 1 unlit, 2 x-ray (the tint brightened towards the silhouette).
constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uToSun;
uniform float uAmbient;
uniform int uMode;
uniform vec3 uEye;
out vec4 fragColor;
void main() {
    if (uMode == 1) {
        fragColor = uColor;
        return;
    }
    vec3 n = dot(vNormal, vNormal) > 1e-12 ? normalize(vNormal) : uToSun;
    if (uMode == 2) {
        float rim = 1.0 - abs(dot(n, normalize(uEye - vWorld)));
        fragColor = vec4(mix(uColor.rgb, vec3(1.0), rim * 0.5), uColor.a);
        return;
    }
    float sun = max(dot(n, uToSun), 0.0);
    fragColor = vec4(uColor.rgb * (uAmbient + (1.0 - uAmbient) * sun), uColor.a);
}
)";

constexpr const char* kBlendVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// With uRound set, the quad becomes a soft disc: uv is mapped from 0..1 to -1..1 and alpha falls
// off as 1 - d * d. The centre keeps its full alpha, uv (0.75, 0.5) has d = 0.5 and keeps 75%, and
// the corners beyond d = 1 are discarded.
constexpr const char* kBlendFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform int uRound;
out vec4 fragColor;
void main() {
    vec4 color = vColor;
    if (uRound == 1) {
        float d = length(vUv * 2.0 - 1.0);
        if (d > 1.0)
            discard;
        color.a *= 1.0 - d * d;
    }
    fragColor = color;
}
)";

// Returns a shader the caller must delete. On failure the log is read before the shader is
// deleted, since it goes with it.
GLuint Compile(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader does not compile: ") + log);
    }
    return shader;
}

GLuint Link(const char* vertex, const char* fragment) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it together with the program, so the
    // program's id is all that is left to keep.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("shader program does not link: ") + log);
    }
    return program;
}

} // namespace

// Needs the GL context current. Uniform locations are looked up once, after linking has fixed
// them.
GlScene::GlScene() {
    mesh_.id = Link(kMeshVertex, kMeshFragment);
    mesh_.model = glGetUniformLocation(mesh_.id, "uModel");
    mesh_.viewProjection = glGetUniformLocation(mesh_.id, "uViewProjection");
    mesh_.normalMatrix = glGetUniformLocation(mesh_.id, "uNormalMatrix");
    mesh_.color = glGetUniformLocation(mesh_.id, "uColor");
    mesh_.toSun = glGetUniformLocation(mesh_.id, "uToSun");
    mesh_.ambient = glGetUniformLocation(mesh_.id, "uAmbient");
    mesh_.mode = glGetUniformLocation(mesh_.id, "uMode");
    mesh_.eye = glGetUniformLocation(mesh_.id, "uEye");
    blend_.id = Link(kBlendVertex, kBlendFragment);
    blend_.viewProjection = glGetUniformLocation(blend_.id, "uViewProjection");
    blend_.round = glGetUniformLocation(blend_.id, "uRound");

    glGenVertexArrays(1, &quadArray_);
    glGenBuffers(1, &quadBuffer_);
    // The vertex array remembers this layout and the buffer's name, so DrawQuads only has to
    // replace the buffer's contents. The attribute numbers match the layout locations in
    // kBlendVertex.
    glBindVertexArray(quadArray_);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    const GLsizei stride = sizeof(BlendVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(BlendVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(BlendVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(BlendVertex, color)));
    glBindVertexArray(0);
}

// The context must still be current, also for the cached meshes, which are freed by their member's
// destructor after this body.
GlScene::~GlScene() {
    glDeleteBuffers(1, &quadBuffer_);
    glDeleteVertexArrays(1, &quadArray_);
    glDeleteProgram(mesh_.id);
    glDeleteProgram(blend_.id);
}

void GlScene::DrawMeshes(const std::vector<MeshItem>& items, int mode) {
    glUniform1i(mesh_.mode, mode);
    for (const MeshItem& item : items) {
        const GlMeshCache::Entry& gpu = meshes_.Get(item.mesh);
        if (gpu.vertexCount == 0)
            continue;
        // Mode 2 overrides the item's own surface, so in the x-ray pass even an unlit mesh gets
        // the rim effect. In the other passes the surface decides between lit and unlit.
        const int itemMode = mode == 2 ? 2 : (item.surface == Surface::Unlit ? 1 : 0);
        glUniform1i(mesh_.mode, itemMode);
        // The inverse transpose keeps normals perpendicular under uneven scaling. A model scaled
        // by (2, 1, 1) scales its normals by (0.5, 1, 1), and the shader restores their length.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix4fv(mesh_.model, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix3fv(mesh_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4fv(mesh_.color, 1, glm::value_ptr(item.color));
        glBindVertexArray(gpu.vertexArray);
        glDrawArrays(GL_TRIANGLES, 0, gpu.vertexCount);
    }
}

// The vertices are whole triangles already in world space, drawn in list order. An empty list
// leaves the GL state untouched.
void GlScene::DrawQuads(const std::vector<BlendVertex>& vertices, bool round) {
    if (vertices.empty())
        return;
    glUniform1i(blend_.round, round ? 1 : 0);
    glBindVertexArray(quadArray_);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(BlendVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
}

void GlScene::Draw(const SceneList& scene) {
    const glm::vec4 bg = scene.camera.background;
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClearDepth(1);
    // glClear respects the depth mask, so with writes off the old depth values would survive into
    // this frame.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a camera the frame is just the background colour.
    if (!scene.camera.found)
        return;
    glDisable(GL_CULL_FACE); // content meshes come in either winding
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    glUseProgram(mesh_.id);
    glUniformMatrix4fv(mesh_.viewProjection, 1, GL_FALSE, glm::value_ptr(scene.camera.viewProjection));
    glUniform3fv(mesh_.toSun, 1, glm::value_ptr(lighting.toSun));
    glUniform1f(mesh_.ambient, lighting.ambient);
    glUniform3fv(mesh_.eye, 1, glm::value_ptr(scene.camera.position));
    glDisable(GL_BLEND);
    DrawMeshes(scene.opaque, 0);
    glEnable(GL_BLEND);
    // Blended surfaces are still hidden by opaque ones in front of them, but no longer write
    // depth, so they do not cut each other out. Their order in the list therefore decides how they
    // mix.
    glDepthMask(GL_FALSE);
    DrawMeshes(scene.blended, 0);

    glUseProgram(blend_.id);
    glUniformMatrix4fv(blend_.viewProjection, 1, GL_FALSE, glm::value_ptr(scene.camera.viewProjection));
    DrawQuads(scene.lines, false);
    DrawQuads(scene.particles, true);

    glUseProgram(mesh_.id);
    // With the depth test off, x-ray meshes show through everything drawn before them; blending is
    // still on, so their alpha counts.
    glDisable(GL_DEPTH_TEST);
    DrawMeshes(scene.xray, 2);

    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
    // Comes after the last pass, so no entry is erased while DrawMeshes holds a reference to it.
    meshes_.DropUnused();
}

} // namespace engine::front
