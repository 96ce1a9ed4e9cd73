// Rounds and results: the master starts and ends the rounds of a best-of-3 match, every client shows the
// round banners, titles and gates, and after the deciding round the final result with the podium, the
// winners' points, the frozen avatar and the result camera. A client left alone during a round ends the
// match by itself.
//
// Every client mirrors the master's round count and winners from the round ends (and the time each round
// ended), so whichever client is master decides the next round from the same record. A round end counts
// once: a second one for a round that is no longer running is dropped, and only the current master starts
// a round, whatever routine of an earlier role fires.

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/World.h"
#include "engine/media/Animator.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/Renderer.h"
#include "engine/media/SkinnedMeshRenderer.h"
#include "engine/media/TextMesh.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/CharacterController.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"
#include "game/avatar/PlayerManager.h"
#include "game/avatar/PlayerMovement.h"
#include "game/avatar/SpecialSpells.h"
#include "game/common/Names.h"
#include "game/referee/ArenaScript.h"
#include "game/referee/RoundManager.h"

namespace game {

namespace {

using engine::RpcTarget;

// Paid to a winner by the winner's own client, through AddPoint in ShowFinalResultan.
constexpr int32_t kWinPoints = 100;
// A lead of this many rounds to none decides the match before maxRounds is used up.
constexpr int32_t kDecidingWins = 2;
// Local heights of the gates. A round start tweens them up over kGateRaiseTime, and a round end
// puts them down with a tween of zero length.
constexpr float kGateRaised = 25, kGateLowered = 10.67f;
constexpr float kGateRaiseTime = 1.2f;
constexpr float kCounterEase = 0.5f;
constexpr float kPodiumYaw = 180;
constexpr double kRecoveryWait = 0.5;
constexpr engine::Vector3 kResultCameraAt = {1152.9f, 4.42f, -128.61f};

// An empty reference is skipped, so callers can pass parts that an avatar lacks without testing
// them first. The overload below does the same for a component and switches its whole object, not
// just the component.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object)
        object->SetActive(shown);
}

template <class C> void Show(const engine::Ref<C>& component, bool shown) {
    if (component)
        component->gameObject().SetActive(shown);
}

// Moves an avatar with its controller off around the move.
void PlaceAvatar(PlayerManager& avatar, engine::Vector3 at, engine::Quaternion facing) {
    // An avatar without a movement component or a controller is still moved. A controller that
    // exists is on after the call, even if it was off before it.
    engine::CharacterController* controller = avatar.playerm ? avatar.playerm->controller.Get() : nullptr;
    if (controller)
        controller->SetEnabled(false);
    avatar.transform().SetPositionAndRotation(at, facing);
    if (controller)
        controller->SetEnabled(true);
}

// Switches on the renderers of the children from..to of parent whose names hold the fragment.
void ShowBodyParts(const engine::Transform* parent, int from, int to, std::string_view fragment) {
    if (!parent)
        return;
    // Both ends count, and a parent with too few children just ends the loop: from 1 to 6 with
    // four children looks at children 1, 2 and 3.
    for (int i = from; i <= to && i < parent->childCount(); ++i) {
        engine::GameObject& part = parent->GetChild(i)->gameObject();
        if (part.name.find(fragment) == std::string::npos)
            continue;
        if (auto* renderer = part.GetComponent<engine::Renderer>())
            renderer->SetEnabled(true);
    }
}

} // namespace

// ---------------------------------------------------------------- round start

engine::Routine RoundManager::StartRoundAfterDelay(float seconds) {
    co_await engine::Wait(seconds);
    // Tested after the wait, because the round, the match and the master role can all change
    // during it. When the routines of two masters overlap, the later one finds isRoundActive set
    // by the first one's round start and returns here.
    if (isRoundActive || gameEnded || !net().isMasterClient())
        co_return;
    ResetArenaScores();
    if (PlayerManager* own = OwnAvatar()) {
        if (own->textcapture)
            own->textcapture->text.clear();
        engine::TweenService& tweens = world().Service<engine::TweenService>();
        // Takes back the enlargement that RPC_UpdateRoleControl gave the counter of the
        // controlling team, on this client's avatar.
        for (const engine::Ref<engine::Text>* counter : {&own->bluecounter, &own->redcounter})
            if (*counter)
                if (engine::Transform* parent = (*counter)->transform().parent())
                    tweens.Scale(*parent, 1.0f, kCounterEase);
    }
    StartNewRound();
}

