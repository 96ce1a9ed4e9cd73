/*
 * Turns a world's components into flat draw lists for one frame. Collect picks the camera and
 * fills in its view first, because the Add functions read its position, axes and matrices from the
 * same list. It then sorts each enabled component by type into meshes, line quads, particle quads
 * or labels, and finally orders the blended meshes. The collector's own settings are only read, so
 * no state passes from one frame to the next.
 */
#include "engine/front/SceneCollector.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/World.h"
#include "engine/media/Camera.h"
#include "engine/media/LineRenderer.h"
#include "engine/media/Material.h"
#include "engine/media/MeshFilter.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/SkinnedMeshRenderer.h"
#include "engine/media/TextMesh.h"

namespace engine::front {

namespace {

// Rotation and translation without scale, so a scaled camera object does not distort the view. The
// glm::quat constructor takes w first.
glm::mat4 PoseMatrix(const Transform& t) {
    const Quaternion q = t.rotation();
    return glm::translate(glm::mat4(1), ToGlm(t.position())) * glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z));
}

glm::mat4 ModelMatrix(const Transform& t) {
    // glm::scale multiplies on the right, so a vertex is scaled first, then rotated, then moved.
    return glm::scale(PoseMatrix(t), ToGlm(t.lossyScale()));
}

Surface SurfaceOf(const Material* material) {
    // A missing material and an unrecognised shader both end up as Lit, so an object with an
    // unknown shader is still drawn.
    if (!material || material->shader == Material::kStandardShader)
        return Surface::Lit;
    if (material->shader == Material::kXRayShader)
        return Surface::XRay;
    if (material->shader == Material::kUnlitShader)
        return Surface::Unlit;
    return Surface::Lit;
}

// A well-spread hash of a particle's index: its direction stays the same for every frame.
uint32_t Hash(uint32_t x) {
    // Multiplication wraps modulo 2^32, which is well defined for unsigned values. Zero hashes to
    // zero, which is why AddParticles passes i * 3 + 1 and not the bare index.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

float Unit(uint32_t bits) {
    // Keeps the low 24 bits, which a float holds exactly, so the result is at least 0 and strictly
    // below 1; 0x800000 gives 0.5.
    return float(bits & 0xffffff) / float(0x1000000);
}

void AddQuad(std::vector<BlendVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d,
             glm::vec4 color) {
    // a b on one edge, d c on the other: two triangles a-b-c and a-c-d.
    out.push_back({a, {0, 0}, color});
    // The corners are written out six times without an index buffer, so out grows by six vertices
    // per quad.
    out.push_back({b, {1, 0}, color});
    out.push_back({c, {1, 1}, color});
    out.push_back({a, {0, 0}, color});
    out.push_back({c, {1, 1}, color});
    out.push_back({d, {0, 1}, color});
}

} // namespace

const Camera* SceneCollector::ActiveCamera(const World& world) {
    if (const auto* slot = world.FindService<InstanceSlot<Camera>>())
        if (const Camera* marked = slot->value.Get(); marked && marked->isActiveAndEnabled())
            return marked;
    const Camera* best = nullptr;
    for (const Camera* camera : world.FindObjectsOfType<Camera>())
        if (camera->enabled() && (!best || camera->depth > best->depth))
            best = camera;
    return best;
}

void SceneCollector::Collect(const World& world, int width, int height, SceneList& out) const {
    // Clearing comes before the early return, so without a camera or with an empty viewport the
    // list is empty and camera.found is false. The size test also protects the aspect ratio's
    // division.
    out.Clear();
    const Camera* camera = ActiveCamera(world);
    if (!camera || width <= 0 || height <= 0)
        return;

    CameraView& view = out.camera;
    view.found = true;
    const glm::mat4 pose = PoseMatrix(camera->transform());
    // The columns of the pose are the camera's right, up, forward and position in world space.
    view.position = glm::vec3(pose[3]);
    view.right = glm::normalize(glm::vec3(pose[0]));
    view.up = glm::normalize(glm::vec3(pose[1]));
    view.forward = glm::normalize(glm::vec3(pose[2]));
    view.view = glm::inverse(pose);
    // The world is left-handed (x right, y up, z forward), as is the camera's own space.
    view.projection = glm::perspectiveLH_NO(glm::radians(camera->fieldOfView), float(width) / float(height),
                                            camera->nearClipPlane, camera->farClipPlane);
    view.viewProjection = view.projection * view.view;
    view.background = ToGlm(camera->backgroundColor);

    const double now = world.time.time;
    for (const Component* c : world.FindObjectsOfType<Component>()) {
        if (!c->enabled())
            continue;
        // The order of the tests matters: a component that is both a LineRenderer and a Renderer
        // must be taken as a line, not as a mesh.
        if (const auto* line = dynamic_cast<const LineRenderer*>(c))
            AddLine(*line, out);
        else if (const auto* renderer = dynamic_cast<const Renderer*>(c))
            AddRenderer(*renderer, out);
        else if (const auto* particles = dynamic_cast<const ParticleSystem*>(c))
            AddParticles(*particles, now, out);
        else if (const auto* label = dynamic_cast<const TextMesh*>(c))
            AddLabel(*label, width, height, out);
    }
    // Blended surfaces are drawn over what lies behind them, so the farthest comes first. The
    // order of equal distances is unspecified, as std::sort is not stable.
    std::sort(out.blended.begin(), out.blended.end(),
              [](const MeshItem& a, const MeshItem& b) { return a.distance > b.distance; });
}

