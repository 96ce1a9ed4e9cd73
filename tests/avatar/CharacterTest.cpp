// A player's character and skin show on every client: the chosen body in the chosen skin, the other bodies
// hidden, the owner's own body hidden from its first-person camera only, the body renderers collected for
// the x-ray; a later choice changes only the label and the skin number; players who come later learn every
// character through the poll; a "Switch" player gets one decoy body in its skin; forged announcements and
// skin numbers out of range change nothing.

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/media/Animator.h"
#include "engine/media/Camera.h"
#include "engine/media/SkinnedMeshRenderer.h"
#include "engine/media/TextMesh.h"
#include "engine/ui/Button.h"
#include "game/avatar/ChooseSwitchSkin.h"
#include "game/avatar/FakeBody.h"
#include "game/avatar/SpecialSpells.h"
#include "tests/avatar/ArenaHarness.h"
#include "tests/avatar/ArenaSteps.h"

namespace game::testing {
namespace {

using engine::GameObject;
using engine::RpcTarget;

const Link kLinks[] = {{0, "0ms"}, {0.08, "80ms"}};

constexpr size_t kAnn = 0, kBo = 1;

size_t Slot(std::string_view character) {
    return character == Characters::MrFrog ? 0 : character == Characters::Switch ? 1 : 2;
}

// The skin bodies of a character on one avatar copy.
const std::vector<engine::Ref<GameObject>>& SkinsOf(const PlayerManager& pm, std::string_view character) {
    if (character == Characters::MrFrog)
        return pm.MrFrogSkins;
    if (character == Characters::Switch)
        return pm.SwitchSkins;
    return pm.MaskSkins;
}

// Every skin body of every character is hidden except `character`'s entry `skin` (none when out of range).
void ExpectOnlyBody(const PlayerManager& pm, std::string_view character, int skin, const std::string& where) {
    for (std::string_view c : {Characters::MrFrog, Characters::Switch, Characters::Mask}) {
        const auto& bodies = SkinsOf(pm, c);
        for (size_t s = 0; s < bodies.size(); ++s)
            EXPECT_EQ(bodies[s]->activeInHierarchy(), c == character && int(s) == skin)
                << where << ": " << c << " skin " << s;
    }
}

int CountTagged(engine::World& world, std::string_view tag) {
    return int(world.FindGameObjectsWithTag(tag).size());
}

class AvatarCharacter : public ::testing::TestWithParam<Link> {
protected:
    AvatarCharacter() : a({.latency = GetParam().latency}) {}
    void SetUp() override {
        a.Join("Ann");
        a.Join("Bo");
        a.Settle();
    }
    // The player of client i plays that character in that skin.
    void Choose(size_t i, std::string_view character, int32_t skin) {
        PlayerManager& pm = *a.Owned(i);
        pm.skins[Slot(character)] = skin;
        pm.ChooseCharacter(std::string(character));
    }
    void Deliver() { a.Run(GetParam().latency * 2 + 0.3); }
    // A room of its own for one case of a table: Ann and Bo settled, and Bo's choice of the character in
    // that skin has crossed the link.
    std::unique_ptr<ArenaHarness> RoomWhereBoChose(std::string_view character, int32_t skin) {
        auto b = std::make_unique<ArenaHarness>(engine::HubOptions{.latency = GetParam().latency});
        b->Join("Ann");
        b->Join("Bo");
        b->Settle();
        PlayerManager& bo = *b->Owned(kBo);
        bo.skins[Slot(character)] = skin;
        bo.ChooseCharacter(std::string(character));
        b->Run(GetParam().latency * 2 + 0.3);
        return b;
    }