void RoundManager::StartNewRound() {
    if (arena)
        arena->RoleControl.clear();
    if (!net().isMasterClient())
        return;
    const int32_t blue = countTeam(Teams::Blue), red = countTeam(Teams::Red);
    // Two wins to none end the match after two rounds. At 1-1, or at one win and a round won by
    // neither team, the third round is played. After it roundNumber is 4, which is above a
    // maxRounds of 3, so a 2-1 result ends through the last condition.
    if ((blue == kDecidingWins && red == 0) || (red == kDecidingWins && blue == 0) ||
        roundNumber > maxRounds) {
        log().Info("Finished");
        EndGame();
        return;
    }
    roundTimer = roundDuration;
    // Only the message is sent here. isRoundActive is set by RPC_OnRoundStart, on the master as on
    // the other clients, so all of them open the round through the same code.
    Send("RPC_OnRoundStart", RpcTarget::AllBuffered, roundNumber, roundDuration);
    log().Info("🏁 Round " + std::to_string(roundNumber) + " started.");
}

// Counts exact matches only. A round whose winner text names neither team stays in the record but
// adds to neither count.
int32_t RoundManager::countTeam(std::string_view team) const {
    return int32_t(std::count(roundWinners.begin(), roundWinners.end(), team));
}

void RoundManager::RPC_OnRoundStart(const engine::RpcInfo& info, int32_t roundNum, float duration) {
    if (!FromMaster(info, "RPC_OnRoundStart"))
        return;
    // A duration that is infinite or not a number would otherwise become roundTimer on this
    // client.
    if (!std::isfinite(duration)) {
        log().Warning("Ignored \"RPC_OnRoundStart\": the duration is not a number");
        return;
    }
    // A repeated start would send the avatar back to its spawn and show the round sign again in
    // the middle of the round. A start with a different number is let through even while a round
    // runs.
    if (isRoundActive && roundNum == roundNumber) {
        log().Warning("Ignored \"RPC_OnRoundStart\": round " + std::to_string(roundNum) +
                      " is already running");
        return;
    }
    PlayerManager* own = OwnAvatar();
    engine::TweenService& tweens = world().Service<engine::TweenService>();
    // A client without an avatar skips this block but still takes over the round's number, time
    // and running state below, so it mirrors the match all the same.
    if (own) {
        Show(own->coundownui, false);
        world().time.timeScale = 1;
        if (arena)
            arena->WhiteZone();
        Show(own->lockg, false);
        Show(own->btns, true);
        if (own->playerm)
            own->playerm->SetEnabled(true);
        if (own->RoundT)
            own->RoundT->text = "Round " + std::to_string(roundNum);
        own->ShowRound(roundNum);
        own->StartRoutine("RoundSign", &PlayerManager::RoundSign);
    }
    for (const engine::Ref<engine::GameObject>& gate : gates)
        if (gate)
            tweens.LocalMoveY(gate->transform(), kGateRaised, kGateRaiseTime);
    roundTimer = duration;
    isRoundActive = true;
    roundNumber = roundNum;
    // In round 1 the avatar stays where it stands. From round 2 on it returns to RealSpawn, which
    // ReceiveAssign sets when it gives the join slot.
    if (own && roundNum != 1)
        PlaceAvatar(*own, own->RealSpawn, own->RealSpawnRot);
    log().Info("🎮 Round " + std::to_string(roundNum) + " started. Duration: " + std::to_string(duration) +
               " seconds.");
}

// ---------------------------------------------------------------- round end

