// The three characters' own spells in a room on the hub: Mr Frog's leap lands 12 units along the levelled
// aim after 1.1 s and is seen there by everyone; Switch trades places with its decoy body on every client
// and keeps to its lockout; Mask shows every body in x-ray for 15 s on the caster's view only. Each spell
// does nothing for another character, and forged switch messages remove nothing.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/media/SkinnedMeshRenderer.h"
#include "engine/net/NetworkView.h"
#include "game/avatar/FakeBody.h"
#include "game/avatar/PlayerMovement.h"
#include "game/avatar/SpecialSpells.h"
#include "game/spells/ExplosionFireball.h"
#include "tests/spells2/SpellsArena.h"

namespace game::testing {
namespace {

using engine::GameObject;
using engine::Vector3;

constexpr size_t kAnn = 0, kBo = 1;
constexpr float kFrame = engine::HubHarness::kFrame;

// The decoy bodies of that kind ("Fake" or "Main") that the actor owns, on one client.
std::vector<GameObject*> Bodies(engine::World& world, std::string_view kind, int actor) {
    std::vector<GameObject*> found;
    for (GameObject* object : world.FindGameObjectsWithTag(kind)) {
        const auto* view = object->GetComponent<engine::NetworkView>();
        if (view && view->ownerActorNumber() == actor)
            found.push_back(object);
    }
    return found;
}

// Lines that say exactly this, on one client.
int Lines(engine::World& world, std::string_view text) {
    const std::vector<engine::LogLine> lines = world.log.Captured();
    return int(
        std::count_if(lines.begin(), lines.end(), [&](const engine::LogLine& l) { return l.text == text; }));
}

// The switch as the voice command table casts it: the switch, then the lockout.
void SpeakSwitch(SpecialSpells& spells) {
    spells.Switcher();
    spells.StartRoutine("delayswitcherb", &SpecialSpells::delayswitcherb);
}

class CharacterSpells : public ::testing::TestWithParam<Link> {
protected:
    CharacterSpells() : a({.latency = GetParam().latency}) {}
    void SetUp() override {
        a.Join("Ann");
        a.Join("Bo");
        a.Settle();
        for (size_t i = 0; i < 2; ++i)
            a.world(i).log.StartCapture();
    }
    void Deliver() { testing::Deliver(a, GetParam().latency); }
    // Gives every copy of client j's avatar a shown alternative body and puts its book away: "TypeBody"
    // hides the one and shows the other.
    void DressForTypeBody(size_t j) {
        for (size_t i = 0; i < 2; ++i) {
            SpecialSpells& spells = *a.Copy(i, j).spc;
            engine::World::BuildScope scope(a.world(i));
            spells.FakeBodyRender = a.world(i).CreateObject("AlternativeBody");
            ASSERT_TRUE(spells.Book);
            spells.Book->SetActive(false);
        }
    }
    // Whether "TypeBody" has shown client j's main body on every client.
    void ExpectTypeBody(size_t j, bool shown) {
        for (size_t i = 0; i < 2; ++i) {
            const SpecialSpells& spells = *a.Copy(i, j).spc;
            EXPECT_EQ(spells.FakeBodyRender->activeSelf(), !shown) << "client " << i;
            EXPECT_EQ(spells.Book->activeSelf(), shown) << "client " << i;
            EXPECT_TRUE(spells.MainBodyRender->activeSelf()) << "client " << i;
        }
    }
    // Long enough for the avatar's pose to reach the other client and settle there.
    void SyncPoses() { a.Run(GetParam().latency * 2 + 0.6); }
    PlayerManager& Own(size_t i) { return *a.Owned(i); }
    SpecialSpells& Spells(size_t i) { return *Own(i).spc; }