    ArenaHarness a;
};

struct SkinCase {
    std::string_view character;
    int32_t skin;
};

TEST_P(AvatarCharacter, EachCharacterShowsItsBodyAndSkinOnEveryClient) {
    const SkinCase cases[] = {{Characters::MrFrog, 0}, {Characters::MrFrog, 1}, {Characters::Switch, 0},
                              {Characters::Switch, 2}, {Characters::Mask, 0},   {Characters::Mask, 1}};
    for (const SkinCase& c : cases) {
        SCOPED_TRACE(std::string(c.character) + " skin " + std::to_string(c.skin));
        const std::unique_ptr<ArenaHarness> room = RoomWhereBoChose(c.character, c.skin);
        ArenaHarness& b = *room;
        PlayerManager& bo = *b.Owned(kBo);

        EXPECT_EQ(bo.chooserc, c.character);
        EXPECT_FALSE(bo.BackgroundChoose->activeSelf());
        for (size_t i = 0; i < 2; ++i) {
            const std::string where = "client " + std::to_string(i);
            PlayerManager& copy = b.Copy(i, kBo);
            EXPECT_EQ(copy.character, c.character) << where;
            EXPECT_EQ(copy.skinindexnetw, c.skin) << where;
            EXPECT_TRUE(copy.MainAnim) << where;
            ExpectOnlyBody(copy, c.character, c.skin, where);
            EXPECT_EQ(copy.mCamera->transform().localPosition(), copy.camerasofcharacters[Slot(c.character)])
                << where;
            // The renderers the x-ray changes, with the materials they had: on the owner's client switched
            // off, elsewhere left on.
            ASSERT_EQ(copy.meshes.size(), copy.meshesor.size()) << where;
            EXPECT_FALSE(copy.meshes.empty()) << where;
            for (size_t m = 0; m < copy.meshes.size(); ++m) {
                EXPECT_EQ(copy.meshes[m]->material(), copy.meshesor[m]) << where << ", mesh " << m;
                EXPECT_EQ(copy.meshes[m]->enabled(), i != kBo) << where << ", " << copy.meshes[m]->name();
            }
            // Ann's avatar has no character yet.
            EXPECT_TRUE(b.Copy(i, kAnn).character.empty()) << where;
            ExpectOnlyBody(b.Copy(i, kAnn), "", -1, where + ", Ann's avatar");
        }
        // The object of the character's own spell shows on the owner's client only.
        EXPECT_EQ(bo.JumpP->activeSelf(), c.character == Characters::MrFrog);
        EXPECT_EQ(bo.Switch->activeSelf(), c.character == Characters::Switch);
        EXPECT_EQ(bo.MaskP->activeSelf(), c.character == Characters::Mask);
        EXPECT_FALSE(b.Copy(kAnn, kBo).JumpP->activeSelf());
        EXPECT_FALSE(b.Copy(kAnn, kBo).Switch->activeSelf());
        EXPECT_FALSE(b.Copy(kAnn, kBo).MaskP->activeSelf());
    }
}

TEST_P(AvatarCharacter, MrFrogSkinOneHidesItsCrownAndCapeFromItsOwnerOnly) {
    Choose(kBo, Characters::MrFrog, 1);
    Deliver();
    for (size_t i = 0; i < 2; ++i) {
        const PlayerManager& copy = a.Copy(i, kBo);
        ASSERT_FALSE(copy.cutterMrFrog.empty());
        for (const auto& part : copy.cutterMrFrog)
            EXPECT_EQ(part->activeSelf(), i != kBo) << "client " << i << ", " << part->name;
        // None of the owner's "body" meshes among children 0 to 2 shows on its own client.
        const engine::Transform& body = copy.MrFrog->transform();
        for (int c = 0; c < 3; ++c) {
            const GameObject& part = body.GetChild(c)->gameObject();
            if (auto* renderer = part.GetComponent<engine::SkinnedMeshRenderer>())
                EXPECT_EQ(renderer->enabled(), i != kBo) << "client " << i << ", " << part.name;
        }
    }
}

TEST_P(AvatarCharacter, ASecondChoiceChangesOnlyTheLabelAndTheSkinNumber) {
    Choose(kBo, Characters::Mask, 0);
    Deliver();
    const size_t meshes[] = {a.Copy(kAnn, kBo).meshes.size(), a.Copy(kBo, kBo).meshes.size()};
    Choose(kBo, Characters::MrFrog, 1);
    Deliver();
    EXPECT_EQ(a.Owned(kBo)->chooserc, Characters::MrFrog);
    for (size_t i = 0; i < 2; ++i) {
        const std::string where = "client " + std::to_string(i);
        PlayerManager& copy = a.Copy(i, kBo);
        EXPECT_EQ(copy.character, Characters::Mask) << where;
        EXPECT_EQ(copy.skinindexnetw, 1) << where;
        EXPECT_EQ(copy.MainAnim, copy.animators[1]) << where;
        ExpectOnlyBody(copy, Characters::Mask, 0, where);
        EXPECT_EQ(copy.NicknameT->text, "Bo") << where;
        EXPECT_FALSE(copy.NicknameT->gameObject().activeSelf()) << where;
        EXPECT_EQ(copy.meshes.size(), meshes[i]) << where;
        EXPECT_EQ(copy.meshes.size(), copy.meshesor.size()) << where;
    }
}

TEST_P(AvatarCharacter, NoPollMessageOnceEveryoneHasChosen) {
    Choose(kAnn, Characters::Mask, 0);
    Choose(kBo, Characters::MrFrog, 0);
    Deliver();
    for (size_t i = 0; i < 2; ++i)
        a.world(i).log.ClearCapture();
    a.Run(3.0);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_GE(a.world(i).log.Count("Send Local"), 2) << "client " << i;
        EXPECT_EQ(a.world(i).log.Count("Send 3"), 0) << "client " << i;
        EXPECT_EQ(a.world(i).log.Count("Received Character Networkly"), 0) << "client " << i;
    }
}

TEST_P(AvatarCharacter, APlayerWhoJoinsLaterLearnsEveryCharacterThroughThePoll) {
    Choose(kAnn, Characters::Mask, 1);
    Choose(kBo, Characters::MrFrog, 1);
    Deliver();
    const size_t cy = a.Join("Cy");
    a.Settle();
    a.Run(2.0);
    for (size_t j : {kAnn, kBo}) {
        PlayerManager& copy = a.Copy(cy, j);
        EXPECT_EQ(copy.character, j == kAnn ? Characters::Mask : Characters::MrFrog) << "avatar of " << j;
        EXPECT_EQ(copy.skinindexnetw, 1) << "avatar of " << j;
        EXPECT_TRUE(copy.MainAnim) << "avatar of " << j;
    }
    // Cy has not chosen: the others keep announcing once a second, Cy's own answers announce nothing.
    for (size_t i = 0; i < 3; ++i)
        a.world(i).log.ClearCapture();
    a.Run(3.0);
    EXPECT_NEAR(a.world(kAnn).log.Count("Send 3"), 3, 1);
    EXPECT_NEAR(a.world(kBo).log.Count("Received Character Networkly"), 3, 1);
    EXPECT_EQ(a.world(cy).log.Count("Send 3"), 0); // it sees every other avatar with a character
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(a.Copy(i, cy).character.empty()) << "client " << i;

    Choose(cy, Characters::Switch, 0);
    Deliver();
    for (size_t i = 0; i < 3; ++i)
        a.world(i).log.ClearCapture();
    a.Run(2.0);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(a.Copy(i, cy).character, Characters::Switch) << "client " << i;
        EXPECT_EQ(a.world(i).log.Count("Send 3"), 0) << "client " << i;
    }
}

