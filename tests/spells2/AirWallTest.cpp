// The air-drawn wall: a stroke painted by turning the view becomes the same solid wall on three clients,
// stops a ball thrown at it while it stands and is gone 7 s after each client made it; its mesh is a
// box-section tube along the stroke; a stroke that is huge, not finite, too wide or forged never becomes a
// wall anywhere.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/Value.h"
#include "engine/media/Camera.h"
#include "engine/media/LineRenderer.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshFilter.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/spells/AirLineDraw.h"
#include "game/spells/ExplosionFireball.h"
#include "game/spells/FireBallScript.h"
#include "tests/spells2/SpellsArena.h"

namespace game::testing {
namespace {

using engine::GameObject;
using engine::Vector3;

// Runs the drawing spell on three connected clients by steering Bo's view, ending the stroke and
// then comparing what each client's world holds. PaintInFront leaves a stroke running and returns
// its points; PrintResultAndStopDrawing turns it into a wall, and Deliver must run before the
// other clients are checked. Throw and Walls are the probes: one tests solidity, the other counts.
// Walls outlive the step that made them, so cases sharing an arena wait longer than kWallSeconds
// before the next one counts. The mesh generator is also tested alone, without an arena.
constexpr size_t kAnn = 0, kBo = 1, kCy = 2;
constexpr float kFrame = engine::HubHarness::kFrame;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Tag and name must both match, so other objects tagged as walls do not disturb the counts.
std::vector<GameObject*> Walls(engine::World& world) {
    std::vector<GameObject*> walls;
    for (GameObject* object : world.FindGameObjectsWithTag(Tags::Wall))
        if (object->name == AirLineDraw::kWallName)
            walls.push_back(object);
    return walls;
}

// A ball thrown on every client at once from `from` along `direction`; where each is after `seconds`.
std::vector<Vector3> Throw(ArenaHarness& a, Vector3 from, Vector3 direction, double seconds) {
    const size_t clients = a.h.clientCount();
    std::vector<engine::Ref<GameObject>> balls;
    for (size_t i = 0; i < clients; ++i) {
        engine::World& world = a.world(i);
        engine::World::BuildScope scope(world);
        GameObject& ball = world.CreateObject("Ball");
        ball.transform().SetPosition(from);
        ball.AddComponent<engine::SphereCollider>().radius = 0.25f;
        engine::Rigidbody& body = ball.AddComponent<engine::Rigidbody>();
        // Without gravity the ball keeps to the line of aim, so its progress can be measured as a
        // dot product with that direction. Unhindered it covers 8 units in one second.
        body.useGravity = false;
        body.velocity = direction * 8.0f;
        balls.push_back(ball);
    }
    a.Run(seconds);
    std::vector<Vector3> at;
    for (size_t i = 0; i < clients; ++i) {
        // A ball that no longer exists is reported at the origin. Surviving balls are destroyed
        // after being read, so a later throw does not meet them.
        at.push_back(balls[i] ? balls[i]->transform().position() : Vector3::zero());
        a.world(i).Destroy(balls[i].Get());
    }
    return at;
}

// Each test runs once per link in kLinks, with a fresh arena. gtest has to be written ::testing
// here, because a plain testing:: resolves to game::testing.
class AirWall : public ::testing::TestWithParam<Link> {
protected:
    AirWall() : a({.latency = GetParam().latency}) {}
    void SetUp() override {
        JoinAnnBoAndCy(a);
        // Capture has to run before a test acts, since several tests count log lines to tell a
        // burst or a refusal from silence.
        for (size_t i = 0; i < 3; ++i)
            a.world(i).log.StartCapture();
    }
    // The qualification is needed: inside the class the member name hides the free function of the
    // same name.
    void Deliver() { testing::Deliver(a, GetParam().latency); }
    PlayerManager& Own(size_t i) { return *a.Owned(i); }
    AirLineDraw& Drawing(PlayerManager& avatar) { return *avatar.GetComponent<AirLineDraw>(); }

    // Bo paints a "C" lying on its side in front of it by turning the view: across, down, back across.
    std::vector<Vector3> PaintInFront(float yaw) {
        PlayerManager& bo = Own(kBo);
        AirLineDraw& drawing = Drawing(bo);
        // Turns to the stroke's first corner and steps a frame before drawing starts, so the
        // stroke does not begin wherever the view pointed earlier.
        Look(bo, yaw - 20, 0);
        a.Step();
        drawing.StartDrawingOnButton();
        // One frame is stepped per 2 degrees of turn, which at 5 units from the eye puts
        // neighbouring points about 0.17 units apart. The three sweeps take 21 + 11 + 21 = 53
        // frames, and as two corners are looked at twice, that makes 51 distinct directions.
        for (float turn = -20; turn <= 20; turn += 2) {
            Look(bo, yaw + turn, 0);
            a.Step();
        }
        for (float pitch = 0; pitch <= 20; pitch += 2) {
            Look(bo, yaw + 20, pitch);
            a.Step();
        }
        for (float turn = 20; turn >= -20; turn -= 2) {
            Look(bo, yaw + turn, 20);
            a.Step();
        }
        EXPECT_EQ(drawing.lineRenderer->positions(), drawing.points) << "the preview follows the stroke";
        // Returned as a copy, because ending the stroke empties the drawing's own list. The stroke
        // is still running here and the caller has to end it.
        return drawing.points;
    }