    ArenaHarness a;
};

// ---------------------------------------------------------------- Jump

TEST_P(CharacterSpells, ALeapCoversTwelveUnitsAlongTheLevelledAimInItsTime) {
    struct Case {
        const char* name;
        float pitch;      // degrees, negative looks up
        float horizontal; // distance covered
        float rise;       // highest point above the start
    };
    // Below k = 1.8 the arc lies under the start, so the floor holds the avatar; straight up it rises by
    // 5 × 2 − 9 = 1 at the middle.
    const Case cases[] = {
        {"level", 0, 12, 0},
        {"looking up 30 degrees", -30, 12, 0},
        {"straight up", -90, 0, 1},
        {"straight down", 90, 0, 0},
    };
    Choose(a, kBo, Characters::MrFrog);
    Deliver();
    PlayerManager& bo = Own(kBo);
    SpecialSpells& spells = Spells(kBo);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 start = bo.transform().position();
        // Aim along the arena's length, toward its middle, well away from the walls.
        Look(bo, start.z > 0 ? 180.0f : 0.0f, c.pitch);
        a.Run(0.5); // the avatar stands still on the floor
        const Vector3 from = bo.transform().position();
        const int jumps[] = {a.Copy(kAnn, kBo).JumpSound->playCount(), bo.JumpSound->playCount()};
        const int falls[] = {a.Copy(kAnn, kBo).FallSound->playCount(), bo.FallSound->playCount()};

        spells.Jumper();
        EXPECT_TRUE(spells.isLeaping);
        EXPECT_FALSE(bo.playerm->canMove);
        float highest = from.y;
        double elapsed = 0;
        while (spells.isLeaping && elapsed < 3) {
            a.Step();
            elapsed += kFrame;
            highest = std::max(highest, bo.transform().position().y);
            if (elapsed < 1.0)
                ASSERT_TRUE(spells.isLeaping) << "the leap ended after " << elapsed << " s";
        }
        EXPECT_GE(elapsed, spells.leapDuration - kFrame / 2);
        EXPECT_LE(elapsed, spells.leapDuration + 2.5 * kFrame);
        EXPECT_TRUE(bo.playerm->canMove);
        EXPECT_FLOAT_EQ(bo.playerm->velocity.y, SpecialSpells::kLandingVelocity);
        const Vector3 landed = bo.transform().position();
        EXPECT_NEAR(Horizontal(from, landed), c.horizontal, 0.02f);
        EXPECT_NEAR(highest - from.y, c.rise, 0.05f);
        EXPECT_TRUE(bo.MainAnim->GetBool("Jump")) << "the body shows the jump for 2.5 s";

        // Everybody hears the jump and the landing and sees the avatar where it landed.
        SyncPoses();
        PlayerManager* copies[] = {&a.Copy(kAnn, kBo), &bo};
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(copies[i]->JumpSound->playCount(), jumps[i] + 1) << "client " << i;
            EXPECT_EQ(copies[i]->FallSound->playCount(), falls[i] + 1) << "client " << i;
        }
        EXPECT_LT(Horizontal(a.Copy(kAnn, kBo).transform().position(), bo.transform().position()), 0.1f);
        a.Run(2.0);
        EXPECT_FALSE(bo.MainAnim->GetBool("Jump"));
    }
}

// ---------------------------------------------------------------- Switch

TEST_P(CharacterSpells, ASwitchTradesPlacesWithTheDecoyBodyOnEveryClient) {
    Choose(a, kBo, Characters::Switch);
    Deliver();
    PlayerManager& bo = Own(kBo);
    SpecialSpells& spells = Spells(kBo);
    const int boActor = a.Actor(kBo);
    for (size_t i = 0; i < 2; ++i)
        ASSERT_EQ(Bodies(a.world(i), Tags::Fake, boActor).size(), 1u) << "client " << i;
    DressForTypeBody(kBo);

    struct Step {
        const char* name;
        bool originalAfter;
        std::string_view left, gone; // the kind of body left where the avatar stood, and the one removed
    };
    const Step steps[] = {{"first switch, to the decoy", false, Tags::Main, Tags::Fake},
                          {"second switch, back to the main body", true, Tags::Fake, Tags::Main}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        const Vector3 stood = bo.transform().position();
        const GameObject* decoy = Bodies(a.world(kBo), s.gone, boActor).front();
        const Vector3 target = decoy->transform().position();
        const engine::Quaternion facing = decoy->transform().rotation();

        spells.Switcher();
        EXPECT_EQ(spells.isInOriginal, s.originalAfter);
        EXPECT_EQ(bo.transform().position(), target) << "the avatar stands where its decoy stood";
        EXPECT_LT(engine::Quaternion::Angle(bo.transform().rotation(), facing), 0.5f);
        Deliver();
        SyncPoses();
        ExpectTypeBody(kBo, true);
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE("client " + std::to_string(i));
            EXPECT_EQ(Lines(a.world(i), "Destroy"), 1);
            a.world(i).log.ClearCapture();
            EXPECT_TRUE(Bodies(a.world(i), s.gone, boActor).empty());
            const std::vector<GameObject*> left = Bodies(a.world(i), s.left, boActor);
            ASSERT_EQ(left.size(), 1u);
            const Vector3 at = left.front()->transform().position();
            EXPECT_LT(Horizontal(at, stood), 0.01f);
            EXPECT_NEAR(at.y, SpecialSpells::kDecoyHeight, 0.01f);
            EXPECT_LT(Horizontal(a.Copy(i, kBo).transform().position(), target), 0.1f);
        }
        const std::vector<GameObject*> mine = Bodies(a.world(kBo), s.left, boActor);
        ASSERT_EQ(mine.size(), 1u);
        ASSERT_NE(mine.front()->GetComponent<FakeBody>(), nullptr);
        EXPECT_EQ(mine.front()->GetComponent<FakeBody>()->PlayerOwner, boActor);
    }
}

