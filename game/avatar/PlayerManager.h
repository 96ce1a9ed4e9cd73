#pragma once
// The avatar: one copy per player on every client, carried by the networked template "Player". Its network
// view is its identity: the owned flag marks the local player's own copy, the owner actor number names the
// player in every per-avatar room message and lookup.
//
// This component holds the avatar's shared state (health, kills, team, ping, respawn pose, duel and spell
// state), its start-up (a 5 s wait, then the owned copy shows its camera and HUD while the other copies
// switch theirs off), the nickname, health and ping exchange, the health arithmetic with death, respawn and
// kill credit, and the HUD it refreshes every frame. Its code is split by concern: PlayerManager.cpp
// (identity, start-up, the exchange, controls), PlayerManagerHealth.cpp (health, death, respawn, kills) and
// PlayerManagerHud.cpp (the HUD and the per-frame loop). It asks the match referee through MatchReferee.
//
// Damage, healing and death are honoured only on the owning client and not while the shield is up; the
// owner then tells every client. Messages that carry their sender's own actor number, and nicknames, are
// believed only when the relay stamped that same player as their sender and the avatar they came through
// is that player's; the master's messages (respawn answers, teams) only from the room's current master.
// Poses and amounts from messages are refused when not finite; health sums stop at the 32-bit limits.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/net/NetBehaviour.h"
#include "game/common/Pose.h"
#include "game/common/RoomData.h"

namespace engine {
class Animator;
class AudioSource;
class Button;
class Camera;
class CapsuleCollider;
class Image;
class Material;
class NetworkView;
class ParticleSystem;
class RawImage;
class Recorder;
class SkinnedMeshRenderer;
class Slider;
class Text;
class TextMesh;
class VideoPlayer;
} // namespace engine

namespace game {

class CameraTouchControl;
class PlayerMovement;
class SpeakerTalking;
class SpecialSpells;

class PlayerManager : public engine::NetBehaviour {
public:
    // The room registry's records, declared here as in the lobby; nothing in the avatar uses them.
    using RoomData = game::RoomData;
    using ServerRoomResponse = game::ServerRoomResponse;

    PlayerManager();

    // ------------------------------------------------------------ identity and shared state
    engine::Ref<engine::NetworkView> ph;
    int32_t health = 0;    // 20 after start-up and after a respawn; no upper cap
    int32_t maxHealth = 0; // 20 after start-up
    bool shield = false;   // damage, healing and death requests are ignored while it is up
    int32_t kills = 0;     // counted on each client separately
    std::string Nickname;
    std::string Role;                   // "TeamRed", "TeamBlue", or empty before the teams are split
    int32_t Ping = 0;                   // last round trip in ms that the owner reported
    bool isLeaderMe = false;            // this client is the room's master client (refreshed every frame)
    engine::Ref<PlayerManager> shooter; // whose blast last hit this avatar
    engine::Vector3 SpawnPos;           // respawn pose, kept on the owning client
    engine::Quaternion SpawnRot;
    engine::Vector3 RealSpawn; // join slot pose
    engine::Quaternion RealSpawnRot;
    bool placed = false;
    std::string character; // "Mr Frog", "Switch" or "Mask"; empty until chosen
    int32_t skinindexnetw = 0;
    std::vector<int32_t> skins; // owned skin per character slot, in the order of `characters`
    std::vector<std::string> characters;
    engine::Ref<PlayerMovement> playerm;
    engine::Ref<engine::Camera> mCamera;
    engine::Ref<engine::Animator> CamAn;
    engine::Ref<engine::GameObject> Canvas;
    engine::Ref<engine::GameObject> BackgroundChoose;
    engine::Ref<engine::CapsuleCollider> col;
    engine::Ref<engine::GameObject> TeamColor; // child 0 red, child 1 blue
    engine::Ref<engine::Recorder> recorder;
    engine::Ref<SpecialSpells> spc;
    bool fight = false;
    engine::Ref<PlayerManager> player1v1F, player1v1S;
    bool player1v1acti = false;
    bool beamon = false;
    std::vector<engine::Ref<PlayerManager>> playersbeams;
    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> meshes;
    std::vector<std::shared_ptr<engine::Material>> meshesor;
    engine::Ref<engine::GameObject> MrFrog, Mask;
    std::vector<engine::Ref<engine::GameObject>> cutterMrFrog;
    engine::Ref<engine::Animator> MainAnim;
    engine::Ref<engine::TextMesh> NicknameT;
    engine::Ref<SpeakerTalking> spok; // the talking state that "transmitsound" reports
    bool bookopen = true;
    int32_t lagThreshold = 150; // ms; a ping above it shows the lag warning
    float checkInterval = 1;    // seconds between ping reports
    bool isMuted = false;
    std::string increasePlayerUrl; // the backend base URL followed by "/increase_player"

