/*
 * Samples a stroke through the camera and turns a received stroke into a wall mesh.
 * StartDrawingOnButton empties the point list and raises isDrawing; while it is up, Update adds at
 * most one point per call, and PrintResultAndStopDrawing sends the list by RPC and lowers the
 * flag. RPC_EndDrawing is the only caller of BuildWall, so the caster's wall also comes from the
 * message and not from the local list. AddPoint and StrokeProblem apply the same limits and have
 * to change together.
 */
#include "game/spells/AirLineDraw.h"

#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/media/Camera.h"
#include "engine/media/LineRenderer.h"
#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshFilter.h"
#include "engine/media/MeshRenderer.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/MeshCollider.h"
#include "game/common/Names.h"

namespace game {

namespace {

using engine::Vector3;

constexpr float kTiny = 0.00001f;    // a segment or side shorter than this has no direction
constexpr int kSectionCorners = 4;   // corners of the wall's cross-section
constexpr int kTrianglesPerSide = 8; // two per face of a segment's four faces
constexpr char kFallbackShader[] = "Unlit/Color";

// Returning zero avoids dividing by zero when two points coincide; the cross-section built from it
// then merely loses its width.
Vector3 DirectionOrZero(Vector3 v) {
    const float length = v.magnitude();
    return length > kTiny ? v / length : Vector3::zero();
}

// w and h are half extents: a width of 0.05 arrives as a w of length 0.025. The triangle indices
// in GenerateConnectedMesh rely on this corner order: bottom -w, bottom +w, top +w, top -w.
void AppendSection(std::vector<Vector3>& vertices, Vector3 centre, Vector3 w, Vector3 h) {
    vertices.push_back(centre - w - h);
    vertices.push_back(centre + w - h);
    vertices.push_back(centre + w + h);
    vertices.push_back(centre - w + h);
}

void AppendTriangle(std::vector<int>& triangles, int a, int b, int c) {
    triangles.push_back(a);
    triangles.push_back(b);
    triangles.push_back(c);
}

} // namespace

AirLineDraw::AirLineDraw() {
    // The name must match the string that PrintResultAndStopDrawing passes to RPC.
    BindMethod("RPC_EndDrawing", &AirLineDraw::RPC_EndDrawing);
}

int32_t AirLineDraw::OwnerActor() const {
    const engine::NetworkView* view = networkView();
    return view ? view->ownerActorNumber() : 0;
}

void AirLineDraw::Awake() {
    lineRenderer = GetComponent<engine::LineRenderer>();
    if (!lineMaterial) {
        lineMaterial = std::make_shared<engine::Material>(kFallbackShader);
        lineMaterial->color = engine::Color::green();
    }
    if (lineRenderer) {
        lineRenderer->SetMaterial(DrawMaterial);
        lineRenderer->startWidth = lineDrawWidth;
        lineRenderer->endWidth = lineDrawEndWidth;
        lineRenderer->SetPositionCount(0);
        // The sampled points are world positions, so the preview must not follow the avatar's own
        // transform.
        lineRenderer->useWorldSpace = true;
    }
}

void AirLineDraw::Update() {
    if (isDrawing)
        AddPoint();
}

void AirLineDraw::AddPoint() {
    if (!playerCamera)
        return;
    const engine::Transform& eye = playerCamera->transform();
    const Vector3 p = eye.position() + eye.forward() * forwardDistance;
    // Distance is measured from the last kept point, not from the last frame, so slow movement
    // adds up: at a spacing of 0.1, straight steps of 0.04 give a new point on the third frame, at
    // 0.12.
    if (!points.empty() && Vector3::Distance(points.back(), p) <= pointSpacing)
        return;
    // The stroke keeps to what every client accepts: it stops growing at the point limit or the extent.
    if (!p.IsFinite() || points.size() >= kMaxStrokePoints ||
        (!points.empty() && Vector3::Distance(points.front(), p) > kMaxStrokeExtent))
        return;
    points.push_back(p);
    if (lineRenderer) {
        lineRenderer->SetPositionCount(int(points.size()));
        lineRenderer->SetPosition(int(points.size()) - 1, p);
    }
}

void AirLineDraw::StartDrawingOnButton() {
    if (isDrawing)
        return;
    isDrawing = true;
    // A stroke that ended with a single point leaves it in the list, so the list is emptied here
    // as well as after sending.
    points.clear();
    if (lineRenderer)
        lineRenderer->SetPositionCount(0);
}

void AirLineDraw::PrintResultAndStopDrawing() {
    if (!isDrawing) {
        log().Warning("الرسم غير مفعل");
        return;
    }
    if (points.size() < 2) {
        log().Info("لا يوجد نقاط كافية للطباعة.");
    } else {
        if (engine::NetworkView* view = networkView())
            view->RPC("RPC_EndDrawing", engine::RpcTarget::All, points);
        if (lineRenderer)
            lineRenderer->SetPositionCount(0);
        points.clear();
    }
    isDrawing = false;
}

const char* AirLineDraw::StrokeProblem(const std::vector<Vector3>& stroke) {
    if (stroke.size() > kMaxStrokePoints)
        return "too many points";
    // This has to come before the extent test: a NaN distance compares false with >, so a broken
    // point would pass there.
    for (const Vector3& p : stroke)
        if (!p.IsFinite())
            return "a point that is not finite";
    // front() is read only inside the loop, so an empty stroke is never dereferenced and yields
    // null.
    for (const Vector3& p : stroke)
        if (Vector3::Distance(stroke.front(), p) > kMaxStrokeExtent)
            return "a point too far from its start";
    return nullptr;
}

void AirLineDraw::RPC_EndDrawing(const engine::RpcInfo& info, std::vector<Vector3> pointArray) {
    const int32_t owner = OwnerActor();
    if (info.sender != owner) {
        log().Warning("Ignored \"RPC_EndDrawing\" on the avatar of actor " + std::to_string(owner) +
                      ": sent by actor " + std::to_string(info.sender));
        return;
    }
    if (const char* problem = StrokeProblem(pointArray)) {
        log().Warning("Refused \"RPC_EndDrawing\" from actor " + std::to_string(info.sender) + ": " +
                      std::to_string(pointArray.size()) + " points with " + problem);
        return;
    }
    // Strokes of zero or one point pass StrokeProblem but have no segment to build, so they end
    // here before BuildWall creates an object.
    if (pointArray.size() < 2)
        return;
    BuildWall(pointArray);
}

// Needs at least two points, or the mesh is null. The filter and the collider share one mesh, and
// the returned reference holds only until the delayed destroy takes effect.
engine::GameObject& AirLineDraw::BuildWall(const std::vector<Vector3>& stroke) {
    engine::World& w = world();
    engine::World::BuildScope scope(w);
    engine::GameObject& wall = w.CreateObject(kWallName);
    wall.tag = std::string(Tags::Wall);
    const std::shared_ptr<engine::Mesh> mesh = GenerateConnectedMesh(stroke, lineWidth, lineHeight);
    wall.AddComponent<engine::MeshFilter>().mesh = mesh;
    wall.AddComponent<engine::MeshRenderer>().SetMaterial(lineMaterial);
    wall.AddComponent<engine::MeshCollider>().SetSharedMesh(mesh);
    w.Destroy(&wall, kWallSeconds);
    return wall;
}

std::shared_ptr<engine::Mesh> AirLineDraw::GenerateConnectedMesh(const std::vector<Vector3>& linePoints,
                                                                 float width, float height) {
    const size_t n = linePoints.size();
    if (n < 2)
        return nullptr;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    vertices.reserve(kSectionCorners * (n + 1));
    // Three indices per triangle: 3 points give 2 + 16 + 2 = 20 triangles, so 60 indices.
    triangles.reserve(3 * (kTrianglesPerSide * n - 4));
    const Vector3 up = Vector3::up();
    const Vector3 h = up * (height * 0.5f);
    for (size_t i = 0; i + 1 < n; ++i) {
        const Vector3 a = linePoints[i], b = linePoints[i + 1];
        const Vector3 d = DirectionOrZero(b - a);
        // Horizontal and at right angles to the segment. For a segment going straight up or down
        // the cross product is zero, and the section collapses to a vertical line.
        const Vector3 w = DirectionOrZero(Vector3::Cross(up, d)) * (width * 0.5f);
        // Only the first segment adds a section at its start, along with the opening cap. Later
        // ones reuse the previous segment's end section, which leaves no gap at a bend.
        if (i == 0) {
            AppendSection(vertices, a, w, h);
            AppendSection(vertices, b, w, h);
            AppendTriangle(triangles, 0, 2, 1);
            AppendTriangle(triangles, 0, 3, 2);
        } else {
            AppendSection(vertices, b, w, h);
        }
        // The last eight vertices are the segment's start section p and end section q. On the
        // second segment count is 12, so p0 is 4 and q0 is 8.
        const int count = int(vertices.size());
        const int p0 = count - 8, p1 = p0 + 1, p2 = p0 + 2, p3 = p0 + 3;
        const int q0 = count - 4, q1 = q0 + 1, q2 = q0 + 2, q3 = q0 + 3;
        AppendTriangle(triangles, p0, p1, q1);
        AppendTriangle(triangles, p0, q1, q0);
        AppendTriangle(triangles, p1, p2, q2);
        AppendTriangle(triangles, p1, q2, q1);
        AppendTriangle(triangles, p2, p3, q3);
        AppendTriangle(triangles, p2, q3, q2);
        AppendTriangle(triangles, p3, p0, q0);
        AppendTriangle(triangles, p3, q0, q3);
    }
    const int m = int(vertices.size());
    // The closing cap gets its own copies of the last four corners and shares no vertex with the
    // sides. m is fixed before the loop, so the growing vector does not shift the source index.
    for (int corner = 0; corner < kSectionCorners; ++corner) {
        const Vector3 last = vertices[size_t(m - kSectionCorners + corner)];
        vertices.push_back(last);
    }
    // Wound the opposite way to the opening cap, so that the two ends face away from each other.
    AppendTriangle(triangles, m, m + 1, m + 2);
    AppendTriangle(triangles, m, m + 2, m + 3);

    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = kWallName;
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    return mesh;
}

} // namespace game
