// The sign-in gate and every wallet and inventory operation of the account object, with the save that
// follows each change (counted on a recording server).

#include "AccountTestSupport.h"

#include <limits>

namespace game::test {
namespace {

using nlohmann::json;

class AccountWallet : public ::testing::Test {
protected:
    AccountWallet() { stub.Answer("/save-game", {200, "{}"}); }

    json LastSave() const {
        json last;
        for (const StubServer::Request& r : stub.Requests())
            if (r.path == "/save-game")
                last = json::parse(r.body, nullptr, false);
        return last;
    }

    StubServer stub;
};

using Operation = std::function<void(GooglePlayManager&)>;

struct GateCase {
    const char* what;
    Operation operation;
};

const std::vector<GateCase> kGatedOperations = {
    {"AddCoins", [](GooglePlayManager& a) { a.AddCoins(50); }},
    {"RemoveCoins", [](GooglePlayManager& a) { a.RemoveCoins(5); }},
    {"AddPoints", [](GooglePlayManager& a) { a.AddPoints(100); }},
    {"RemovePoints", [](GooglePlayManager& a) { a.RemovePoints(1); }},
    {"AddItem", [](GooglePlayManager& a) { a.AddItem("Spell%BlackHole"); }},
    {"EquipItem", [](GooglePlayManager& a) { a.EquipItem("Faster"); }},
    {"NotEquipItem", [](GooglePlayManager& a) { a.NotEquipItem("BeamPoint"); }},
};

TEST_F(AccountWallet, ClosedGateChangesNothingAndPostsNothingButADirectSaveStillPosts) {
    // "LogIn" absent, empty, or anything but exactly "C".
    const std::vector<std::optional<std::string>> closedGates = {std::nullopt, "", "c", "C ", "CC"};
    for (const auto& gate : closedGates) {
        Menu menu(stub.Url());
        if (gate)
            menu.world->prefs.SetString(PrefKeys::LogIn, *gate);
        GooglePlayManager& account = *menu.account;
        account.equipItems = {"BeamPoint"};
        ASSERT_FALSE(account.SignInGateOpen());
        for (const GateCase& c : kGatedOperations) {
            c.operation(account);
            EXPECT_FALSE(SaveQueue::Of(*menu.world).saving())
                << c.what << " with LogIn " << gate.value_or("absent");
        }
        EXPECT_EQ(account.coins, 0);
        EXPECT_EQ(account.points, 0);
        EXPECT_TRUE(account.ownedItems.empty());
        EXPECT_EQ(account.equipItems, std::vector<std::string>{"BeamPoint"});

        const size_t before = stub.Count("/save-game");
        account.SaveGame(); // a guest's skin choice saves directly
        ASSERT_TRUE(menu.SettleSaves());
        EXPECT_EQ(stub.Count("/save-game"), before + 1);
        const json body = LastSave();
        EXPECT_EQ(body["idPlayer"], 0);
        EXPECT_EQ(body["coins"], 0);
        EXPECT_EQ(body["skins"], json({0, 0, 0}));
    }
}

struct OpenCase {
    const char* what;
    Operation operation;
    bool saves;
    int coins, points;
    std::vector<std::string> owned, equipped;
};

TEST_F(AccountWallet, OpenGateAppliesEachChangeAndSavesTheWholeRecordOnce) {
    // Every case starts from 10 coins, 40 points, one owned spell and two equipped (one twice).
    const std::vector<std::string> owned = {"Spell%BlackHole"};
    const std::vector<std::string> equipped = {"BlackHole", "Faster", "BlackHole"};
    const std::vector<OpenCase> cases = {
        {"AddCoins", [](GooglePlayManager& a) { a.AddCoins(50); }, true, 60, 40, owned, equipped},
        {"RemoveCoins sets no floor", [](GooglePlayManager& a) { a.RemoveCoins(30); }, true, -20, 40, owned,
         equipped},
        {"AddPoints", [](GooglePlayManager& a) { a.AddPoints(100); }, true, 10, 140, owned, equipped},
        {"RemovePoints", [](GooglePlayManager& a) { a.RemovePoints(15); }, true, 10, 25, owned, equipped},
        {"AddItem new",
         [](GooglePlayManager& a) { a.AddItem("Spell%Faster"); },
         true,
         10,
         40,
         {"Spell%BlackHole", "Spell%Faster"},
         equipped},
        {"AddItem owned", [](GooglePlayManager& a) { a.AddItem("Spell%BlackHole"); }, false, 10, 40, owned,
         equipped},
        {"AddItem compares case",
         [](GooglePlayManager& a) { a.AddItem("spell%blackhole"); },
         true,
         10,
         40,
         {"Spell%BlackHole", "spell%blackhole"},
         equipped},
        {"EquipItem new",
         [](GooglePlayManager& a) { a.EquipItem("IamBetter"); },
         true,
         10,
         40,
         owned,
         {"BlackHole", "Faster", "BlackHole", "IamBetter"}},
        {"EquipItem equipped", [](GooglePlayManager& a) { a.EquipItem("Faster"); }, false, 10, 40, owned,
         equipped},
        {"NotEquipItem removes the first",
         [](GooglePlayManager& a) { a.NotEquipItem("BlackHole"); },
         true,
         10,
         40,
         owned,
         {"Faster", "BlackHole"}},
        {"NotEquipItem not equipped", [](GooglePlayManager& a) { a.NotEquipItem("FlameBall"); }, false, 10,
         40, owned, equipped},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        Menu menu(stub.Url());
        menu.SignIn();
        GooglePlayManager& account = *menu.account;
        account.idPlayer = 7;
        account.coins = 10;
        account.points = 40;
        account.ownedItems = owned;
        account.equipItems = equipped;

        const size_t before = stub.Count("/save-game");
        c.operation(account);
        EXPECT_EQ(SaveQueue::Of(*menu.world).saving(), c.saves);
        ASSERT_TRUE(menu.SettleSaves());
        EXPECT_EQ(account.coins, c.coins);
        EXPECT_EQ(account.points, c.points);
        EXPECT_EQ(account.ownedItems, c.owned);
        EXPECT_EQ(account.equipItems, c.equipped);
        ASSERT_EQ(stub.Count("/save-game"), before + (c.saves ? 1 : 0));
        if (!c.saves)
            continue;
        const json body = LastSave();
        EXPECT_EQ(body["idPlayer"], 7);
        EXPECT_EQ(body["coins"], c.coins);
        EXPECT_EQ(body["points"], c.points);
        EXPECT_EQ(body["ownedItems"], json(c.owned));
        EXPECT_EQ(body["equipItems"], json(c.equipped));
        EXPECT_EQ(body["skins"], json({0, 0, 0}));
    }
}

// Amounts come from replies and room messages, so a sum may leave the int range: it stops at the limit.
TEST_F(AccountWallet, CoinsAndPointsStopAtTheIntLimits) {
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    constexpr int kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* what;
        Operation operation;
        int coins, points; // before
        int coinsAfter, pointsAfter;
    };
    const std::vector<Case> cases = {
        {"AddCoins past the top", [](GooglePlayManager& a) { a.AddCoins(kMax); }, 10, 0, kMax, 0},
        {"AddCoins to the top exactly", [](GooglePlayManager& a) { a.AddCoins(kMax - 10); }, 10, 0, kMax, 0},
        {"AddCoins of the lowest int", [](GooglePlayManager& a) { a.AddCoins(kMin); }, -1, 0, kMin, 0},
        {"RemoveCoins past the bottom", [](GooglePlayManager& a) { a.RemoveCoins(kMax); }, -10, 0, kMin, 0},
        {"RemoveCoins of the lowest int", [](GooglePlayManager& a) { a.RemoveCoins(kMin); }, 0, 0, kMax, 0},
        {"AddPoints past the top", [](GooglePlayManager& a) { a.AddPoints(kMax); }, 0, kMax, 0, kMax},
        {"AddPoints of the lowest int", [](GooglePlayManager& a) { a.AddPoints(kMin); }, 0, -5, 0, kMin},
        {"RemovePoints past the bottom", [](GooglePlayManager& a) { a.RemovePoints(kMax); }, 0, -2, 0, kMin},
        {"RemovePoints of the lowest int", [](GooglePlayManager& a) { a.RemovePoints(kMin); }, 0, 1, 0, kMax},
        {"RemoveCoins within range", [](GooglePlayManager& a) { a.RemoveCoins(kMax); }, kMax, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Menu menu(stub.Url());
        menu.SignIn();
        GooglePlayManager& account = *menu.account;
        account.coins = c.coins;
        account.points = c.points;
        c.operation(account);
        EXPECT_EQ(account.coins, c.coinsAfter);
        EXPECT_EQ(account.points, c.pointsAfter);
        ASSERT_TRUE(menu.SettleSaves());
        const json body = LastSave();
        EXPECT_EQ(body["coins"], c.coinsAfter);
        EXPECT_EQ(body["points"], c.pointsAfter);
    }
}

TEST_F(AccountWallet, ASaveCarriesTheRecordAsItStoodAtTheCall) {
    Menu menu(stub.Url());
    menu.SignIn();
    GooglePlayManager& account = *menu.account;
    account.AddCoins(5);
    account.coins = 999; // after the save was started: it must not reach that save
    account.skins[1] = 4;
    ASSERT_TRUE(menu.SettleSaves());
    const json body = LastSave();
    EXPECT_EQ(body["coins"], 5);
    EXPECT_EQ(body["skins"], json({0, 0, 0}));
    // The ten members travel in record order.
    const std::string sent = stub.Requests().back().body;
    size_t at = 0;
    for (const char* key : {"idPlayer", "Username", "EmailPlayer", "Role", "PasswordPlayer", "coins",
                            "points", "ownedItems", "equipItems", "skins"}) {
        const size_t found = sent.find(std::string("\"") + key + "\":", at);
        ASSERT_NE(found, std::string::npos) << key << " missing or out of order in " << sent;
        at = found;
    }
}

} // namespace
} // namespace game::test