    ArenaHarness a;
};

TEST_P(AirWall, AStrokeBecomesTheSameWallOnEveryClientThatStopsABallAndGoesAfterSevenSeconds) {
    PlayerManager& bo = Own(kBo);
    const float yaw = bo.transform().position().z > 0 ? 180.0f : 0.0f; // toward the arena's middle
    const std::vector<Vector3> stroke = PaintInFront(yaw);
    ASSERT_GE(stroke.size(), 40u);
    const engine::Transform& eye = bo.mCamera->transform();
    for (const Vector3& p : stroke)
        EXPECT_NEAR(Vector3::Distance(p, eye.position()), 5.0f, 0.01f) << "points are 5 units from the eye";

    Drawing(bo).PrintResultAndStopDrawing();
    EXPECT_FALSE(Drawing(bo).isDrawing);
    EXPECT_TRUE(Drawing(bo).points.empty());
    EXPECT_EQ(Drawing(bo).lineRenderer->positionCount(), 0);
    // Checked before Deliver, so this wall cannot depend on waiting for the link.
    ASSERT_EQ(Walls(a.world(kBo)).size(), 1u) << "the caster's own wall stands at once";
    Deliver();

    // Rebuilt from the points kept before the stroke ended. The exact comparison below holds only
    // if every client received the points unchanged and used this same width and height of 0.05.
    const std::shared_ptr<engine::Mesh> expected = AirLineDraw::GenerateConnectedMesh(stroke, 0.05f, 0.05f);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        const std::vector<GameObject*> walls = Walls(a.world(i));
        ASSERT_EQ(walls.size(), 1u);
        const GameObject& wall = *walls.front();
        // The mesh vertices are already world positions, so any offset of the object would shift
        // the wall away from the stroke.
        EXPECT_EQ(wall.transform().position(), Vector3::zero());
        const auto* filter = wall.GetComponent<engine::MeshFilter>();
        ASSERT_TRUE(filter && filter->mesh);
        EXPECT_EQ(filter->mesh->vertices(), expected->vertices());
        EXPECT_EQ(filter->mesh->triangles(), expected->triangles());
        // The material comes from the receiving client's own copy of Bo's avatar, not from the
        // message.
        EXPECT_EQ(wall.GetComponent<engine::MeshRenderer>()->material(),
                  a.Copy(i, kBo).GetComponent<AirLineDraw>()->lineMaterial);
        const auto* collider = wall.GetComponent<engine::MeshCollider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_NE(collider->hull(), nullptr) << "the wall is solid";
    }

    // A ball thrown from the eyes toward the middle of the drawing stops at the wall on every client.
    Look(bo, yaw, 10);
    a.Step();
    const Vector3 from = eye.position(), along = eye.forward();
    // Pitch 10 aims midway between the strokes at pitch 0 and 20, roughly 0.87 units from either,
    // while the ball's radius is 0.25. It therefore misses the drawn tube and is stopped only
    // because the collider's hull fills the open middle.
    const std::vector<Vector3> stopped = Throw(a, from + along * 1.5f, along, 1.0);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_LT(Vector3::Dot(stopped[i] - from, along), 5.0f)
            << "client " << i << ": the ball went through";

    // 7 s after each client made it (the caster at once, the others one latency later), it is gone.
    const double sinceMade = GetParam().latency * 2 + 0.3 + kFrame + 1.0; // delivery, the look, the throw
    // Stops 0.2 s short of the caster's deadline. With no latency, 1.3 s and a frame have already
    // passed, so this runs about 5.5 s and ends 6.8 s after the wall was made.
    a.Run(AirLineDraw::kWallSeconds - 0.2 - sinceMade);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(Walls(a.world(i)).size(), 1u) << "client " << i << " lost its wall early";
    a.Run(0.2 + 3 * kFrame);
    EXPECT_TRUE(Walls(a.world(kBo)).empty());
    // These walls are one latency younger than the caster's, which expired up to three frames ago.
    // They are expected to stand still only when that delay exceeds two frames.
    for (size_t i : {kAnn, kCy})
        EXPECT_EQ(Walls(a.world(i)).size(), GetParam().latency > 2 * kFrame ? 1u : 0u) << "client " << i;
    a.Run(GetParam().latency + 0.1);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Walls(a.world(i)).empty()) << "client " << i;
    // The same throw as before, now unobstructed: 1.5 units of head start plus 8 of flight gives
    // 9.5, beyond the limit of 8. This shows that it was the wall that stopped the first ball.
    const std::vector<Vector3> passed = Throw(a, from + along * 1.5f, along, 1.0);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_GT(Vector3::Dot(passed[i] - from, along), 8.0f) << "client " << i << ": no wall stops it now";
}