TEST_P(AvatarCharacter, TheNewcomersPollAsksForTheCharactersItLacks) {
    a.Join("Cy");
    a.Settle();
    for (size_t i = 0; i < 3; ++i)
        a.world(i).log.ClearCapture();
    a.Run(2.0);
    // Nobody has chosen: each client asks once a second per avatar it sees without a character, and its
    // own answers announce nothing.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(a.world(i).log.Count("Send 3"), 4, 2) << "client " << i;
        EXPECT_GT(a.world(i).log.Count("Received Character Networkly"), 0) << "client " << i;
        for (size_t j = 0; j < 3; ++j)
            EXPECT_TRUE(a.Copy(i, j).character.empty()) << "client " << i << ", avatar of " << j;
    }
}

TEST_P(AvatarCharacter, ASwitchPlayerGetsExactlyOneDecoyBodyInItsSkin) {
    Choose(kBo, Characters::Switch, 1);
    Deliver();
    a.Run(1.0); // the poll re-applies nothing
    PlayerManager& bo = *a.Owned(kBo);
    for (size_t i = 0; i < 2; ++i) {
        const std::string where = "client " + std::to_string(i);
        const std::vector<GameObject*> decoys = a.world(i).FindGameObjectsWithTag(Tags::Fake);
        ASSERT_EQ(decoys.size(), 1u) << where;
        const GameObject& decoy = *decoys[0];
        const engine::NetworkView* view = decoy.GetComponent<engine::NetworkView>();
        EXPECT_EQ(view->ownerActorNumber(), a.Actor(kBo)) << where;
        EXPECT_EQ(view->isMine(), i == kBo) << where;
        const ChooseSwitchSkin* dress = decoy.GetComponent<ChooseSwitchSkin>();
        ASSERT_NE(dress, nullptr);
        for (size_t s = 0; s < dress->Skins.size(); ++s)
            EXPECT_EQ(dress->Skins[s]->activeSelf(), s == 1) << where << ", skin " << s;
        EXPECT_EQ(CountTagged(a.world(i), Tags::Main), 0) << where;
        // The marker and the base that the creator hides exist on the creating client only.
        const FakeBody* marker = decoy.GetComponent<FakeBody>();
        EXPECT_EQ(marker != nullptr, i == kBo) << where;
        if (marker)
            EXPECT_EQ(marker->PlayerOwner, a.Actor(kBo));
        const auto* base = decoy.transform()
                               .GetChild(0)
                               ->GetChild(0)
                               ->gameObject()
                               .GetComponent<engine::SkinnedMeshRenderer>();
        EXPECT_EQ(base->enabled(), i != kBo) << where;
        EXPECT_EQ(a.Copy(i, kBo).spc->MainBodyRender, a.Copy(i, kBo).SwitchSkins[1]) << where;
    }
    const engine::Vector3 at = a.world(kBo).FindGameObjectsWithTag(Tags::Fake)[0]->transform().position();
    EXPECT_GE(at.x, -74.1f);
    EXPECT_LT(at.x, -71.713f);
    EXPECT_GE(at.z, 36.94f);
    EXPECT_LT(at.z, 149.8f);
    EXPECT_FLOAT_EQ(at.y, 3.536f);
    EXPECT_EQ(bo.spc->prevPo, at);
    EXPECT_EQ(a.world(kAnn).FindGameObjectsWithTag(Tags::Fake)[0]->transform().position(), at);
}