void SceneCollector::AddRenderer(const Renderer& renderer, SceneList& out) const {
    std::shared_ptr<const Mesh> mesh;
    // A skinned renderer carries its own mesh; another renderer takes it from a MeshFilter on the
    // same object. Without a mesh or triangles nothing is added.
    if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(&renderer))
        mesh = skinned->sharedMesh;
    else if (const auto* filter = renderer.GetComponent<MeshFilter>())
        mesh = filter->mesh;
    if (!mesh || mesh->triangles().empty())
        return;
    const std::shared_ptr<Material> material = renderer.material();
    MeshItem item;
    item.mesh = std::move(mesh);
    item.model = ModelMatrix(renderer.transform());
    item.color = material ? ToGlm(material->color) : glm::vec4(0.8f, 0.8f, 0.8f, 1);
    item.surface = SurfaceOf(material.get());
    // Measured to the object's origin, not its nearest surface, so large or intersecting blended
    // meshes are ordered only approximately.
    item.distance = glm::length(glm::vec3(item.model[3]) - out.camera.position);
    // Tested before alpha, so an x-ray material with alpha 0.5 goes to xray and not to blended.
    if (item.surface == Surface::XRay)
        out.xray.push_back(std::move(item));
    else if (item.color.a < 1)
        out.blended.push_back(std::move(item));
    else
        out.opaque.push_back(std::move(item));
}

void SceneCollector::AddParticles(const ParticleSystem& system, double now, SceneList& out) const {
    if (!system.isPlaying())
        return;
    const ParticleLook& look = particleLook;
    // Subtracted while now is still a double, so precision survives a long-running game clock;
    // only the small difference is narrowed.
    const float elapsed = float(now - system.startTime());
    const glm::vec3 origin = ToGlm(system.transform().position());
    const glm::vec3 right = out.camera.right * (look.size * 0.5f);
    const glm::vec3 up = out.camera.up * (look.size * 0.5f);
    const glm::vec4 color = ToGlm(system.startColor);
    for (int i = 0; i < look.count; ++i) {
        // Particle i is born every lifetime seconds, offset by its share of one lifetime.
        const float sinceFirstBirth = elapsed - look.lifetime * float(i) / float(look.count);
        if (sinceFirstBirth < 0)
            continue;
        const float age = std::fmod(sinceFirstBirth, look.lifetime);
        const uint32_t h = Hash(uint32_t(i) * 3u + 1u);
        // The yaw is a full turn in radians, and lift lies between rise and 1. flat is chosen to
        // make the direction a unit vector: lift 0.6 gives flat 0.8. The max keeps rounding from
        // putting a negative number under the root.
        const float yaw = Unit(h) * 6.2831853f;
        const float lift = look.rise + (1 - look.rise) * Unit(Hash(h));
        const float flat = std::sqrt(std::max(0.0f, 1 - lift * lift));
        const glm::vec3 direction(std::cos(yaw) * flat, lift, std::sin(yaw) * flat);
        const glm::vec3 center = origin + direction * (look.speed * age);
        glm::vec4 tint = color;
        tint.a *= 1 - age / look.lifetime;
        AddQuad(out.particles, center - right - up, center + right - up, center + right + up,
                center - right + up, tint);
    }
}

void SceneCollector::AddLine(const LineRenderer& line, SceneList& out) const {
    const auto& points = line.positions();
    if (points.size() < 2)
        return;
    const std::shared_ptr<Material> material = line.material();
    const glm::vec4 color = material ? ToGlm(material->color) : glm::vec4(1);
    const glm::mat4 model = line.useWorldSpace ? glm::mat4(1) : ModelMatrix(line.transform());
    // At least 1 thanks to the size test above, so the width interpolation never divides by zero.
    const float last = float(points.size() - 1);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const glm::vec3 a = glm::vec3(model * glm::vec4(ToGlm(points[i]), 1));
        const glm::vec3 b = glm::vec3(model * glm::vec4(ToGlm(points[i + 1]), 1));
        const glm::vec3 along = b - a;
        // Widen across the segment, facing the camera.
        glm::vec3 across = glm::cross(along, out.camera.position - (a + b) * 0.5f);
        // The cross product vanishes when the segment has no length or points straight at the
        // camera. Normalising it would give NaNs, so the segment is skipped.
        if (glm::dot(across, across) < 1e-12f)
            continue;
        across = glm::normalize(across);
        // Width is interpolated by point index, not by length. For three points from width 1 to 0,
        // the segments run 1 to 0.5 and 0.5 to 0.
        const float wa = line.startWidth + (line.endWidth - line.startWidth) * (float(i) / last);
        const float wb = line.startWidth + (line.endWidth - line.startWidth) * (float(i + 1) / last);
        AddQuad(out.lines, a - across * (wa * 0.5f), b - across * (wb * 0.5f), b + across * (wb * 0.5f),
                a + across * (wa * 0.5f), color);
    }
}

void SceneCollector::AddLabel(const TextMesh& label, int width, int height, SceneList& out) const {
    if (label.text.empty())
        return;
    const glm::vec4 clip = out.camera.viewProjection * glm::vec4(ToGlm(label.transform().position()), 1);
    // Must be checked before the division by w, which would blow up near zero and mirror points
    // behind the camera to the front.
    if (clip.w <= 1e-4f)
        return; // behind the camera
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    if (ndc.z < -1 || ndc.z > 1)
        return;
    LabelItem item;
    // Flips y, since NDC grows upwards and screen pixels downwards. At 800 x 600, NDC (0.5, 0.5)
    // becomes (600, 150). Labels beyond the side edges are kept.
    item.screen = {(ndc.x * 0.5f + 0.5f) * float(width), (0.5f - ndc.y * 0.5f) * float(height)};
    // Borrowed, not copied: the list must be used before the TextMesh changes its text or is
    // destroyed.
    item.text = &label.text;
    item.color = ToGlm(label.color);
    item.size = label.fontSize > 0 ? float(label.fontSize) : labelSize;
    out.labels.push_back(item);
}

} // namespace engine::front