    // ------------------------------------------------------------ health
    engine::Ref<engine::AudioSource> GateSo; // played when a respawn pose arrives
    engine::Ref<CameraTouchControl> camt;

    // ------------------------------------------------------------ HUD
    engine::Ref<engine::Slider> healthSlider;
    engine::Ref<engine::Slider> realheal;
    std::vector<engine::Ref<engine::Image>> HealBar; // alpha follows SmoothHealB
    engine::Ref<engine::GameObject> SmoothHealB;
    engine::Ref<engine::RawImage> Skull; // alpha follows skullg
    engine::Ref<engine::GameObject> skullg;
    engine::Ref<engine::Text> RoundT; // alpha follows roundg
    engine::Ref<engine::GameObject> roundg;
    engine::Ref<engine::Text> uiTextRound;
    engine::Ref<engine::Text> coundownui;
    int32_t countdore = 0;
    engine::Ref<engine::Text> waitingPlayers;
    engine::Ref<engine::Text> textcapture;
    engine::Ref<engine::Text> redcounter, bluecounter;
    engine::Ref<engine::GameObject> lockg;
    engine::Ref<engine::GameObject> btns;
    engine::Ref<engine::GameObject> DefeatVG, VictoryVG;
    engine::Ref<engine::VideoPlayer> VGPDefeat, VGPVictory;     // the titles' videos
    std::vector<engine::Ref<engine::GameObject>> cbred, cbblue; // two round-win markers each
    engine::Ref<engine::GameObject> AimRed;
    engine::Ref<engine::Text> countdowntext;
    float countdownb = 0; // duel countdown, seconds
    engine::Ref<engine::GameObject> lagtext;
    engine::Ref<engine::Text> statusText;
    engine::Ref<engine::Text> roomidtext;
    engine::Ref<engine::Text> speakrb;
    engine::Ref<engine::Button> shieldb;
    engine::Ref<engine::GameObject> JumpP, MaskP;
    engine::Ref<engine::GameObject> Lobby;
    engine::Ref<engine::Text> LobbyText;
    engine::Ref<engine::GameObject> StartGameBtn, buttonstart;
    float distanceRay = 10;
    int32_t raylayer = 0; // layer mask of the duel aim ray
    engine::Ref<engine::AudioSource> LowSound;
    engine::Ref<engine::ParticleSystem> effectspeeddirt;
    bool fastb = false;

    // ------------------------------------------------------------ engine
    void Awake() override;
    void Start() override;
    void Update() override;

    // ------------------------------------------------------------ identity
    // The last avatar found by the tag "Player" whose view that actor owns, or null.
    PlayerManager* GetPlayerByID(int32_t actorNumber) const;
    static PlayerManager* GetPlayerByID(engine::World& world, int32_t actorNumber);
    void ToggleMute();
    void GoLobby();
    void StartG();
    void AddPoint(int32_t amount);
    void IncreasePlayer(std::string roomName);

    // ------------------------------------------------------------ health, death, kills
    void Damage(int32_t actorNumber, int32_t amount);
    void Heal(int32_t amount);
    void Death();
    void Kill(PlayerManager& victim);
    void ShooterKillLocal(int32_t shooterActor, int32_t deadActor);
    void HealBoxEf();
    void UpdateHealthUI();
    void RPC_SetSpawnL(int32_t target, float px, float py, float pz, float rx, float ry, float rz, float rw);

    // ------------------------------------------------------------ HUD calls of the referee
    void ShowRound(int32_t round);
    void Defeat();
    void Victory();
    void ChooseCircle(std::string team);
    // The referee's own call, on this client; the room message of that name goes through RPC_SetRoleMessage.
    void RPC_SetRole(std::string team, int32_t actorNumber);
    void BackGame() {}
    void ShowPlayerJoinMessage(std::string) {}

    // ------------------------------------------------------------ room messages
    void SendInfo(const engine::RpcInfo& info, int32_t actorNumber, std::string nickname);
    void ReceiveInfo(const engine::RpcInfo& info, int32_t actorNumber, int32_t ownerHealth);
    void myping(const engine::RpcInfo& info, int32_t actorNumber, int32_t ping);
    void DamageNetworkly(const engine::RpcInfo& info, int32_t actorNumber, int32_t damage);
    void HealNet(const engine::RpcInfo& info, int32_t actorNumber, int32_t amount);
    void DeathNetworkly(const engine::RpcInfo& info, int32_t actorNumber);
    void ShooterKill(int32_t shooterActor, int32_t deadActor);
    void RPC_SetSpawn(const engine::RpcInfo& info, int32_t target, float px, float py, float pz, float rx,
                      float ry, float rz, float rw);
    // The master's answer to a kill when it has no respawn point for the victim: it stays in play where it
    // stood before the kill dropped it.
    void RPC_StayPut(const engine::RpcInfo& info, int32_t target);
    void RPC_SetRoleMessage(const engine::RpcInfo& info, std::string team, int32_t actorNumber);
    void ArenaChe();
    void Placer();
    void transmitsound(const engine::RpcInfo& info, std::string type);

