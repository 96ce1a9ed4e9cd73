// The equipped spells' props: one networked prop per equipped spell of the local player's account, in the
// slot of its place in the equipped list, and the list `items` that unlocks casting in the match.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/account/GooglePlayManager.h"
#include "game/spells/ItemManager.h"
#include "tests/spells/SpellsHarness.h"

namespace game::testing {
namespace {

using Strings = std::vector<std::string>;

// Gives a client's account a list of equipped spells, lets frames pass, and checks the props that
// appear and the `items` list on the avatars. The account belongs to one client, the props show in
// both worlds, and `items` fills only on the owner's avatar, so the tests look at each from the
// client where it matters.
constexpr size_t kAnn = 0, kBo = 1;

class SpellProps : public ::testing::Test {
protected:
    void SetUp() override {
        a.Join("Ann");
        a.Join("Bo");
        a.Settle();
    }
    GooglePlayManager& Account(size_t who) {
        return *a.world(who).Find("GooglePlay")->GetComponent<GooglePlayManager>();
    }
    ItemManager& Items(size_t client, size_t owner) {
        return *a.Copy(client, owner).GetComponent<ItemManager>();
    }
    // The props of that spell in client i's world.
    std::vector<engine::GameObject*> Props(size_t i, std::string_view spell) {
        return ObjectsNamed(a.world(i), spell);
    }
    ArenaHarness a;
};

TEST_F(SpellProps, EachEquippedSpellGetsOnePropInTheSlotOfItsFirstPlace) {
    // A blank and a repeat sit in the list on purpose. The slot is the index in this list with
    // blanks counted, so BeamPoint takes slot 2 and FlameThrough slot 4, while the second Faster
    // at index 3 adds nothing.
    Account(kAnn).equipItems = {"Faster", "", "BeamPoint", "Faster", "FlameThrough"};
    a.Run(0.3);

    EXPECT_EQ(Items(kAnn, kAnn).items, (Strings{"Faster", "BeamPoint", "FlameThrough"}));
    EXPECT_TRUE(Items(kBo, kAnn).items.empty()) << "another client's copy makes no props";
    EXPECT_TRUE(Items(kAnn, kBo).items.empty()) << "Bo's account equips nothing";
    const struct {
        const char* spell;
        int slot;
    } made[] = {{"Faster", 0}, {"BeamPoint", 2}, {"FlameThrough", 4}};
    for (size_t i = 0; i < 2; ++i)
        for (const auto& m : made)
            EXPECT_EQ(Props(i, m.spell).size(), 1u) << m.spell << " on client " << i;
    for (const auto& m : made) {
        SCOPED_TRACE(m.spell);
        engine::GameObject& prop = *Props(kAnn, m.spell).at(0);
        const ItemManager& items = Items(kAnn, kAnn);
        EXPECT_EQ(prop.transform().parent(), &items.ExternalSpell->transform());
        ExpectNear(prop.transform().localPosition(),
                   items.locationsitems[size_t(m.slot)]->transform().localPosition(), "the slot's place");
    }
    for (size_t i = 0; i < 2; ++i)
        EXPECT_TRUE(Props(i, "BlackHole").empty()) << "a spell not equipped has no prop, client " << i;
}

TEST_F(SpellProps, ASpellEquippedDuringTheMatchGetsItsPropAndAnUnequippedOneKeepsIt) {
    Account(kAnn).equipItems = {"Faster"};
    a.Run(0.2);
    Account(kAnn).equipItems = {"IamBetter", "BlackHole"}; // Faster unequipped, two new ones
    // One frame is enough for the owner's `items`; the props on Bo's client are checked only after
    // more time, since they come over the network.
    a.Step();
    // The list only grows: Faster keeps its place at the front though the account no longer equips
    // it.
    EXPECT_EQ(Items(kAnn, kAnn).items, (Strings{"Faster", "IamBetter", "BlackHole"}));
    EXPECT_EQ(Props(kAnn, "Faster").size(), 1u);
    a.Run(0.2);
    EXPECT_EQ(Props(kAnn, "IamBetter").size(), 1u);
    EXPECT_EQ(Props(kBo, "BlackHole").size(), 1u);
}

TEST_F(SpellProps, AnEquippedPlaceWithoutASlotGetsNoProp) {
    // With n slots the valid indexes are 0 to n - 1. The n blanks put HealingBall at index n,
    // where it must be skipped for `items` too.
    Strings equipped(Items(kAnn, kAnn).locationsitems.size(), "");
    equipped.push_back("HealingBall"); // one place past the last slot
    Account(kAnn).equipItems = equipped;
    a.Run(0.2);
    EXPECT_TRUE(Items(kAnn, kAnn).items.empty());
    EXPECT_TRUE(Props(kAnn, "HealingBall").empty());
}

} // namespace
} // namespace game::testing
