// The room registry paths of the backend: /join, /to_open_false, /remove_room, /increase_player,
// /decrement_player.

#include "ServiceTestSupport.h"

#include "services/backend/RoomRegistry.h"

#include <set>

namespace services::test {
namespace {

using nlohmann::ordered_json;

// The game writes the /join body with no blank and the other registry bodies with one blank after the colon.
std::string JoinBody(const std::string& name) {
    return "{\"name\":\"" + name + "\"}";
}
std::string RoomBody(const std::string& name) {
    return "{\"name\": \"" + name + "\"}";
}

class ServicesBackendRegistry : public BackendFixture {
protected:
    HttpReply Join(const std::string& lastRoom = "") { return Post("/join", JoinBody(lastRoom)); }
    HttpReply Call(const std::string& path, const std::string& room) { return Post(path, RoomBody(room)); }
};

TEST_F(ServicesBackendRegistry, JoinCreatesARoomAndThenHandsItOut) {
    const HttpReply created = Join();
    ASSERT_EQ(created.status, 200) << created.text;
    ASSERT_TRUE(created.json.is_object());
    EXPECT_EQ(created.json.begin().key(), "room");
    EXPECT_EQ(created.json["status"], "Created");
    const ordered_json& room = created.json["room"];
    std::vector<std::string> keys;
    for (auto it = room.begin(); it != room.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "playerCount", "maxPlayers", "isOpen"}));
    const std::string name = room["name"];
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(room["playerCount"], 0);
    EXPECT_EQ(room["maxPlayers"], 6);
    EXPECT_EQ(room["isOpen"], true);

    // The name in the body is the player's last room; it does not steer the match.
    const HttpReply joined = Join("room-of-last-game");
    ASSERT_EQ(joined.status, 200) << joined.text;
    EXPECT_EQ(joined.json["status"], "Joined");
    EXPECT_EQ(joined.json["room"]["name"], name);
    // The other body form is read the same way.
    const HttpReply blank = Post("/join", RoomBody("x"));
    EXPECT_EQ(blank.json["status"], "Joined");
    EXPECT_EQ(blank.json["room"]["name"], name);
}

TEST_F(ServicesBackendRegistry, JoinPassesOverFullAndClosedRooms) {
    const std::string first = Join().json["room"]["name"];
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(Call("/increase_player", first).status, 200);
    EXPECT_EQ(Join().json["room"]["name"], first); // five players: still room for one

    const HttpReply sixth = Call("/increase_player", first);
    EXPECT_EQ(sixth.json["status"], "Increased");
    EXPECT_EQ(sixth.json["room"]["playerCount"], 6);
    const HttpReply next = Join();
    EXPECT_EQ(next.json["status"], "Created");
    const std::string second = next.json["room"]["name"];
    EXPECT_NE(second, first);

    // A place frees up in the older room: it is handed out first again.
    EXPECT_EQ(Call("/decrement_player", first).json["room"]["playerCount"], 5);
    EXPECT_EQ(Join().json["room"]["name"], first);

    // A started match closes its room to matching.
    const HttpReply closed = Call("/to_open_false", first);
    ASSERT_EQ(closed.status, 200) << closed.text;
    EXPECT_EQ(closed.json["status"], "Closed");
    EXPECT_EQ(closed.json["room"]["isOpen"], false);
    const HttpReply afterClose = Join();
    EXPECT_EQ(afterClose.json["status"], "Joined");
    EXPECT_EQ(afterClose.json["room"]["name"], second);
}

TEST_F(ServicesBackendRegistry, RemovedRoomsAreForgottenAndUnknownRoomsRefused) {
    const std::string name = Join().json["room"]["name"];
    const HttpReply removed = Call("/remove_room", name);
    ASSERT_EQ(removed.status, 200) << removed.text;
    EXPECT_EQ(removed.json["status"], "Removed");
    EXPECT_EQ(removed.json["room"]["name"], name);
    EXPECT_FALSE(server->Rooms().Find(name).has_value());

    for (const char* path : {"/to_open_false", "/remove_room", "/increase_player", "/decrement_player"}) {
        const HttpReply reply = Call(path, name);
        EXPECT_EQ(reply.status, 404) << path;
        EXPECT_EQ(reply.Error(), "Room not found") << path << ": " << reply.text;
    }
    const HttpReply fresh = Join();
    EXPECT_EQ(fresh.json["status"], "Created");
    EXPECT_NE(fresh.json["room"]["name"], name);
}

TEST_F(ServicesBackendRegistry, CountsNeverGoBelowZero) {
    const std::string name = Join().json["room"]["name"];
    const HttpReply reply = Call("/decrement_player", name);
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json["status"], "Decremented");
    EXPECT_EQ(reply.json["room"]["playerCount"], 0);
    EXPECT_EQ(Call("/increase_player", name).json["room"]["playerCount"], 1);
}

TEST_F(ServicesBackendRegistry, FreshNamesAreUniqueAndNeverLookLikeAPrivateRoomCode) {
    std::set<std::string> names;
    for (int i = 0; i < 40; ++i) {
        const HttpReply created = Join();
        ASSERT_EQ(created.json["status"], "Created");
        const std::string name = created.json["room"]["name"];
        EXPECT_NE(name.size(), 6u) << name; // private room codes are 6 characters long
        names.insert(name);
        ASSERT_EQ(Call("/to_open_false", name).status, 200);
    }
    EXPECT_EQ(names.size(), 40u);
}

} // namespace
} // namespace services::test