    // ------------------------------------------------------------ character, animation and sound sync
    // (PlayerManagerCharacter.cpp: the choice, its room message, the once-per-avatar application and the
    // re-announcement poll; PlayerManagerAnimation.cpp: the body animator's locomotion bools and the jump
    // and landing sounds on every client.)
    std::string chooserc; // the character this player chose
    std::vector<engine::Ref<engine::GameObject>> MrFrogSkins, SwitchSkins, MaskSkins; // body per skin number
    std::vector<engine::Ref<engine::Animator>> animators; // entry 1: the Mask body
    std::vector<engine::Vector3> camerasofcharacters;     // camera local position: Mr Frog, Switch, Mask
    engine::Ref<engine::GameObject> Switch;               // the owner-only object of the Switch spell
    engine::Ref<engine::AudioSource> JumpSound, FallSound;
    std::vector<engine::Ref<engine::GameObject>> mouthes; // 0: Mr Frog (turned), 2: Mask (moved, animated)

    void ChooseCharacter(std::string text);
    void SendCharacter(const engine::RpcInfo& info, int32_t owneractornr, std::string characterb,
                       int32_t skin);
    void GiveMeYourCharacter(const engine::RpcInfo& info);
    engine::Routine GivingCharacterB();

    // Called on the owner's avatar when its movement state changes; every client sets the body's bools.
    void WalkForward();
    void WalkBackLocal();
    void WalkHorLocal();
    void RunLocal();
    void IdleLocal();
    void WalkForwardNet(const engine::RpcInfo& info);
    void WalkBackNet(const engine::RpcInfo& info);
    void WalkHorNet(const engine::RpcInfo& info);
    void RunNetwork(const engine::RpcInfo& info);
    void IdleNet(const engine::RpcInfo& info);
    // The jump and landing sounds of the owner's avatar, played on every client's copy.
    void JumpSoundLocal();
    void FallSoundLocal();
    void JumpSoundV(const engine::RpcInfo& info, int32_t owner);
    void FallSoundV(const engine::RpcInfo& info, int32_t owner);

    // ------------------------------------------------------------ locomotion (PlayerManagerMovement.cpp)
    // Network-creates the flash mark "FlashPrefab" where the avatar stands, at the mark's height.
    void flashdest();

    // ------------------------------------------------------------ spell effects on the avatar
    // (PlayerManagerSpells.cpp: the speed boost, the shield, the beam and the flamethrower. The voice command
    // table calls the local triggers on the local player's avatar once it has paid; each sends a message
    // from the avatar's owner through the avatar, and every client shows the effect on its copy.)
    engine::Ref<engine::ParticleSystem> effectspeed;    // the boost effect, on the caster's client only
    engine::Ref<engine::AudioSource> Faster;            // one-shot boost sound
    engine::Ref<engine::AudioSource> SpeedSound;        // sounds while boosted
    bool shielddelay = false;                           // a shield run is in progress on this client
    engine::Ref<engine::GameObject> Shieldb;            // the visible shield
    std::vector<engine::Ref<engine::GameObject>> Beams; // the first carries the catcher BeamScript
    engine::Ref<engine::AudioSource> KillBeam;          // once per caught avatar at the launch
    engine::Ref<engine::GameObject> flamthrower;
    bool flam = false; // the flamethrower burns on this avatar

    void FasterLocal();
    void BtnShield();
    void BeamLocal();
    void LaunchLocal();
    void FlamLocal();
    void Shield();
    void FasterNet(const engine::RpcInfo& info, int32_t owner);
    void EndSpeedNet(const engine::RpcInfo& info, int32_t owneractor);
    void SendShield(const engine::RpcInfo& info, int32_t owneractornr);
    // Sent by every client's own shield run, not only by the owner's; it counts when it names the owner.
    void ShieldOnline(const engine::RpcInfo& info, int32_t owneractornnr, bool shieldbool);
    void BeamNet(const engine::RpcInfo& info, int32_t owneractornr);
    void LaunchBeam(const engine::RpcInfo& info, int32_t owneractornr);
    void FlamNet(const engine::RpcInfo& info, int32_t owneractornr);
    void StopFlamNet(const engine::RpcInfo& info, int32_t owneractornr);
    engine::Routine EndSpeed();
    engine::Routine ShieldV();
    engine::Routine StopFla();

