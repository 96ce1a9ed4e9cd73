// Scene gathering without a window: which camera draws, which surfaces go where, particles as a function
// of time, lines and labels; and the mesh changes that make the front end rebuild its copy.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/front/MeshShapes.h"
#include "engine/front/SceneCollector.h"
#include "engine/media/Media.h"

using namespace engine;
using namespace engine::front;

namespace {

// Builds small worlds of cameras, boxes, particles, lines and labels, lets SceneCollector gather
// them, and checks the resulting SceneList without drawing it. The fixture's list is reused, and a
// later Collect replaces what an earlier one put there, so a test changes the world, collects
// again and looks at the same list. Camera choice is checked directly through ActiveCamera, the
// rest mostly through the list. The mesh test at the end needs no world: it follows one Mesh
// through a chain of changes.
struct SceneFixture : ::testing::Test {
    World w{WorldOptions{.name = "scene", .echoLog = false}};
    SceneCollector collector;
    SceneList list;

    // The default place is ten units before the origin, looking along +z, so objects near the
    // origin are in view and a larger z is farther away.
    Camera& MakeCamera(std::string name, float depth, Vector3 at = {0, 0, -10}) {
        GameObject& o = w.CreateObject(std::move(name));
        o.transform().SetPosition(at);
        Camera& c = o.AddComponent<Camera>();
        c.depth = depth;
        return c;
    }
    // Each body gets a material of its own, so its colour changes no other body. The material has
    // to be set before material() is dereferenced for the colour.
    MeshRenderer& Body(std::string name, Vector3 at, Color color,
                       const char* shader = Material::kStandardShader) {
        GameObject& o = w.CreateObject(std::move(name));
        o.transform().SetPosition(at);
        o.AddComponent<MeshFilter>().mesh = MakeBox();
        MeshRenderer& r = o.AddComponent<MeshRenderer>();
        r.SetMaterial(std::make_shared<Material>(shader));
        r.material()->color = color;
        return r;
    }
    // The picture is 800 by 600, which puts its middle at 400,300 for the label checks.
    void Collect() { collector.Collect(w, 800, 600, list); }
};

} // namespace

TEST_F(SceneFixture, TheDeepestEnabledCameraDrawsUnlessTheWorldMarksOne) {
    EXPECT_EQ(SceneCollector::ActiveCamera(w), nullptr);
    Camera& a = MakeCamera("a", 0);
    Camera& b = MakeCamera("b", 2);
    Camera& c = MakeCamera("c", 2);
    EXPECT_EQ(SceneCollector::ActiveCamera(w), &b) << "the first made of the deepest";
    b.SetEnabled(false);
    EXPECT_EQ(SceneCollector::ActiveCamera(w), &c);
    c.gameObject().SetActive(false);
    EXPECT_EQ(SceneCollector::ActiveCamera(w), &a);
    // The mark goes before depth only while its camera can draw. Here c is hidden and b disabled,
    // so the choice falls back to a.
    w.Instance<Camera>() = c;
    EXPECT_EQ(SceneCollector::ActiveCamera(w), &a) << "a marked camera that is hidden does not draw";
    c.gameObject().SetActive(true);
    EXPECT_EQ(SceneCollector::ActiveCamera(w), &c);

    Collect();
    EXPECT_TRUE(list.camera.found);
    EXPECT_NEAR(list.camera.position.z, -10, 1e-5);
    // A point straight ahead of the camera lands in the middle of the picture; one to its right, right of it.
    const glm::vec4 ahead = list.camera.viewProjection * glm::vec4(0, 0, 0, 1);
    // The product is in clip space; dividing by w gives the place in the picture, with 0 in the
    // middle and positive x to the right.
    const glm::vec4 right = list.camera.viewProjection * glm::vec4(1, 0, 0, 1);
    EXPECT_NEAR(ahead.x / ahead.w, 0, 1e-5);
    EXPECT_GT(right.x / right.w, 0) << "x is right on the screen, not mirrored";
}