TEST_P(AvatarCharacter, TheDecoyPlaceComesFromTheWorldsSeededRandomSource) {
    a.world(kBo).random.Seed(77);
    engine::Random expected(77);
    const float x = expected.Float(-74.1f, -71.713f);
    const float z = expected.Float(36.94f, 149.8f);
    Choose(kBo, Characters::Switch, 0);
    Deliver();
    const engine::Vector3 at = a.world(kBo).FindGameObjectsWithTag(Tags::Fake).at(0)->transform().position();
    EXPECT_FLOAT_EQ(at.x, x);
    EXPECT_FLOAT_EQ(at.z, z);
}

TEST_P(AvatarCharacter, HealBoxPlacesComeFromTheWorldsSeededRandomSource) {
    auto place = [&](uint64_t seed) {
        a.world(kAnn).random.Seed(seed);
        engine::GameObject* box = nullptr;
        const size_t before = a.world(kAnn).FindObjectsOfType<engine::NetworkView>().size();
        a.Owned(kAnn)->HealBoxEf();
        for (engine::NetworkView* view : a.world(kAnn).FindObjectsOfType<engine::NetworkView>())
            if (view->gameObject().name == "HealBox")
                box = &view->gameObject();
        EXPECT_EQ(a.world(kAnn).FindObjectsOfType<engine::NetworkView>().size(), before + 1);
        return box ? box->transform().position() : engine::Vector3{};
    };
    const engine::Vector3 first = place(5);
    EXPECT_EQ(place(5), first);
}

