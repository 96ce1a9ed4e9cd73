// From the menu to the arena on the in-process hub: the spells a player buys and equips in the menu's book
// become spell props of that player's avatar on every client (and the spells its voice may cast), and the
// skin style bought in the menu dresses the avatar's character on every client.

#include "MenusTestSupport.h"

#include "game/account/SecScript.h"
#include "game/account/itempay.h"
#include "game/avatar/PlayerManager.h"
#include "game/avatar/PlayerMovement.h"
#include "game/content/AvatarBook.h"
#include "game/content/GameContent.h"
#include "game/spells/ItemManager.h"
#include "tests/avatar/ArenaHarness.h"
#include "tests/avatar/ArenaSteps.h"

namespace game::test {
namespace {

using game::testing::ArenaHarness;

constexpr size_t kAnn = 0, kBo = 1;
constexpr int kSwitchSlot = 1, kBoughtStyle = 2;

class MenuToArena : public ::testing::Test {
protected:
    // Ann starts in the menu, signed in (her saves go to the recording server), with money to spend.
    void SetUp() override {
        stub.Answer("/save-game", {200, "{}"});
        engine::World& world = a.h.AddClient("Ann");
        GameSettings::Of(world).backendBaseUrl = stub.Url();
        world.prefs.SetString(PrefKeys::LogIn, PrefKeys::SignedIn);
        world.prefs.SetString(PrefKeys::Nick, "Ann");
        a.net(kAnn).automaticallySyncScene = true;
        a.net(kAnn).SetNickname("Ann");
        world.LoadScene(Scenes::Menu);
        ASSERT_TRUE(a.h.RunUntil([&] { return world.Find("Multiplayer") != nullptr; }));
        lobby = world.Find("Multiplayer")->GetComponent<Multiplayer>();
        account = lobby->gogpla;
        account->coins = 5000;
        account->points = 5000;
    }
    engine::World& Ann() { return a.world(kAnn); }
    BuySpell& Entry(std::string_view spell) {
        if (!lobby->SpellSection->activeInHierarchy())
            lobby->OpenSpells();
        for (engine::Transform* child : lobby->SpellSection->transform().GetChild(0)->children())
            if (BuySpell* entry = child->gameObject().GetComponent<BuySpell>();
                entry && entry->spellname == spell)
                return *entry;
        throw std::runtime_error("no shop entry");
    }
    EquipSpell& Card(std::string_view spell) {
        for (EquipSpell* card : Ann().FindObjectsOfType<EquipSpell>())
            if (card->SpellName == spell)
                return *card;
        throw std::runtime_error("no card");
    }
    // Ann's room: she makes it, the menu takes her to the arena, Bo follows. On a touch device (`mobile`)
    // her avatar takes the account's skins at its start-up.
    void ToTheArena(bool mobile = false) {
        ASSERT_TRUE(a.h.RunUntil([&] { return a.net(kAnn).inLobby(); }))
            << "the menu did not reach the lobby";
        a.net(kAnn).CreateRoom(game::testing::kRoom, {.maxPlayers = 6});
        ASSERT_TRUE(a.h.RunUntil([&] { return a.Owned(kAnn) != nullptr; })) << "Ann has no avatar";
        a.Owned(kAnn)->playerm->isMobile = mobile;
        a.Join("Bo");
        a.Settle();
    }
    std::vector<engine::GameObject*> Props(size_t i, std::string_view spell) {
        return game::testing::ObjectsNamed(a.world(i), spell);
    }