void RoundManager::EndRound(std::string winners) {
    // Once the end of a round has been handled here, a further call for it sends nothing and
    // starts no second pause.
    if (!isRoundActive || !net().isMasterClient())
        return;
    if (arena) {
        arena->blcounter = 0;
        arena->rdcounter = 0;
    }
    // Kept for the log line, since RPC_OnRoundEnd moves roundNumber on to the next round.
    const int32_t ended = roundNumber;
    Send("RPC_OnRoundEnd", RpcTarget::AllBuffered, winners);
    log().Info("🛑 Round " + std::to_string(ended) + " ended. Winner: " + winners);
    // The pause also follows the last round: the routine calls StartNewRound, and that decides
    // between another round and EndGame.
    StartRoutine(StartRoundAfterDelay(float(roundEndDelay)));
}

void RoundManager::RPC_OnRoundEnd(const engine::RpcInfo& info, std::string winners) {
    if (!FromMaster(info, "RPC_OnRoundEnd"))
        return;
    // Keeps one winner entry and one step of roundNumber for each round. If the end of round 1
    // counted twice, its winner would have two entries and StartNewRound would take that for a 2-0
    // lead.
    if (!isRoundActive) {
        log().Warning("Ignored \"RPC_OnRoundEnd\": no round is running");
        return;
    }
    isRoundActive = false;
    roundWinners.push_back(winners);
    ++roundNumber;
    roundEndedAt = world().time.time;
    // Every client sends its own pair of zero scores here. SendScoreArena applies a client's own
    // copy and the master's, and drops those of the others.
    ResetArenaScores();
    if (arena)
        arena->ResetRound();
    if (PlayerManager* own = OwnAvatar()) {
        // Winners that differ from the avatar's Role mean a defeat, so a text that names neither
        // team shows a defeat to both.
        if (own->Role != winners)
            own->Defeat();
        else
            own->Victory();
        own->ChooseCircle(winners);
    }
    engine::TweenService& tweens = world().Service<engine::TweenService>();
    for (const engine::Ref<engine::GameObject>& gate : gates)
        if (gate)
            tweens.LocalMoveY(gate->transform(), kGateLowered, 0);
    log().Info("⏹ Round ended. Winners: " + winners);
}

// ---------------------------------------------------------------- final result

void RoundManager::EndGame() {
    // With gameEnded set, Update starts no new countdown on this client, and a
    // StartRoundAfterDelay that is still waiting returns without a round.
    gameStarted = false;
    gameEnded = true;
    ResetArenaScores();
    const int32_t red = countTeam(Teams::Red), blue = countTeam(Teams::Blue);
    // Equal counts give a draw, for example one win each and a third round that neither team won.
    const std::string result(red > blue ? Teams::Red : (blue > red ? Teams::Blue : Teams::Draw));
    Send("RPC_ShowFinalResult", RpcTarget::All, result);
    log().Info("🎉 Game Over! " + result);
    StartRoutine("SendRemoveRoom", &RoundManager::SendRemoveRoom, RoomName());
}

// A match that ran to its result pays points. EndGameEd shows the same result with them switched
// off.
void RoundManager::RPC_ShowFinalResult(const engine::RpcInfo& info, std::string result) {
    if (FromMaster(info, "RPC_ShowFinalResult"))
        ShowFinalResultan(std::move(result), false);
}

