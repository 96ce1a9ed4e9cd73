// The referee's per-frame routine and the match start: join slots, player-count notices, the pre-game
// countdown, the game start and the team split with its rosters.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Text.h"
#include "game/account/GooglePlayManager.h"
#include "game/avatar/PlayerManager.h"
#include "game/avatar/PlayerMovement.h"
#include "game/common/Names.h"
#include "game/referee/ArenaCheck.h"
#include "game/referee/RoundManager.h"

namespace game {

namespace {

using engine::RpcTarget;

// Seconds to which Update resets the countdown while a player is alone before the match.
constexpr float kLoneCountdown = 120;
constexpr int kFullRoom = 6;
// The wait from StartGame to the team split. With kFirstRoundDelay after it, the first round
// starts about five seconds after StartGame.
constexpr double kSplitDelay = 2;
constexpr float kFirstRoundDelay = 3;
constexpr float kRedSlotYaw = -180, kBlueSlotYaw = 0;
// Colours of the join slots only. They are separate from Teams::Red and Teams::Blue, which name
// the roles given by the split, so a colour must not be compared with a Role.
constexpr std::string_view kRed = "Red", kBlue = "Blue";

void Hide(const engine::Ref<engine::Text>& text) {
    if (text)
        text->gameObject().SetActive(false);
}

} // namespace

// ---------------------------------------------------------------- per frame

void RoundManager::Update() {
    engine::World& w = world();
    engine::NetClient& client = net();
    if (roomName_.empty())
        if (const engine::NetRoom* room = client.room())
            roomName_ = room->name;
    // A client that learned of the match only through a round start has not run StartGame, so the
    // running round marks the game as started here.
    if (isRoundActive && !gameEnded)
        gameStarted = true;
    // The avatars are looked through again when objects came or went, and once a second.
    const bool rescan = w.objectCount() != scannedObjects_ || timer + w.time.deltaTime >= checkInterval;
    // timer is advanced further down, so the test above adds this frame's time itself: at 0.99
    // with a frame of 0.02 and an interval of 1, this frame scans and then sets timer back to 0.
    if (rescan)
        ScanAvatars();
    // The split lists a player whose avatar is not here yet with an empty object. Repeating AddV
    // fills that place once the avatar appears.
    if (rescan && gameStarted && ph && ph->isMine())
        AddV();

    if (PlayerManager* own = OwnAvatar()) {
        myownerac = own->ph->ownerActorNumber();
        // The join waits for the own avatar, because it carries that avatar's actor number. It is
        // sent once, as each join the master accepts uses up a slot.
        if (!sended) {
            SendJoin(myownerac);
            sended = true;
        }
    }

    timer += w.time.deltaTime;
    if (timer >= checkInterval)
        timer = 0;

    // Outside a room the count is 0, so none of the steps for a lone player apply.
    const int players = client.room() ? client.room()->playerCount() : 0;
    if (client.isMasterClient()) {
        if (players >= readyness && !gameStarted && !gameEnded) {
            // StartGame sets gameStarted, which keeps this whole branch from being entered in the
            // next frame.
            if (startcountdown <= 0) {
                log().Info("started game countdown");
                StopRoutine("cont");
                StartGame();
            }
            // countb lets Update start the countdown once; after that cont starts itself again
            // each second.
            if (!countb) {
                log().Info("start countdown");
                StartRoutine("cont", &RoundManager::cont);
                countb = true;
            }
        }
    } else if (countb) {
        // A client that is no longer master stops its own ticks. The new master counts on from the
        // value that countdowning left with it.
        log().Info("stopped game countdown");
        StopRoutine("cont");
        countb = false;
    }

    if (!testmode) {
        if (isRoundActive && players == 1)
            for (engine::GameObject* object : w.FindGameObjectsWithTag(Tags::Player)) {
                // EndGameEd sets gameEnded, so the first avatar with a PlayerManager names the
                // winner and the loop stops.
                if (gameEnded)
                    break;
                if (const PlayerManager* avatar = object->GetComponent<PlayerManager>())
                    EndGameEd(avatar->Role);
            }
        if (!gameStarted && players == 1) {
            // The count is held at its full length while the player waits alone. Once a tick was
            // sent from here (countdowned) or shown here (countdor), it is left as it stands.
            if (!countdowned && !countdor)
                startcountdown = kLoneCountdown;
            if (PlayerManager* own = OwnAvatar())
                Hide(own->coundownui);
        }
    }

    if (players >= readyness)
        if (PlayerManager* own = OwnAvatar())
            Hide(own->waitingPlayers);

    // One notice for each player gained, all with the new total: a rise from 2 to 4 sends "4"
    // twice. A falling count sends nothing and only lowers lastPlayerCount.
    for (int32_t rise = lastPlayerCount; rise < players; ++rise)
        Send("RPC_PlayerJoinedNotification", RpcTarget::All, std::to_string(players));
    lastPlayerCount = players;

    // This only logs. The start for a full room is made in RPC_PlayerJoinedNotification.
    if (client.isMasterClient() && !gameStarted && players == kFullRoom)
        log().Info("🚀 Player count reached 6, starting game.");
}

void RoundManager::ScanAvatars() {
    engine::World& w = world();
    scannedObjects_ = w.objectCount();
    // Cleared before the search, so an avatar that is gone or no longer owned here is not kept.
    ownAvatar_ = {};
    for (engine::GameObject* object : w.FindGameObjectsWithTag(Tags::Player)) {
        PlayerManager* avatar = object->GetComponent<PlayerManager>();
        if (!avatar)
            continue;
        // Each avatar checks for itself whether it stands in the arena.
        if (!object->GetComponent<ArenaCheck>())
            object->AddComponent<ArenaCheck>().Player = *object;
        // Only an avatar with a view is recorded, which is why users of the own avatar read its ph
        // without testing it.
        if (avatar->ph && avatar->ph->isMine())
            ownAvatar_ = *avatar;
    }
    scannedObjects_ = w.objectCount(); // the checks added are components, not objects
}

// ---------------------------------------------------------------- join slots

void RoundManager::SendJoin(int32_t actorNumber) {
    // Sent to everyone, so the sender need not know who is master; the other clients drop it in
    // ReceivedJoin.
    Send("ReceivedJoin", RpcTarget::All, actorNumber);
    log().Info("Sended Join");
}

// Each player announces itself: a claim for another player's slot is a forgery.
void RoundManager::ReceivedJoin(const engine::RpcInfo& info, int32_t actorNumber) {
    if (!net().isMasterClient())
        return;
    if (actorNumber != info.sender) {
        log().Warning("Ignored \"ReceivedJoin\" for actor " + std::to_string(actorNumber) +
                      " sent by actor " + std::to_string(info.sender));
        return;
    }
    SpawnAssignPlayer(actorNumber);
}

void RoundManager::SpawnAssignPlayer(int32_t actorNumber) {
    if (!net().isMasterClient())
        return;
    // The colours alternate, and red comes first because assign starts empty.
    const bool blue = assign == kRed;
    const std::string colour(blue ? kBlue : kRed);
    // The counts go out before the increment, because the count so far is the zero-based index of
    // the free slot. The first three joins get red 0, blue 0 and red 1. Incrementing first would
    // skip slot 0 of both colours.
    Send("ReceiveAssign", RpcTarget::All, actorNumber, colour, redassign, blueassign);
    ++(blue ? blueassign : redassign);
    assign = colour;
    log().Info("🎯 Roles assigned: " + std::to_string(redassign) + " Team Red, " + std::to_string(blueassign) +
               " Team Blue.");
}

void RoundManager::ReceiveAssign(const engine::RpcInfo& info, int32_t actorNumber, std::string colour,
                                 int32_t red, int32_t blue) {
    if (!FromMaster(info, "ReceiveAssign"))
        return;
    PlayerManager* own = OwnAvatar();
    // Everyone receives the message, but only the player it names moves. The counts at the end are
    // taken over by every client.
    if (own && own->ph->ownerActorNumber() == actorNumber) {
        const bool isRed = colour == kRed;
        const std::vector<engine::Ref<engine::Transform>>& points = isRed ? redSpawns : blueSpawns;
        const int32_t index = isRed ? red : blue;
        // An index outside the list or an empty point leaves the avatar where it is, with a
        // warning, and the counts are still taken over.
        if (index < 0 || size_t(index) >= points.size() || !points[size_t(index)]) {
            log().Warning("No join slot " + colour + " " + std::to_string(index) + " in the arena");
        } else {
            engine::CharacterController* controller = own->playerm ? own->playerm->controller.Get() : nullptr;
            if (controller)
                controller->SetEnabled(false);
            const engine::Vector3 at = points[size_t(index)]->position();
            const engine::Quaternion facing =
                engine::Quaternion::Euler(0, isRed ? kRedSlotYaw : kBlueSlotYaw, 0);
            own->transform().SetPositionAndRotation(at, facing);
            // Kept for the later rounds: RPC_OnRoundStart puts the avatar back at this place and
            // facing from round 2 on.
            own->RealSpawn = at;
            own->RealSpawnRot = facing;
            if (controller)
                controller->SetEnabled(true);
            log().Info("transformed");
        }
    }
    redassign = red;
    blueassign = blue;
    log().Info("ReceivedAssign");
}

// ---------------------------------------------------------------- player-count notices

void RoundManager::RPC_PlayerJoinedNotification(const engine::RpcInfo&, std::string text) {
    log().Info("📢 " + text);
    engine::NetClient& client = net();
    if (client.isMasterClient()) {
        StartRoutine("delofpl", &RoundManager::delofpl);
        // Several notices can arrive for one full room. The gameStarted test lets only the first
        // of them start the match.
        if (client.playerList().size() == size_t(kFullRoom) && readyness >= kFullRoom && !gameStarted)
            StartGame();
    }
    if (!world().FindObjectOfType<PlayerManager>())
        log().Warning("⚠️ PlayerManager not found!");
}

engine::Routine RoundManager::delofpl() {
    delay = true;
    co_await engine::Wait(1);
}

// ---------------------------------------------------------------- countdown

engine::Routine RoundManager::cont() {
    // Each run is a single tick that starts the next one under the same name, so
    // StopRoutine("cont") ends the chain. Returning here ends it too.
    if (!net().isMasterClient() || gameStarted)
        co_return;
    // Update sets countb after it starts this routine. If the first run begins inside that call,
    // it counts nothing and the first second is just a wait.
    if (countb) {
        countdowned = true;
        // From 3 the ticks send 2, 1 and 0, and Update then finds the count at 0 and starts the
        // game.
        startcountdown -= 1;
        Send("countdowning", RpcTarget::All, ph ? ph->ownerActorNumber() : 0, startcountdown);
    }
    co_await engine::Wait(1);
    StartRoutine("cont", &RoundManager::cont);
}

void RoundManager::countdowning(const engine::RpcInfo& info, int32_t actorNumber, float seconds) {
    if (!FromMaster(info, "countdowning"))
        return;
    // A count that is not a number would never compare as zero or less, so the countdown would not
    // end on a client that becomes master. It also could not be converted to a whole number below.
    if (!std::isfinite(seconds)) {
        log().Warning("Ignored \"countdowning\": the seconds are not a number");
        return;
    }
    // Every other client keeps the master's count, so a client that becomes master counts on from it.
    if (!net().isMasterClient() || (ph && actorNumber != ph->ownerActorNumber()))
        startcountdown = seconds;
    PlayerManager* own = OwnAvatar();
    if (!own)
        return;
    countdor = true;
    // The fraction is cut off, so 4.9 shows as 4.
    own->countdore = int32_t(seconds);
    if (own->coundownui)
        own->coundownui->text = std::to_string(own->countdore);
}

// ---------------------------------------------------------------- game start and team split

void RoundManager::StartGame() {
    gameStarted = true;
    engine::NetClient& client = net();
    // Closed and hidden at once, before the wait for the split, so that no new player joins while
    // the teams are drawn.
    client.SetRoomOpen(false);
    client.SetRoomVisible(false);
    if (!client.isMasterClient()) {
        log().Warning("Only the Master Client can start the game.");
        return;
    }
    const engine::Ref<GooglePlayManager>& account = GooglePlayManager::Instance(world());
    // A private room is not posted as closed. Without an account object the room is treated as
    // public.
    if (!(account && account->privateroom))
        StartRoutine("SendCloseRoom", &RoundManager::SendCloseRoom, RoomName());
    gamesStartedLeader = true;
    StartRoutine("AssignPlayers", &RoundManager::AssignPlayers);
}

engine::Routine RoundManager::AssignPlayers() {
    // The player list is read only after this wait, so the split works with whoever is in the room
    // then, not with those present at StartGame.
    co_await engine::Wait(kSplitDelay);
    AssignRolesToPlayers();
}

void RoundManager::AssignRolesToPlayers() {
    engine::NetClient& client = net();
    std::vector<engine::NetPlayer> players = client.playerList();
    client.SetRoomOpen(false);
    client.SetRoomVisible(false);
    const int n = int(players.size());
    engine::Random& random = world().random;
    // A Fisher-Yates shuffle: place i takes a random player from i onwards, so the places already
    // filled stay as they are.
    for (int i = 0; i < n; ++i)
        std::swap(players[size_t(i)], players[size_t(random.Int(i, n - 1))]);
    // With an odd number red gets the extra player: five players make three red and two blue, and
    // a single player is red.
    const int reds = (n + 1) / 2;
    // Sent one by one in the shuffled order, which becomes the order of the rosters on every
    // client.
    for (int i = 0; i < n; ++i)
        Send("RPC_SetPlayerRole", RpcTarget::All, players[size_t(i)].actorNumber,
             i < reds ? Teams::Red : Teams::Blue);
    log().Info("🎯 Roles assigned: " + std::to_string(reds) + " Team Red, " + std::to_string(n - reds) +
               " Team Blue.");
    log().Info("✅ Game started by Master Client.");
    if (client.isMasterClient()) {
        PlaceHealBox();
        // Stopped first so that only one heal box routine runs, even if the split is made again.
        StopRoutine("HealboxV");
        StartRoutine("HealboxV", &RoundManager::HealboxV);
    }
    // Needs no master test here, because StartRoundAfterDelay makes one itself after its wait.
    StartRoutine(StartRoundAfterDelay(kFirstRoundDelay));
}

void RoundManager::RPC_SetPlayerRole(const engine::RpcInfo& info, int32_t actorNumber, std::string team) {
    if (!FromMaster(info, "RPC_SetPlayerRole"))
        return;
    teamsSplitAt = world().time.time;
    // The rosters follow the master's split, in its order, on every client alike.
    const bool red = team == Teams::Red;
    if (red || team == Teams::Blue) {
        std::vector<int32_t>& roster = red ? playersredsynced : playersbluesynced;
        std::vector<engine::Ref<engine::GameObject>>& objects = red ? redTeam : blueTeam;
        // A repeated message for the same player must not list it twice, since the place on the
        // roster picks the respawn point.
        if (std::find(roster.begin(), roster.end(), actorNumber) == roster.end()) {
            roster.push_back(actorNumber);
            PlayerManager* avatar = GetPlayerByID(actorNumber);
            // An empty entry is added when the avatar is not here yet. The two lists must grow
            // together, because the same index means the same player in both.
            objects.push_back(avatar ? engine::Ref<engine::GameObject>(avatar->gameObject())
                                     : engine::Ref<engine::GameObject>());
        }
    }
    if (PlayerManager* avatar = GetPlayerByID(actorNumber))
        avatar->RPC_SetRole(team, actorNumber);
    else
        log().Warning("No PlayerManager found for actor " + std::to_string(actorNumber));
}

void RoundManager::AddV() {
    for (engine::GameObject* object : world().FindGameObjectsWithTag(Tags::Player)) {
        const PlayerManager* avatar = object->GetComponent<PlayerManager>();
        if (!avatar || !avatar->ph)
            continue;
        const bool red = avatar->Role == Teams::Red;
        // Avatars without a team role are left out until they get one.
        if (!red && avatar->Role != Teams::Blue)
            continue;
        std::vector<int32_t>& roster = red ? playersredsynced : playersbluesynced;
        std::vector<engine::Ref<engine::GameObject>>& objects = red ? redTeam : blueTeam;
        const int32_t actor = avatar->ph->ownerActorNumber();
        const auto at = std::find(roster.begin(), roster.end(), actor);
        // A player the split did not list goes to the end of both lists. One already listed keeps
        // its place, so the call can be repeated without changing the order.
        if (at == roster.end()) {
            roster.push_back(actor);
            objects.emplace_back(*object);
        } else if (const size_t index = size_t(at - roster.begin());
                   index < objects.size() && !objects[index]) {
            objects[index] = *object; // listed by the split before this client held the avatar
        }
    }
}

} // namespace game