TEST_P(CharacterSpells, ASpokenSwitchLocksTheNextOneOutForFourSeconds) {
    struct Case {
        const char* name;
        double after; // seconds after the first spoken switch
        bool accepted;
    };
    const Case cases[] = {{"3 s later", 3.0, false}, {"4 s later", 4.0 + 2 * kFrame, true}};
    Choose(a, kBo, Characters::Switch);
    Deliver();
    SpecialSpells& spells = Spells(kBo);
    PlayerManager& bo = Own(kBo);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpeakSwitch(spells);
        a.Step();
        ASSERT_TRUE(spells.delayswitcher);
        const bool original = spells.isInOriginal;
        const Vector3 at = bo.transform().position();
        a.Run(c.after - kFrame);
        SpeakSwitch(spells);
        EXPECT_EQ(spells.isInOriginal != original, c.accepted);
        EXPECT_EQ(Horizontal(bo.transform().position(), at) > 1, c.accepted);
        a.Run(SpecialSpells::kSwitchLockout + 0.5);
        EXPECT_FALSE(spells.delayswitcher);
    }
}

TEST_P(CharacterSpells, ForgedSwitchMessagesRemoveNothing) {
    Choose(a, kBo, Characters::Switch);
    Deliver();
    const int ann = a.Actor(kAnn), bo = a.Actor(kBo);
    DressForTypeBody(kBo);
    struct Case {
        const char* name;
        size_t sender;    // the client that sends it through Bo's avatar
        int named;        // the actor number it names
        const char* kind; // the tag it asks to remove
    };
    const Case cases[] = {
        {"another player naming Bo", kAnn, bo, "Fake"},
        {"another player naming itself", kAnn, ann, "Fake"},
        {"Bo asking to remove its avatars", kBo, bo, "Player"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a.Copy(c.sender, kBo)
            .ph->RPC("DestroyNetworkly", engine::RpcTarget::All, c.named, std::string(c.kind));
        a.Copy(c.sender, kBo).ph->RPC("TypeBody", engine::RpcTarget::All, c.named, std::string(c.kind));
        Deliver();
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(Bodies(a.world(i), Tags::Fake, bo).size(), 1u) << "client " << i;
            EXPECT_EQ(a.Copies(i).size(), 2u) << "client " << i;
            EXPECT_EQ(Lines(a.world(i), "Destroy"), 0) << "client " << i;
        }
        ExpectTypeBody(kBo, false);
    }
}

TEST_P(CharacterSpells, ASwitchWithoutItsDecoyLeavesTheNewBodyButDoesNotMove) {
    Choose(a, kBo, Characters::Switch);
    Deliver();
    PlayerManager& bo = Own(kBo);
    SpecialSpells& spells = Spells(kBo);
    const int boActor = a.Actor(kBo);
    // The decoy is gone from the caster's own client only; the others still hold theirs.
    a.world(kBo).DestroyImmediate(Bodies(a.world(kBo), Tags::Fake, boActor).front());
    const Vector3 at = bo.transform().position();
    spells.Switcher();
    EXPECT_EQ(a.world(kBo).log.Count("❌ لم يتم العثور على FakeBody مناسب"), 1);
    EXPECT_TRUE(spells.isInOriginal);
    EXPECT_EQ(bo.transform().position(), at);
    Deliver();
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(Bodies(a.world(i), Tags::Main, boActor).size(), 1u) << "client " << i;
        EXPECT_EQ(Bodies(a.world(i), Tags::Fake, boActor).size(), i == kBo ? 0u : 1u) << "client " << i;
        EXPECT_EQ(Lines(a.world(i), "Destroy"), 0) << "client " << i;
    }
}

// ---------------------------------------------------------------- Mask