void RoundManager::ShowFinalResultan(std::string result, bool pointsOff) {
    // Shown (and paid) once on a client, however many masters announce it.
    if (resultShown)
        return;
    resultShown = true;

    // Avatars whose Role is the result. After a draw, avatars of the red and blue teams do not
    // match, so they are neither paid nor put on the podium.
    std::vector<PlayerManager*> winners;
    for (engine::GameObject* object : world().FindGameObjectsWithTag(Tags::Player))
        if (PlayerManager* avatar = object->GetComponent<PlayerManager>(); avatar && avatar->Role == result)
            winners.push_back(avatar);
    for (PlayerManager* winner : winners) {
        // Every client runs this loop over all winners, but pays only for the avatar it owns.
        // Without that test a winner would be paid once by each client in the room.
        if (pointsOff || !winner->ph || !winner->ph->isMine())
            continue;
        // A failed payment is only logged, so the podium, the frozen avatar and the camera still
        // follow.
        try {
            winner->AddPoint(kWinPoints);
        } catch (const std::exception&) {
            log().Info("Can't add points cuz api is offline");
        }
    }
    // Most kills first, and equal kills keep the order in which the avatars were found: kills of
    // 2, 5 and 2 give the 5, then the first 2, then the second.
    std::stable_sort(winners.begin(), winners.end(),
                     [](const PlayerManager* a, const PlayerManager* b) { return a->kills > b->kills; });
    // Winners beyond the last podium place stay where they are. The winner of an empty place is
    // not moved on to the next one.
    for (size_t i = 0; i < winners.size() && i < spawns.size(); ++i)
        if (spawns[i])
            PlaceAvatar(*winners[i], spawns[i]->transform().position(),
                        engine::Quaternion::Euler(0, kPodiumYaw, 0));

    // A second pass over all avatars, since the losers' names are shown too. Only the client's own
    // avatar is frozen.
    for (engine::GameObject* object : world().FindGameObjectsWithTag(Tags::Player)) {
        PlayerManager* avatar = object->GetComponent<PlayerManager>();
        if (!avatar)
            continue;
        log().Info(avatar->Nickname);
        if (avatar->ph && avatar->ph->isMine())
            ShowResultOn(*avatar);
        if (avatar->NicknameT)
            avatar->NicknameT->gameObject().SetActive(true);
    }
    // EndGame and EndGameEd have set the first two already where they ran; a client that only
    // received the result gets them here.
    gameStarted = false;
    gameEnded = true;
    gamesStartedLeader = false;
    log().Info("📢 Final Result: " + result);
}

// The own avatar stands still and shows itself; the result camera takes over from its camera.
void RoundManager::ShowResultOn(PlayerManager& own) {
    if (PlayerMovement* movement = own.playerm.Get()) {
        Show(movement->joysi, false);
        // The flags are set to standing still as well as the component being switched off, so that
        // code reading them does not go on seeing a walk or a run.
        movement->idle = true;
        movement->walkb = movement->walkf = movement->walkh = movement->run = false;
        movement->SetEnabled(false);
    }
    Show(own.Lobby, true);
    Show(own.btns, false);
    if (own.MainAnim) {
        own.MainAnim->SetBool("Walk", false);
        own.MainAnim->SetBool("Run", false);
    }
    own.IdleLocal();
    if (own.spc)
        own.spc->SetEnabled(false);
    if (own.mCamera)
        own.mCamera->SetEnabled(false);
    // A fixed place in the world, not derived from the podium places in spawns.
    if (RCamera)
        RCamera->transform().SetPositionAndRotation(kResultCameraAt, engine::Quaternion::identity());

    // The child ranges and name fragments belong to the hierarchy of each character's model.
    // Children that are renamed or moved out of the range are passed over without a warning.
    if (own.character == Characters::MrFrog && own.MrFrog) {
        ShowBodyParts(&own.MrFrog->transform(), 1, 6, "body");
        // The cutters are switched on only for a skin index other than 0.
        if (own.skinindexnetw != 0)
            for (const engine::Ref<engine::GameObject>& cutter : own.cutterMrFrog)
                if (cutter)
                    if (auto* renderer = cutter->GetComponent<engine::MeshRenderer>())
                        renderer->SetEnabled(true);
    } else if (own.character == Characters::Mask && own.Mask) {
        ShowBodyParts(&own.Mask->transform(), 0, 8, "default");
    } else if (own.character == Characters::Switch && own.spc && own.spc->MainBodyRender) {
        // This character's parts lie one level deeper, under the first child of the main body. The
        // count is tested first so that GetChild(0) is asked only when there is a child.
        const engine::Transform& body = own.spc->MainBodyRender->transform();
        if (body.childCount() > 0)
            ShowBodyParts(body.GetChild(0), 0, 5, "Object");
    }
}

