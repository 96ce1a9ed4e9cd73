// The arena's room messages: the master's arena control tells every client who stands in the arena, who
// controls it and the controlling team's score; every other client mirrors that state so that it can carry
// the round on if it becomes master. Only the current master's messages count; a client's own zero-score
// resets at a round end count on that client.

#include <string>

#include "engine/core/World.h"
#include "engine/net/NetClient.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Text.h"
#include "game/avatar/PlayerManager.h"
#include "game/common/Names.h"
#include "game/referee/ArenaScript.h"
#include "game/referee/RoundManager.h"

namespace game {

namespace {

constexpr float kEmphasis = 1.05f;
constexpr float kEmphasisTime = 0.5f;

void ScaleParent(engine::TweenService& tweens, const engine::Ref<engine::Text>& label, float to) {
    if (!label)
        return;
    if (engine::Transform* parent = label->transform().parent())
        tweens.Scale(*parent, to, kEmphasisTime);
}

} // namespace

ArenaScript* RoundManager::SceneArena() const {
    return arena ? arena.Get() : world().FindObjectOfType<ArenaScript>();
}

void RoundManager::SendLocalScoreArena(int32_t score, std::string team, std::string dominant) {
    Send("SendScoreArena", engine::RpcTarget::All, score, team, dominant);
}

void RoundManager::ResetArenaScores() {
    SendLocalScoreArena(0, std::string(Teams::Red), std::string(Teams::None));
    SendLocalScoreArena(0, std::string(Teams::Blue), std::string(Teams::None));
}

void RoundManager::RPC_UpdateDominantTeam(const engine::RpcInfo& info, std::string team) {
    if (!FromMaster(info, "RPC_UpdateDominantTeam"))
        return;
    if (ArenaScript* script = SceneArena())
        script->domteam = team;
    PlayerManager* own = OwnAvatar();
    if (!own || !own->textcapture)
        return;
    std::string caption;
    if (team == Teams::Red)
        caption = "TEAM RED IS IN THE ARENA";
    else if (team == Teams::Blue)
        caption = "TEAM BLUE IS IN THE ARENA";
    else if (team == Teams::Contested)
        caption = "CONSISTED";
    own->textcapture->text = std::move(caption);
}

// The master's control clock, mirrored in whole seconds so that a new master's clock goes on from it.
void RoundManager::RPC_UpdateProgressBar(const engine::RpcInfo& info, int32_t step, std::string team) {
    if (!FromMaster(info, "RPC_UpdateProgressBar") || net().isMasterClient())
        return;
    ArenaScript* script = SceneArena();
    if (!script)
        return;
    if (ArenaScript::IsTeam(team) && step > 0) {
        script->pendingControl = team;
        script->controlCounter = float(step);
    } else {
        script->pendingControl = ArenaScript::IsTeam(team) ? team : std::string(Teams::None);
        script->controlCounter = 0;
    }
}

void RoundManager::RPC_UpdateRoleControl(const engine::RpcInfo& info, std::string team) {
    if (!FromMaster(info, "RPC_UpdateRoleControl"))
        return;
    if (ArenaScript* script = SceneArena()) {
        if (team == Teams::Blue)
            script->BlueZone();
        else if (team == Teams::Red)
            script->RedZone();
        script->RoleControl = team;
    }
    PlayerManager* own = OwnAvatar();
    if (!own)
        return;
    const bool red = team == Teams::Red;
    if (!red && team != Teams::Blue)
        return;
    if (own->textcapture)
        own->textcapture->text = red ? "TEAM RED CONTROLLED THE ARENA" : "TEAM BLUE CONTROLLED THE ARENA";
    engine::TweenService& tweens = world().Service<engine::TweenService>();
    ScaleParent(tweens, red ? own->redcounter : own->bluecounter, kEmphasis);
    ScaleParent(tweens, red ? own->bluecounter : own->redcounter, 1);
}

void RoundManager::SendScoreArena(const engine::RpcInfo& info, int32_t score, std::string team,
                                  std::string dominant) {
    engine::NetClient& client = net();
    const bool own = info.sender != 0 && info.sender == client.localActorNumber();
    if (!own && info.sender != client.masterClientActor()) {
        // Every client sends two zero scores at a round end; the others' copies change nothing here.
        if (score != 0 || dominant != Teams::None)
            FromMaster(info, "SendScoreArena"); // warns of the forgery
        return;
    }
    if (!client.isMasterClient())
        if (ArenaScript* script = SceneArena()) {
            script->RoleControl = team;
            script->domteam = dominant;
            if (team == Teams::Blue)
                script->blcounter = float(score);
            else if (team == Teams::Red)
                script->rdcounter = float(score);
        }
    PlayerManager* avatar = OwnAvatar();
    if (!avatar)
        return;
    if (team == Teams::Blue && avatar->bluecounter)
        avatar->bluecounter->text = std::to_string(score);
    else if (team == Teams::Red && avatar->redcounter)
        avatar->redcounter->text = std::to_string(score);
}

} // namespace game