TEST_P(AvatarCharacter, SkinNumbersOutOfRangeShowNoBody) {
    for (const SkinCase& c : {SkinCase{Characters::MrFrog, 2}, SkinCase{Characters::Switch, -1},
                              SkinCase{Characters::Mask, 9}, SkinCase{Characters::Switch, 1 << 30}}) {
        SCOPED_TRACE(std::string(c.character) + " skin " + std::to_string(c.skin));
        const std::unique_ptr<ArenaHarness> room = RoomWhereBoChose(c.character, c.skin);
        ArenaHarness& b = *room;
        for (size_t i = 0; i < 2; ++i) {
            PlayerManager& copy = b.Copy(i, kBo);
            EXPECT_EQ(copy.character, c.character);
            EXPECT_EQ(copy.skinindexnetw, c.skin);
            ExpectOnlyBody(copy, "", -1, "client " + std::to_string(i));
            EXPECT_EQ(copy.meshes.size(), copy.meshesor.size());
            for (GameObject* decoy : b.world(i).FindGameObjectsWithTag(Tags::Fake))
                for (const auto& skin : decoy->GetComponent<ChooseSwitchSkin>()->Skins)
                    EXPECT_FALSE(skin->activeSelf());
        }
    }
}

TEST_P(AvatarCharacter, ADecoyWhoseOwnerHasNoAvatarHereWearsNoSkin) {
    Choose(kBo, Characters::Switch, 0);
    Deliver();
    // A body of nobody's (a local copy, owned by no player in the room).
    engine::GameObject* stray = a.world(kAnn).Instantiate("MainBody", {0, 3.536f, 0});
    ASSERT_NE(stray, nullptr);
    a.Step();
    EXPECT_EQ(stray->tag, Tags::Main);
    for (const auto& skin : stray->GetComponent<ChooseSwitchSkin>()->Skins)
        EXPECT_FALSE(skin->activeSelf());
}

TEST_P(AvatarCharacter, AForgedAnnouncementIsDropped) {
    struct Case {
        const char* what;
        size_t through; // whose avatar Ann's message goes through
        size_t claimed; // whose actor number it names
    };
    const Case cases[] = {{"through Ann's copy of Bo's avatar, in Bo's name", kBo, kBo},
                          {"through Ann's copy of Bo's avatar, in Ann's name", kBo, kAnn}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a.Copy(kAnn, c.through).ph->RPC("SendCharacter", RpcTarget::All, a.Actor(c.claimed), "Mask", 1);
        Deliver();
        for (size_t i = 0; i < 2; ++i) {
            PlayerManager& copy = a.Copy(i, kBo);
            EXPECT_TRUE(copy.character.empty()) << "client " << i;
            EXPECT_EQ(copy.skinindexnetw, 0) << "client " << i;
            EXPECT_FALSE(copy.MainAnim) << "client " << i;
            EXPECT_TRUE(copy.meshes.empty()) << "client " << i;
            EXPECT_TRUE(a.world(i).log.Contains("Ignored \"SendCharacter\"")) << "client " << i;
        }
    }
    // Ann may announce through her own avatar, but naming Bo it changes only her label and skin number.
    a.Owned(kAnn)->ph->RPC("SendCharacter", RpcTarget::All, a.Actor(kBo), "Mask", 2);
    Deliver();
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(a.Copy(i, kAnn).character.empty()) << "client " << i;
        EXPECT_EQ(a.Copy(i, kAnn).skinindexnetw, 2) << "client " << i;
        EXPECT_TRUE(a.Copy(i, kBo).character.empty()) << "client " << i;
    }
    // Bo's own announcement still counts afterwards.
    Choose(kBo, Characters::Mask, 0);
    Deliver();
    for (size_t i = 0; i < 2; ++i)
        EXPECT_EQ(a.Copy(i, kBo).character, Characters::Mask);
}

TEST_P(AvatarCharacter, TheChoiceScreenButtonsChooseTheirCharacter) {
    PlayerManager& bo = *a.Owned(kBo);
    GameObject& screen = *bo.BackgroundChoose;
    engine::Transform* button = screen.transform().Find(std::string(Characters::Switch));
    ASSERT_NE(button, nullptr);
    // Only the owner's screen shows after the start-up; its buttons choose.
    EXPECT_TRUE(screen.activeInHierarchy());
    EXPECT_TRUE(button->gameObject().GetComponent<engine::Button>()->Click());
    Deliver();
    EXPECT_EQ(bo.chooserc, Characters::Switch);
    EXPECT_EQ(a.Copy(kAnn, kBo).character, Characters::Switch);
    EXPECT_FALSE(a.Copy(kAnn, kBo).BackgroundChoose->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Latency, AvatarCharacter, ::testing::ValuesIn(kLinks), LinkName);

} // namespace
} // namespace game::testing