// ---------------------------------------------------------------- last player standing

void RoundManager::EndGameEd(std::string winner) {
    // Called from Update on the client that is left alone. It needs no master role and sends no
    // result message: the result is shown directly on this client.
    gameStarted = false;
    gameEnded = true;
    log().Info("Ended Game D");
    if (arena)
        arena->SetEnabled(false);
    ResetArenaScores();
    // The true switches the points off, so being the last one left shows the result but pays
    // nothing.
    ShowFinalResultan(winner, true);
    log().Info("🎉 Game Over! " + winner);
    StartRoutine("SendRemoveRoom", &RoundManager::SendRemoveRoom, RoomName());
}

// ---------------------------------------------------------------- remote-callable, sent by nothing

void RoundManager::RPC_StartGame(const engine::RpcInfo& info, int32_t actorNumber) {
    if (!FromMaster(info, "RPC_StartGame"))
        return;
    log().Info("received started game rpc");
    gameStarted = true;
    PlayerManager* own = OwnAvatar();
    // The match counts as started on every client that accepts the message; the steps below are
    // only for the player it names.
    if (!own || own->ph->ownerActorNumber() != actorNumber)
        return;
    if (own->coundownui)
        world().Destroy(&own->coundownui->gameObject());
    // A player who has chosen no character gets a default one.
    if (own->character.empty())
        own->ChooseCharacter(std::string(Characters::MrFrog));
}

void RoundManager::RPC_SyncTimer(const engine::RpcInfo& info, float seconds) {
    // The value is only stored; roundTimer does not change here.
    if (FromMaster(info, "RPC_SyncTimer") && std::isfinite(seconds))
        lastReceivedTimer = seconds;
}

engine::Routine RoundManager::SyncRoundRecovery() {
    co_await engine::Wait(kRecoveryWait);
    // Sends the time left in roundTimer, not a full round. Clients on which this round is running
    // drop the message in RPC_OnRoundStart, and the others open the round with that time.
    Send("RPC_OnRoundStart", RpcTarget::AllBuffered, roundNumber, roundTimer);
}

void RoundManager::AssignSpawnsToPlayers(const engine::RpcInfo& info) {
    if (info.sender != 0 && !FromMaster(info, "AssignSpawnsToPlayers"))
        return;
    // Fills redTeam and blueTeam from the avatars' roles, since the placing below walks those
    // lists. This happens on every client, the placing only on the master.
    AddV();
    if (!net().isMasterClient())
        return;
    const auto place = [&](const std::vector<engine::Ref<engine::GameObject>>& team,
                           const std::vector<engine::Ref<engine::Transform>>& points, float yaw) {
        // The player at place i of the roster takes point i. Players without a point are not
        // placed.
        for (size_t i = 0; i < team.size() && i < points.size(); ++i) {
            PlayerManager* avatar = team[i] ? team[i]->GetComponent<PlayerManager>() : nullptr;
            if (!avatar || !avatar->ph || !points[i])
                continue;
            const engine::Vector3 p = points[i]->position();
            const engine::Quaternion q = engine::Quaternion::Euler(0, yaw, 0);
            const int32_t actor = avatar->ph->ownerActorNumber();
            // Set on the master's copy directly, then sent to the owner alone. If the owner is no
            // longer found in the room, only the master's copy is set.
            avatar->RPC_SetSpawnL(actor, p.x, p.y, p.z, q.x, q.y, q.z, q.w);
            if (const engine::NetPlayer* owner = net().FindPlayer(actor))
                avatar->ph->RPC("RPC_SetSpawn", *owner, actor, p.x, p.y, p.z, q.x, q.y, q.z, q.w);
        }
    };
    place(redTeam, redSpawns, -180);
    place(blueTeam, blueSpawns, 0);
}

} // namespace game
