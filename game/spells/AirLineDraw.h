#pragma once
// The avatar's air drawing: a stroke painted in the air that becomes a wall. "paint" starts a stroke; each
// frame a point a few units in front of the avatar's camera is sampled, so the player draws by turning the
// view, with a preview line on the caster's screen. Lifting the finger sends the stroke to every client as
// "RPC_EndDrawing", and each client builds its own solid wall "LineToCubeMesh" (tag "Wall", a convex
// collider over the stroke) that it removes 7 s later.
//
// A stroke that arrives is checked before any mesh is built: it must come from the avatar's owner, hold
// at most kMaxStrokePoints points, all finite and within kMaxStrokeExtent of the first one. Anything else
// is refused with a warning, so a modified client cannot stall or crash the others with a huge or broken
// stroke. The caster's own sampling keeps to the same bounds, so an honest stroke is never refused.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/net/NetBehaviour.h"

namespace engine {
class Camera;
class GameObject;
class LineRenderer;
class Material;
class Mesh;
} // namespace engine

namespace game {

class AirLineDraw : public engine::NetBehaviour {
public:
    static constexpr size_t kMaxStrokePoints = 512; // points of one stroke
    static constexpr float kMaxStrokeExtent = 60;   // units from the stroke's first point
    static constexpr float kWallSeconds = 7;        // each client removes its wall this long after making it
    static constexpr const char* kWallName = "LineToCubeMesh";

    AirLineDraw();

    engine::Ref<engine::Camera> playerCamera;
    std::shared_ptr<engine::Material> lineMaterial; // the wall's; made green and unlit when unassigned
    std::shared_ptr<engine::Material> DrawMaterial; // the preview line's
    float forwardDistance = 5;
    float pointSpacing = 0.1f;
    float lineWidth = 0.05f;
    float lineDrawWidth = 0.05f;
    float lineDrawEndWidth = 0.05f;
    float lineHeight = 0.05f;
    engine::Ref<engine::LineRenderer> lineRenderer;
    std::vector<engine::Vector3> points;
    bool isDrawing = false; // a stroke is being sampled

    void Awake() override;
    void Update() override;

    void StartDrawingOnButton();
    // Ends the stroke in progress and sends it when it has at least two points.
    void PrintResultAndStopDrawing();
    void RPC_EndDrawing(const engine::RpcInfo& info, std::vector<engine::Vector3> pointArray);

    // The wall along the points: a tube of width × height cross-section that stays upright and turns with
    // each segment; 4N + 4 vertices and 8N - 4 triangles. Null for fewer than 2 points.
    static std::shared_ptr<engine::Mesh> GenerateConnectedMesh(const std::vector<engine::Vector3>& linePoints,
                                                               float width, float height);
    // Says why a stroke breaks the bounds above, or returns null when it keeps them.
    static const char* StrokeProblem(const std::vector<engine::Vector3>& stroke);

private:
    void AddPoint();
    // The wall object on this client, removed after kWallSeconds.
    engine::GameObject& BuildWall(const std::vector<engine::Vector3>& stroke);
    int32_t OwnerActor() const;
};

} // namespace game
