// The arena drawn in a window from a fixed camera: the floor, the walls and a red and a blue avatar in their
// team colours; and the HUD's health bar, which flashes and shortens when the avatar is hurt.

#include <gtest/gtest.h>

#include "engine/media/Camera.h"
#include "engine/ui/Ui.h"
#include "game/avatar/PlayerManager.h"
#include "tests/avatar/ArenaHarness.h"
#include "tests/front_game/ShotSupport.h"

using namespace game;
using namespace game::shots;

namespace {

constexpr float kFov = 60;
const engine::Vector3 kEye = {0, 3.5f, -26};
// Where the two avatars stand, south of the arena's middle (so neither holds it).
const engine::Vector3 kRedAt = {-1.5f, 1.2f, -20}, kBlueAt = {1.5f, 1.2f, -20};

struct ArenaShot : ::testing::Test {
    std::unique_ptr<engine::front::FrontEnd> front;
    game::testing::ArenaHarness a;

    void SetUp() override {
        auto opened = OpenWindow();
        if (!opened.frontEnd)
            GTEST_SKIP() << "no GL window here, the arena is not drawn: " << opened.error;
        front = std::move(opened.frontEnd);
        a.Join("Ann");
        a.Join("Bob");
        a.Settle();
    }

    engine::front::Pixels Draw() {
        front->Draw(a.world(0));
        return front->Capture();
    }
};

} // namespace

TEST_F(ArenaShot, AFixedCameraSeesTheFloorTheWallsAndBothTeamsColours) {
    // A third player looks on: on Cy's client both of the others' avatars carry their team markers.
    const size_t cy = a.Join("Cy");
    a.Settle();
    engine::World& world = a.world(cy);
    PlayerManager* ann = PlayerManager::GetPlayerByID(world, a.Actor(0));
    PlayerManager* bob = PlayerManager::GetPlayerByID(world, a.Actor(1));
    ASSERT_TRUE(ann && bob);
    // The teams, as the referee gives them: Ann red, Bob blue.
    ann->RPC_SetRole(std::string(Teams::Red), a.Actor(0));
    bob->RPC_SetRole(std::string(Teams::Blue), a.Actor(1));
    // Each player stands where the camera sees them; the copies follow their owners.
    a.Owned(0)->transform().SetPosition(kRedAt);
    a.Owned(1)->transform().SetPosition(kBlueAt);
    a.Run(0.5);
    ASSERT_TRUE(ann->TeamColor->transform().GetChild(0)->gameObject().activeInHierarchy());
    ASSERT_TRUE(bob->TeamColor->transform().GetChild(1)->gameObject().activeInHierarchy());

    // A camera over the field, level, looking north; Cy's HUD is put away for this picture.
    engine::GameObject& eye = world.CreateObject("FixedCamera");
    eye.transform().SetPosition(kEye);
    engine::Camera& camera = eye.AddComponent<engine::Camera>();
    camera.fieldOfView = kFov;
    camera.depth = 100;
    a.Owned(cy)->Canvas->SetActive(false);
    front->Draw(world);
    const engine::front::Pixels p = front->Capture();
    ASSERT_TRUE(front->Screenshot(ShotPath("arena")));

    const Rgb sky = ToRgb(camera.backgroundColor);
    ExpectNear(Mean(p, kWidth / 2, 30), sky, 4, "sky");
    // The ground far ahead, lit from above, and the north wall's face at the far end.
    const ScreenPoint ground = Project({20, 0, 40}, kEye, kFov);
    ExpectNear(Mean(p, ground.x, ground.y), ToRgb(Lit({0.42f, 0.5f, 0.38f, 1}, {0, 1, 0})), 14, "ground");
    const ScreenPoint wall = Project({60, 6, 149.5f}, kEye, kFov);
    ExpectNear(Mean(p, wall.x, wall.y), ToRgb(Lit({0.62f, 0.58f, 0.52f, 1}, {0, 0, -1})), 14, "north wall");

    // The team markers over the two avatars, seen from the front.
    struct Team {
        const char* what;
        PlayerManager* avatar;
        int child;
        bool red;
    };
    const Team teams[] = {{"Ann, red", ann, 0, true}, {"Bob, blue", bob, 1, false}};
    for (const Team& t : teams) {
        const engine::Vector3 at = t.avatar->TeamColor->transform().GetChild(t.child)->position();
        const ScreenPoint s = Project({at.x, at.y + 0.06f, at.z - 0.25f}, kEye, kFov);
        const Rgb seen = Mean(p, s.x, s.y, 3);
        if (t.red) {
            EXPECT_GT(seen.r, seen.g + 70) << t.what;
            EXPECT_GT(seen.r, seen.b + 70) << t.what;
        } else {
            EXPECT_GT(seen.b, seen.r + 70) << t.what;
            EXPECT_GT(seen.b, seen.g + 50) << t.what;
        }
    }
}

TEST_F(ArenaShot, TheHealthBarFlashesAndShortensAfterDamage) {
    PlayerManager& ann = *a.Owned(0);
    const engine::UiRect bar = engine::ScreenRect(ann.healthSlider->gameObject(), {0, 0, kWidth, kHeight});
    const int y = int(bar.center().y);
    const int left = int(bar.x) + 20, right = int(bar.x + bar.width) - 20;
    auto at = [&](const engine::front::Pixels& p, int x) { return Mean(p, x, y, 3); };

    const engine::front::Pixels before = Draw();
    ASSERT_TRUE(front->Screenshot(ShotPath("hud-full-health")));
    const Rgb fill = at(before, left);
    ExpectNear(fill, ToRgb(ann.healthSlider->fillColor), 8, "a full bar shows its fill colour");
    EXPECT_LE(Distance(at(before, right), fill), 8) << "across the whole bar";

    // Half the health goes: the bar flashes red at once...
    ann.Damage(a.Actor(0), ann.maxHealth / 2);
    a.Run(0.6); // the flash is in, and holds
    const engine::front::Pixels flashing = Draw();
    ASSERT_TRUE(front->Screenshot(ShotPath("hud-damage-flash")));
    const Rgb flash = at(flashing, left);
    EXPECT_GT(flash.r, flash.g + 80) << "the bar flashes red";
    EXPECT_GT(Distance(flash, fill), 80);

    // ...and once the flash is over the bar is green up to half and dark beyond.
    a.Run(1.5);
    const engine::front::Pixels after = Draw();
    ASSERT_TRUE(front->Screenshot(ShotPath("hud-half-health")));
    EXPECT_LE(Distance(at(after, left), fill), 8) << "the remaining health keeps the fill colour";
    const Rgb empty = at(after, right);
    EXPECT_GT(Distance(empty, fill), 80) << "the lost half no longer shows the fill colour";
    EXPECT_LT(empty.g, 90);
}