    // ------------------------------------------------------------ duel and spell-book prop
    // (PlayerManagerDuel.cpp: the duel "better" that takes the challenger to the duel spot for 15 s, the book
    // that opens and closes on every client, and MakeItem, the networked prop of one equipped spell.)
    engine::Vector3 locationtemp;                // where the challenger stood when its duel began
    engine::Ref<engine::GameObject> BookConnect; // the book, with an animator ("Open", "Close")
    bool delaybookb = false;                     // a book toggle happened less than 1 s ago here

    void FightMeLocal(int32_t nplayer1v1F, int32_t nplayer1v1S);
    void ReturnToSpawnFrom1v1();
    void SendBookIn();
    void MakeItem(int32_t i, std::string namev, std::vector<engine::Ref<engine::GameObject>> locationsitems,
                  engine::Ref<engine::GameObject> ExternSp);
    void FightMe(const engine::RpcInfo& info, int32_t id1v1F, int32_t id1v1S);
    void BookInNet(const engine::RpcInfo& info, int32_t owneractornr);
    engine::Routine Counter1v1();
    engine::Routine delaybook();
    engine::Routine BookAnimationOpen();
    engine::Routine BookAnimationClose();

    // ------------------------------------------------------------ routines (started by name)
    engine::Routine loadingfirst();
    engine::Routine CheckLag();
    engine::Routine SendIncreasePlayer(std::string roomName);
    engine::Routine ShowHealthBar();
    engine::Routine AnimKill();
    engine::Routine RoundSign();
    engine::Routine DefeatTitle();
    engine::Routine VictoryTitle();

private:
    bool IsOwned() const;
    int32_t OwnerActor() const;
    // A message that names its sender's avatar counts only when the relay stamped that player as the sender
    // and it came through that player's own avatar; anything else is a forgery and is dropped with a warning.
    bool FromOwner(const engine::RpcInfo& info, std::string_view message, int32_t claimedActor) const;
    // A message of the master's counts only when the relay stamped the room's current master as its sender.
    bool FromMaster(const engine::RpcInfo& info, std::string_view message) const;
    // The avatars whose view that actor owns, in the order the tag "Player" finds them.
    std::vector<PlayerManager*> AvatarsOf(int32_t actorNumber) const;
    // A death on this client: health 0, and on the owning client the respawn at this avatar's pose.
    void LocalDeath(PlayerManager& target, bool clearAgain);
    // On the master: answers the kill of a victim with a team with its respawn point, or with "RPC_StayPut"
    // when the referee has none for it.
    void SendRespawnAnswer(PlayerManager& victim);
    // Drops the victim's copy under the arena at the tweens' next update.
    void DropUnderArena(PlayerManager& victim);
    // Moves this avatar with its locomotion and controller off around the move, and turns its look along.
    void PlaceAt(const Pose& pose);
    // The owned copy never sends a pose that is not finite: it goes back to its respawn pose.
    void KeepPoseFinite();
    void ShowTitle(std::string routineName, engine::Routine (PlayerManager::*title)());
    void SendTransmitting();

    // ------------------------------------------------------------ character, animation and sound sync
    void BindCharacterMethods();
    void BindAnimationMethods();
    void BindSpellMethods(); // spell effects and the duel (PlayerManagerSpells.cpp, PlayerManagerDuel.cpp)
    void BindDuelMethods();
    // A message without an actor number counts only when the avatar's owner sent it.
    bool SentByOwner(const engine::RpcInfo& info, std::string_view message) const;
    void SendOwnCharacter(const std::string& name);
    void ApplyMrFrog(int32_t skin);
    void ApplySwitch(int32_t skin);
    void ApplyMask(int32_t skin);
    void CreateFirstDecoy();
    // Appends the body renderer of that child, with the material it has now; on the owned copy the
    // renderer is also switched off (the first-person camera must not see the owner's own body).
    void CollectBodyMesh(engine::GameObject& part, bool hideOnOwner);

    // ------------------------------------------------------------ respawn order (owned copy only)
    // A kill drops the victim under the arena on every client, and the master answers it with the victim's
    // respawn point (or "RPC_StayPut"). On the victim's own client the drop and the answer come in either
    // order; each answer pairs with one drop, and a drop that lands after its answer is followed at once by
    // that answer, so the drop is never the last word. Unpaired entries older than a few seconds belong to
    // no current death and are forgotten.
    struct RespawnAnswer {
        bool stay = false; // "RPC_StayPut": back to where it stood before the drop
        Pose point;        // otherwise the respawn point
        double arrived = 0;
    };
    void DropLanded();
    void AnswerArrived(RespawnAnswer answer);
    void ForgetStaleRespawnOrder();
    void Follow(const RespawnAnswer& answer);
    std::deque<RespawnAnswer> answersBeforeDrop_;
    std::deque<double> dropsAwaitingAnswer_; // when they landed
    Pose standBeforeDrop_;
};

} // namespace game