TEST_F(SceneFixture, SurfacesAreSortedByHowTheyDrawAndHiddenOnesAreLeftOut) {
    MakeCamera("eye", 0);
    Body("opaque", {0, 0, 0}, Color::red());
    // An alpha below 1 sends a surface to the blended list. The near glass is made first on
    // purpose of the check below: creation order alone would put it first there too.
    Body("glassNear", {0, 0, -5}, {0, 0, 1, 0.5f});
    Body("glassFar", {0, 0, 5}, {0, 1, 0, 0.5f});
    // The shader decides before the alpha does: at 0.8 this body still goes to the xray list and
    // not among the blended ones.
    Body("xray", {0, 0, 0}, {1, 0, 1, 0.8f}, Material::kXRayShader);
    Body("flat", {0, 0, 0}, Color::white(), Material::kUnlitShader);
    // Three ways to be left out follow: a disabled renderer, an inactive object and a filter
    // without a mesh.
    Body("off", {0, 0, 0}, Color::white()).SetEnabled(false);
    Body("hidden", {0, 0, 0}, Color::white()).gameObject().SetActive(false);
    Body("noMesh", {0, 0, 0}, Color::white()).GetComponent<MeshFilter>()->mesh = nullptr;
    GameObject& bare = w.CreateObject("bare"); // a renderer without a material draws in grey
    bare.AddComponent<MeshFilter>().mesh = MakeBox();
    bare.AddComponent<MeshRenderer>();
    Collect();
    ASSERT_EQ(list.opaque.size(), 3u);
    EXPECT_EQ(list.opaque[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(list.opaque[1].surface, Surface::Unlit);
    EXPECT_EQ(list.opaque[2].surface, Surface::Lit);
    ASSERT_EQ(list.blended.size(), 2u);
    // From the eye at z -10 the far glass is 15 away and the near one 5. Blending needs the
    // farther surface laid down first, so that the nearer one mixes over it.
    EXPECT_EQ(list.blended[0].color.g, 1) << "the far glass first";
    EXPECT_EQ(list.blended[1].color.b, 1);
    ASSERT_EQ(list.xray.size(), 1u);
    EXPECT_EQ(list.xray[0].surface, Surface::XRay);
}

TEST_F(SceneFixture, ParticlesArePlacedByTheTimeSinceTheSystemStarted) {
    MakeCamera("eye", 0);
    ParticleSystem& dust = w.CreateObject("dust").AddComponent<ParticleSystem>();
    dust.startColor = {1, 0.5f, 0, 1};
    Collect();
    EXPECT_TRUE(list.particles.empty()) << "not playing";
    dust.Play();
    // Two triangles of three vertices each, with no shared indices.
    const int perQuad = 6;
    struct Case {
        float after; // seconds of game time since the start
        size_t quads;
    };
    // Particle i is born at i/24 of a lifetime (1 s): 1 at once, 13 after half a second, all 24 after one.
    const Case cases[] = {{0, 1}, {0.5f, 13}, {1.0f, 24}, {3.25f, 24}};
    double started = w.time.time;
    for (const Case& c : cases) {
        // The cases continue one run, so their times must rise: from 0.5 to 1.0 the world takes
        // ten more steps of 0.05. The slack of 1e-4 keeps rounding in the summed steps from adding
        // a step and, with it, a particle.
        while (w.time.time - started < c.after - 1e-4)
            w.Step(0.05f);
        Collect();
        EXPECT_EQ(list.particles.size(), c.quads * perQuad) << "after " << c.after << " s";
    }
    // A copy, since the next Collect refills the list. No step lies between the two gatherings, so
    // the positions must match exactly.
    const auto first = list.particles;
    Collect();
    EXPECT_EQ(first.size(), list.particles.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(first[i].position, list.particles[i].position) << "the same time draws the same picture";
    for (const BlendVertex& v : list.particles)
        EXPECT_LE(v.color.a, 1.0f);
    // Stopping removes the quads at once; particles already born do not live out their time.
    dust.Stop();
    Collect();
    EXPECT_TRUE(list.particles.empty());
}

TEST_F(SceneFixture, ALineIsAStripOfQuadsWidenedFromStartToEndWidth) {
    MakeCamera("eye", 0);
    LineRenderer& line = w.CreateObject("aim").AddComponent<LineRenderer>();
    line.startWidth = 0.2f;
    line.endWidth = 0.6f;
    line.SetPositions({{0, 0, 0}, {0, 1, 0}, {0, 2, 0}});
    Collect();
    // Three points make two segments, each a quad of six vertices.
    ASSERT_EQ(list.lines.size(), 2u * 6);
    // The first corner pair spans the start width, the last the end width, across the view (along x).
    EXPECT_NEAR(glm::distance(list.lines[0].position, list.lines[5].position), 0.2f, 1e-4);
    // In each quad vertices 0 and 5 are the two sides at the segment's start, 1 and 2 those at its
    // end. The second quad begins at 6, so its end corners are 7 and 8.
    EXPECT_NEAR(glm::distance(list.lines[7].position, list.lines[8].position), 0.6f, 1e-4);
    EXPECT_NEAR(list.lines[0].position.z, 0, 1e-5) << "widened across, facing the camera";
    line.SetPositionCount(1);
    Collect();
    EXPECT_TRUE(list.lines.empty()) << "one point draws nothing";
}

TEST_F(SceneFixture, LabelsFollowTheirObjectOnTheScreenAndVanishBehindTheCamera) {
    MakeCamera("eye", 0);
    TextMesh& name = w.CreateObject("NicknameT").AddComponent<TextMesh>();
    name.text = "Zoe";
    name.color = Color::yellow();
    Collect();
    ASSERT_EQ(list.labels.size(), 1u);
    EXPECT_NEAR(list.labels[0].screen.x, 400, 0.01);
    EXPECT_NEAR(list.labels[0].screen.y, 300, 0.01);
    EXPECT_EQ(*list.labels[0].text, "Zoe");
    // A label whose fontSize was never set takes the collector's size; the 30 set below replaces
    // it.
    EXPECT_EQ(list.labels[0].size, collector.labelSize);
    name.transform().SetPosition({0, 1, 0});
    name.fontSize = 30;
    Collect();
    ASSERT_EQ(list.labels.size(), 1u);
    EXPECT_LT(list.labels[0].screen.y, 300) << "higher in the world, higher on the screen";
    EXPECT_EQ(list.labels[0].size, 30);
    // Ten units behind the eye. Projection alone would not drop it: dividing by a negative w still
    // gives a place on the screen, here the middle again.
    name.transform().SetPosition({0, 0, -20});
    Collect();
    EXPECT_TRUE(list.labels.empty());
}

TEST(MeshGeneration, MovesOnWithEveryAcceptedChangeOnly) {
    Mesh m;
    uint64_t last = m.generation();
    struct Case {
        const char* what;
        bool (*change)(Mesh&);
        bool moves;
    };
    // The cases share one mesh and build on each other, so their order matters: triangles need the
    // three vertices set before them, and clearing comes last.
    const Case cases[] = {
        {"vertices",
         [](Mesh& x) {
             return x.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
         },
         true},
        {"triangles",
         [](Mesh& x) {
             return x.SetTriangles({0, 1, 2});
         },
         true},
        {"refused triangles",
         [](Mesh& x) {
             // Index 7 is past the last vertex, 2, so the whole call is refused and the triangles
             // set before stay.
             return x.SetTriangles({0, 1, 7});
         },
         false},
        {"refused vertices",
         [](Mesh& x) {
             // One vertex would leave the triangle 0, 1, 2 pointing past the end.
             return x.SetVertices({{0, 0, 0}});
         },
         false},
        {"normals",
         [](Mesh& x) {
             return x.SetNormals({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
         },
         true},
        {"refused normals",
         [](Mesh& x) {
             // Normals go one to a vertex, and there are three vertices.
             return x.SetNormals({{0, 0, 1}});
         },
         false},
        {"recalculated normals", [](Mesh& x) { return x.RecalculateNormals(), true; }, true},
        {"cleared", [](Mesh& x) { return x.Clear(), true; }, true},
    };
    for (const Case& c : cases) {
        c.change(m);
        EXPECT_EQ(m.generation() != last, c.moves) << c.what;
        // Taken after each case, so a change is measured against the state just before it and not
        // against the start.
        last = m.generation();
    }
}