    StubServer stub;
    ArenaHarness a;
    engine::Ref<Multiplayer> lobby;
    engine::Ref<GooglePlayManager> account;
};

TEST_F(MenuToArena, SpellsEquippedInTheBookBecomeTheAvatarsPropsOnEveryClient) {
    const std::vector<std::string> equipped = {std::string(SpellIds::BeamPoint),
                                               std::string(SpellIds::Faster)};
    for (const std::string& id : equipped)
        ASSERT_TRUE(Entry(id).btn->Click());
    ASSERT_TRUE(Entry(SpellIds::BlackHole).btn->Click()); // bought, left unequipped
    lobby->OpenBook();
    a.Step();
    for (const std::string& id : equipped)
        Card(id).EquipSpellV();
    ASSERT_EQ(account->equipItems, equipped);

    ToTheArena();
    a.Run(0.3);
    ASSERT_TRUE(account) << "the account object survives the move to the arena";
    const ItemManager& items = *a.Owned(kAnn)->GetComponent<ItemManager>();
    EXPECT_EQ(items.items, equipped);
    EXPECT_TRUE(items.Holds(SpellIds::Faster));
    EXPECT_FALSE(items.Holds(SpellIds::BlackHole));
    for (size_t i : {kAnn, kBo}) {
        SCOPED_TRACE(i);
        for (const std::string& id : equipped)
            EXPECT_EQ(Props(i, id).size(), 1u) << id;
        EXPECT_TRUE(Props(i, SpellIds::BlackHole).empty());
    }
}

TEST_F(MenuToArena, AStyleBoughtInTheMenuDressesTheAvatarOnEveryClient) {
    lobby->OpenSkins(kSwitchSlot);
    a.Step();
    lobby->skinssections[kSwitchSlot]->GetComponent<SecScript>()->ChooseSk(kBoughtStyle);
    engine::Transform& tags = *lobby->skinssections[kSwitchSlot]->transform().Find("PriceTags");
    tags.Find("Tag " + StyleItemName(kSwitchSlot, kBoughtStyle))
        ->gameObject()
        .GetComponent<itempay>()
        ->choosestylewithpaid();
    ASSERT_EQ(account->skins, (std::vector<int32_t>{0, kBoughtStyle, 0}));
    // The menu's own model of the slot shows it.
    EXPECT_TRUE(
        lobby->Skins[kSwitchSlot]->transform().GetChild(kBoughtStyle)->gameObject().activeInHierarchy());

    ToTheArena(/*mobile=*/true);
    PlayerManager& ann = *a.Owned(kAnn);
    ann.ChooseCharacter(std::string(Characters::Switch));
    a.Run(0.3);
    for (size_t i : {kAnn, kBo}) {
        SCOPED_TRACE(i);
        PlayerManager& copy = a.Copy(i, kAnn);
        EXPECT_EQ(copy.skinindexnetw, kBoughtStyle);
        for (size_t s = 0; s < copy.SwitchSkins.size(); ++s)
            EXPECT_EQ(copy.SwitchSkins[s]->activeInHierarchy(), int(s) == kBoughtStyle) << "skin " << s;
    }
}

TEST_F(MenuToArena, TheLocalAvatarsBookBecomesTheBookWhereEveryCardGathers) {
    ASSERT_TRUE(Entry(SpellIds::FlameBall).btn->Click());
    ASSERT_TRUE(Entry(SpellIds::HealingBall).btn->Click());
    lobby->OpenBook();
    a.Step();
    Card(SpellIds::HealingBall).EquipSpellV();
    ToTheArena();
    EXPECT_FALSE(BookScript::Instance(Ann())) << "the menu's book went with the menu";

    // Each avatar copy on Ann's client gets its book, Bo's copy first: only her own avatar's registers.
    auto addBook = [&](PlayerManager& avatar) -> BookScript& {
        engine::World::BuildScope scope(Ann());
        engine::GameObject& prop = Ann().CreateObject("BookOf" + avatar.Nickname, &avatar.transform());
        return AddAvatarBook(Ann(), prop, avatar);
    };
    BookScript& bos = addBook(a.Copy(kAnn, kBo));
    EXPECT_FALSE(BookScript::Instance(Ann()));
    BookScript& own = addBook(*a.Owned(kAnn));
    EXPECT_EQ(BookScript::Instance(Ann()).Get(), &own);
    EXPECT_EQ(own.gop.Get(), account.Get());
    a.Step();

    // Her book made cards for her two spells, and so did Bo's copy's book (it reads the same account), yet
    // every card sorts itself into her book's sections.
    EXPECT_EQ(own.itemsnon, (std::vector<std::string>{"FlameBall", "HealingBall"}));
    EXPECT_EQ(bos.itemsnon, own.itemsnon);
    int inOwned = 0, inEquipped = 0;
    for (EquipSpell* card : Ann().FindObjectsOfType<EquipSpell>()) {
        inOwned += card->transform().parent() == &own.OwnedItem->transform();
        inEquipped += card->transform().parent() == &own.EquipItem->transform();
    }
    EXPECT_EQ(inEquipped, 1);
    EXPECT_EQ(inOwned, 1); // Bo's copy's cards woke before a book was registered: they stay where made
    EXPECT_EQ(own.equiptext->text, "EQUIPED ITEMS 1/5");
}

TEST_F(MenuToArena, AnAvatarBookOfAPlayerWhoOwnsNoSpellPutsItselfAway) {
    ToTheArena();
    PlayerManager& avatar = *a.Owned(kAnn);
    engine::GameObject* prop = nullptr;
    BookScript* book = nullptr;
    {
        engine::World::BuildScope scope(Ann());
        prop = &Ann().CreateObject("Book", &avatar.transform());
        book = &AddAvatarBook(Ann(), *prop, avatar);
    }
    EXPECT_FALSE(prop->activeSelf());
    EXPECT_EQ(BookScript::Instance(Ann()).Get(), book); // registered before it put itself away
    EXPECT_TRUE(Ann().FindObjectsOfType<EquipSpell>().empty());
}

} // namespace
} // namespace game::test