TEST_P(CharacterSpells, AMaskShowsEveryBodyInXRayForFifteenSecondsOnTheCastersViewOnly) {
    Choose(a, kAnn, Characters::Mask);
    Choose(a, kBo, Characters::MrFrog);
    Deliver();
    SpecialSpells& spells = Spells(kAnn);
    ExplosionFireball& pool = *Own(kAnn).GetComponent<ExplosionFireball>();
    a.Run(10); // the pool fills up
    const float mana = pool.stamina;
    // Every body renderer of every avatar copy on client i wears the x-ray material, or its own.
    auto wearsXRay = [&](size_t i, bool xray) {
        for (PlayerManager* copy : a.Copies(i)) {
            ASSERT_EQ(copy->meshes.size(), copy->meshesor.size());
            ASSERT_FALSE(copy->meshes.empty());
            for (size_t m = 0; m < copy->meshes.size(); ++m)
                EXPECT_EQ(copy->meshes[m]->material(), xray ? spells.XRA : copy->meshesor[m])
                    << "client " << i << ", avatar of actor " << copy->ph->ownerActorNumber() << ", mesh "
                    << m;
        }
    };

    spells.Mask();
    a.Step();
    EXPECT_TRUE(spells.btnclicked);
    EXPECT_NEAR(mana - pool.stamina, SpecialSpells::kMaskCost, pool.staminaBackStrength * 2 * kFrame + 1e-3);
    wearsXRay(kAnn, true);
    wearsXRay(kBo, false);
    const int on = spells.maskon->playCount();
    EXPECT_GT(on, 0);

    a.Run(SpecialSpells::kMaskSeconds - 0.3);
    spells.Mask(); // ignored while the mask runs
    EXPECT_EQ(spells.maskon->playCount(), on);
    wearsXRay(kAnn, true);
    EXPECT_EQ(spells.maskoff->playCount(), 0);

    a.Run(0.4);
    EXPECT_FALSE(spells.btnclicked);
    wearsXRay(kAnn, false);
    wearsXRay(kBo, false);
    EXPECT_EQ(spells.maskoff->playCount(), on);
}

TEST_P(CharacterSpells, EachSpellDoesNothingForAnotherCharacter) {
    Choose(a, kAnn, Characters::MrFrog);
    Choose(a, kBo, Characters::Mask);
    Deliver();
    struct Case {
        const char* name;
        size_t caster;
        void (SpecialSpells::*spell)();
    };
    const Case cases[] = {
        {"Mr Frog switching", kAnn, &SpecialSpells::Switcher},
        {"Mr Frog masking", kAnn, &SpecialSpells::Mask},
        {"Mask leaping", kBo, &SpecialSpells::Jumper},
        {"Mask switching", kBo, &SpecialSpells::Switcher},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpecialSpells& spells = Spells(c.caster);
        const Vector3 at = Own(c.caster).transform().position();
        (spells.*c.spell)();
        a.Step();
        EXPECT_FALSE(spells.isLeaping);
        EXPECT_FALSE(spells.btnclicked);
        EXPECT_TRUE(spells.isInOriginal);
        EXPECT_LT(Horizontal(Own(c.caster).transform().position(), at), 0.001f);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_TRUE(a.world(i).FindGameObjectsWithTag(Tags::Main).empty()) << "client " << i;
            for (PlayerManager* copy : a.Copies(i))
                for (size_t m = 0; m < copy->meshes.size(); ++m)
                    EXPECT_EQ(copy->meshes[m]->material(), copy->meshesor[m]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Latency, CharacterSpells, ::testing::ValuesIn(kLinks), LinkName);

TEST(CharacterSpellsAlone, AMaskCastAloneChangesNoMaterialButCostsAndSounds) {
    ArenaHarness a;
    a.Join("Ann");
    a.Settle();
    Choose(a, kAnn, Characters::Mask);
    a.Run(0.3);
    PlayerManager& ann = *a.Owned(kAnn);
    SpecialSpells& spells = *ann.spc;
    ExplosionFireball& pool = *ann.GetComponent<ExplosionFireball>();
    a.Run(10);
    const float mana = pool.stamina;
    spells.Mask();
    a.Step();
    EXPECT_NEAR(mana - pool.stamina, SpecialSpells::kMaskCost, pool.staminaBackStrength * 2 * kFrame + 1e-3);
    for (size_t m = 0; m < ann.meshes.size(); ++m)
        EXPECT_EQ(ann.meshes[m]->material(), ann.meshesor[m]);
    EXPECT_EQ(spells.maskon->playCount(), 1);
    a.Run(SpecialSpells::kMaskSeconds + 0.1);
    EXPECT_EQ(spells.maskoff->playCount(), 1);
    EXPECT_FALSE(spells.btnclicked);
}

} // namespace
} // namespace game::testing