TEST_P(AirWall, AFireballBurstsOnTheWallAndFliesOnOnceItIsGone) {
    struct Case {
        const char* name;
        bool wall;
    };
    // The order matters: both cases use the one wall painted below, and the wait at the end of the
    // first case lets it expire for the second.
    const Case cases[] = {{"with the wall standing", true}, {"after the wall is gone", false}};
    PlayerManager& bo = Own(kBo);
    const float yaw = bo.transform().position().z > 0 ? 180.0f : 0.0f;
    PaintInFront(yaw);
    Drawing(bo).PrintResultAndStopDrawing();
    Deliver();
    const engine::Transform& eye = bo.mCamera->transform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i < 3; ++i) {
            ASSERT_EQ(Walls(a.world(i)).size(), c.wall ? 1u : 0u) << "client " << i;
            // Clears earlier lines so that the count of "Explode" covers this shot alone.
            a.world(i).log.ClearCapture();
        }
        Look(bo, yaw, 10);
        a.Step();
        const Vector3 from = eye.position(), along = eye.forward();
        bo.GetComponent<ExplosionFireball>()->ShootFireball();
        // How far along the aim each client's own projectile got.
        float farthest[3] = {0, 0, 0};
        // Sampled every frame rather than read at the end, since a projectile that has burst may
        // no longer be there to measure. The maximum starts at 0, so a client that never saw a
        // projectile fails the first check below.
        for (double t = 0; t < 1.0; t += kFrame) {
            a.Step();
            for (size_t i = 0; i < 3; ++i)
                for (const FireBallScript* ball : a.world(i).FindObjectsOfType<FireBallScript>())
                    farthest[i] =
                        std::max(farthest[i], Vector3::Dot(ball->transform().position() - from, along));
        }
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE("client " + std::to_string(i));
            EXPECT_GT(farthest[i], 0.0f) << "no projectile was thrown";
            if (c.wall) {
                EXPECT_EQ(a.world(i).log.Count("Explode"), 1);
                // The stroke lies 5 units from the eye, so 5.5 leaves half a unit of slack for the
                // burst.
                EXPECT_LT(farthest[i], 5.5f);
            } else {
                EXPECT_GT(farthest[i], 8.0f);
            }
        }
        a.Run(AirLineDraw::kWallSeconds + 0.5);
    }
}

TEST_P(AirWall, AStrokeTooShortToSendOrNotRunningSendsNothing) {
    PlayerManager& bo = Own(kBo);
    AirLineDraw& drawing = Drawing(bo);
    struct Case {
        const char* name;
        bool start;
        size_t points;    // kept after ending: a stroke too short keeps its point until the next start
        const char* line; // what ending it says
    };
    // The second case depends on the first: it starts no stroke, and its one point is the leftover
    // of the stroke that was too short. The two messages say that there are not enough points to
    // print and that drawing is not active.
    const Case cases[] = {{"the camera held still", true, 1, "لا يوجد نقاط كافية للطباعة."},
                          {"no stroke running", false, 1, "الرسم غير مفعل"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a.world(kBo).log.ClearCapture();
        if (c.start)
            drawing.StartDrawingOnButton();
        a.Run(0.5);
        EXPECT_EQ(drawing.points.size(), c.points);
        drawing.PrintResultAndStopDrawing();
        EXPECT_EQ(a.world(kBo).log.Count(c.line), 1);
        EXPECT_FALSE(drawing.isDrawing);
        Deliver();
        for (size_t i = 0; i < 3; ++i)
            EXPECT_TRUE(Walls(a.world(i)).empty()) << "client " << i;
    }
}

TEST_P(AirWall, AHostileStrokeIsRefusedEverywhereBeforeAnyMeshIsBuilt) {
    struct Case {
        const char* name;
        std::vector<Vector3> stroke;
        bool overTheHub; // else handed to the receivers as the relay would deliver it
        size_t sender;
        bool refused;
    };
    const Vector3 o = Own(kBo).transform().position() + Vector3(0, 1, 3);
    // Evenly spaced points along x, so count and reach can be varied separately. For example,
    // 100,000 points at 0.0005 span only about 50 units, less than the 100 of the case that is
    // refused for its reach.
    auto line = [&](size_t count, float step) {
        std::vector<Vector3> points;
        for (size_t k = 0; k < count; ++k)
            points.push_back(o + Vector3(step * float(k), 0, 0));
        return points;
    };
    // The stroke sent by Ann has just three points one unit apart, so what sets it apart is its
    // sender. The last case sits exactly on the point limit and must pass, which shows that the
    // limit is inclusive.
    const Case cases[] = {
        {"100,000 points", line(100000, 0.0005f), false, kBo, true},
        {"one point past the limit", line(AirLineDraw::kMaxStrokePoints + 1, 0.05f), true, kBo, true},
        {"a NaN coordinate", {o, o + Vector3(kNaN, 0, 0), o + Vector3(1, 0, 0)}, true, kBo, true},
        {"an infinite coordinate", {o, o + Vector3(0, kInf, 0)}, true, kBo, true},
        {"reaching 100 units away", {o, o + Vector3(100, 0, 0)}, true, kBo, true},
        {"sent by another player through Bo's avatar", line(3, 1), true, kAnn, true},
        {"the longest honest stroke", line(AirLineDraw::kMaxStrokePoints, 0.05f), true, kBo, false},
    };
    const int bo = a.Actor(kBo);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.overTheHub) {
            // Sent from the sender's own copy of Bo's avatar. The target All includes the sender,
            // so its client has to refuse the stroke as well.
            a.Copy(c.sender, kBo).ph->RPC("RPC_EndDrawing", engine::RpcTarget::All, c.stroke);
        } else {
            // Calls the handler on each client's copy directly, with Bo's actor number given as
            // the sender, so the sender matches the avatar and the stroke itself has to be the
            // ground for refusal.
            for (size_t i = 0; i < 3; ++i)
                Drawing(a.Copy(i, kBo)).CallMethod("RPC_EndDrawing", {engine::Value(c.stroke)}, {bo});
        }
        Deliver();
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(Walls(a.world(i)).size(), c.refused ? 0u : 1u) << "client " << i;
            // A refusal leaves exactly one line with the quoted method name on each client, and an
            // accepted stroke leaves none.
            EXPECT_EQ(a.world(i).log.Count("\"RPC_EndDrawing\""), c.refused ? 1 : 0) << "client " << i;
            a.world(i).log.ClearCapture();
        }
        // Outlasts any wall the case produced, so the next case starts counting from zero.
        a.Run(AirLineDraw::kWallSeconds + 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Latency, AirWall, ::testing::ValuesIn(kLinks), LinkName);

TEST(WallMesh, IsABoxSectionTubeAlongTheStroke) {
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        size_t vertices, triangles;
        Vector3 size; // of the bounds
    };
    // Two points give 12 vertices and 12 triangles; a third adds 4 and 8, making 16 and 20. A
    // vertical segment has no sideways direction, so its width collapses to 0 while the height of
    // 0.05 lengthens it to 1.05. In the bent stroke only the outer half of the width, 0.025,
    // sticks out past the points on each horizontal axis, giving 1.025.
    const Case cases[] = {
        {"one unit along z", {{0, 0, 0}, {0, 0, 1}}, 12, 12, {0.05f, 0.05f, 1}},
        {"one unit along x", {{0, 0, 0}, {1, 0, 0}}, 12, 12, {1, 0.05f, 0.05f}},
        {"straight up: no width", {{0, 0, 0}, {0, 1, 0}}, 12, 12, {0, 1.05f, 0}},
        {"bent at a right angle", {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}}, 16, 20, {1.025f, 0.05f, 1.025f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = AirLineDraw::GenerateConnectedMesh(c.points, 0.05f, 0.05f);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->vertices().size(), c.vertices);
        // The triangle list holds vertex indices, three for each triangle.
        EXPECT_EQ(mesh->triangles().size(), 3 * c.triangles);
        const Vector3 size = mesh->bounds().size();
        EXPECT_NEAR(size.x, c.size.x, 1e-5f);
        EXPECT_NEAR(size.y, c.size.y, 1e-5f);
        EXPECT_NEAR(size.z, c.size.z, 1e-5f);
        EXPECT_EQ(mesh->normals().size(), mesh->vertices().size());
    }
    // Centred on the segment: the first section straddles the start.
    const auto straight = AirLineDraw::GenerateConnectedMesh({{0, 0, 0}, {0, 0, 1}}, 0.05f, 0.05f);
    // Vertices 0 and 2 are opposite corners of the first section, half of 0.05 to either side of
    // the start point, and both lie in its plane z = 0.
    EXPECT_EQ(straight->vertices()[0], Vector3(-0.025f, -0.025f, 0));
    EXPECT_EQ(straight->vertices()[2], Vector3(0.025f, 0.025f, 0));
    // A single point has no segment to build along, so the result is null and callers have to
    // check for it.
    EXPECT_EQ(AirLineDraw::GenerateConnectedMesh({{0, 0, 0}}, 0.05f, 0.05f), nullptr);
}

} // namespace
} // namespace game::testing
