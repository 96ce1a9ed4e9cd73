/*
 * Assembles a whole player avatar in code: a root object with networking, collision, movement and
 * voice components, child objects for the eyes, markers and effects, and a HUD canvas. BuildPlayer
 * adds the components first, then fills in the references they hold to each other, then runs the
 * builders for the HUD, the spells, the bodies and the character choice. BuildHud creates the HUD
 * elements without positions. Their places stand in kHudLayout and are joined to the elements by
 * path in the last step, so an element's name must agree in both places.
 */
#include "game/content/PlayerTemplate.h"

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioListener.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "engine/media/MeshFilter.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/TextMesh.h"
#include "engine/media/VideoPlayer.h"
#include "engine/net/NetworkView.h"
#include "engine/net/TransformSync.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/voice/Recorder.h"
#include "game/avatar/CameraTouchControl.h"
#include "game/avatar/Grounder.h"
#include "game/avatar/PlayerManager.h"
#include "game/avatar/PlayerMovement.h"
#include "game/avatar/SpeakerTalking.h"
#include "game/common/Names.h"
#include "game/content/CharacterBodies.h"
#include "game/content/Layers.h"
#include "game/content/Shapes.h"
#include "game/content/SpellTemplates.h"
#include "game/content/UiLayout.h"
#include "game/spells/AirLineDraw.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector3;
using engine::World;

// Body and eyes.
constexpr float kBodyRadius = 0.5f;
// With a radius of 0.5 the two round caps take up 1.0 of this height and leave a straight middle
// of 1.0. The body offsets below are measured from the root's origin: kFeet is half this height
// down, so a new height needs a new kFeet and probably new eyes and labels.
constexpr float kBodyHeight = 2.0f;
constexpr Vector3 kEyes = {0, 0.7f, 0};
// 0.4 above the top of a body that reaches 1.0 over the origin, and 0.2 above the name label, so
// the two do not share one spot.
constexpr Vector3 kTeamMarker = {0, 1.4f, 0};
constexpr Vector3 kNameLabel = {0, 1.2f, 0};
constexpr Vector3 kFeet = {0, -1.0f, 0};
// Where an avatar respawns before the master has given it a respawn point: where it was created.
constexpr Vector3 kFirstSpawn = {5.197056f, 2.38f, -5.93f};
// Locomotion (walking and running speeds outside a speed boost; jump height).
constexpr float kWalkSpeed = 5;
constexpr float kRunSpeed = 7;
constexpr float kJumpHeight = 1.5f;
// The characters by slot and the skin each slot starts with until the account gives its own.
const std::vector<std::string> kCharacters = {std::string(Characters::MrFrog),
                                              std::string(Characters::Switch), std::string(Characters::Mask)};
// Runs parallel to kCharacters: entry i is the skin of character i, so both lists must keep the
// same length and order.
const std::vector<int32_t> kTemplateSkins = {0, 0, 0};
// Sounds: silent clips of these lengths until the sound assets come.
constexpr int kClipRate = 8000;
constexpr float kGateSeconds = 1.5f, kLowHealthSeconds = 1.0f, kStepSeconds = 0.5f;

// The team marker over the avatar's head, in the team's colour.
constexpr Vector3 kTeamMarkerSize = {0.5f, 0.25f, 0.5f};
constexpr engine::Color kRedTeam = {0.9f, 0.12f, 0.1f, 1}, kBlueTeam = {0.1f, 0.3f, 0.95f, 1};

// The HUD on a 1280 x 720 screen: the health bars and the mana bar in the top-left corner, the round, the
// scores and the round wins at the top centre, the captions below them, the status lines in the top-right
// corner, the banners in the middle, the joystick in the bottom-left corner and the round's buttons in the
// bottom-right one. The look turns by dragging across the screen's right part, between the arena's settings
// button and the round's buttons, clear of the character cards.
constexpr engine::UiPoint kTopLeft = {0, 0}, kTop = {0.5f, 0}, kTopRight = {1, 0}, kCentre = {0.5f, 0.5f},
                          kBottomLeft = {0, 1}, kBottom = {0.5f, 1}, kBottomRight = {1, 1};
// The health bar anchors the whole group, so moving or resizing it carries the others along. It
// covers y 20 to 46; realheal starts at 20 + 26 + 4 = 50 and is 8 high, ending at 58; manasta
// starts at 20 + 26 + 16 = 62 and ends at 74.
constexpr engine::UiPoint kHealthBarAt = {20, 20}, kHealthBarSize = {320, 26};
// The offsets in the bottom-right row step by 130 (-40, -170, -300), which is this width plus a
// gap of 20. A wider button needs a wider step.
constexpr engine::UiPoint kRoundButton = {110, 110};
constexpr engine::Color kHealthFlash = {1, 0.2f, 0.15f, 1}; // over the bar while it flashes

// Paths are relative to the HUD canvas, with a slash for a nested element. Offsets are in pixels
// from the anchor, x to the right and y down, hence the negative values at the right and bottom
// edges. TouchPanel is given in fractions of the screen instead: on 1280 x 720 it runs from about
// x 794 to 1280 and y 230 to 518, while the round's buttons begin at 720 - 40 - 110 = 570, below
// it.
const UiPlace kHudLayout[] = {
    At("healthSlider", kTopLeft, kHealthBarAt, kHealthBarSize),
    At("realheal", kTopLeft, {kHealthBarAt.x, kHealthBarAt.y + kHealthBarSize.y + 4}, {kHealthBarSize.x, 8}),
    At("HealBar", kTopLeft, kHealthBarAt, kHealthBarSize),
    At("manasta", kTopLeft, {kHealthBarAt.x, kHealthBarAt.y + kHealthBarSize.y + 16}, {kHealthBarSize.x, 12}),
    {"HealBar/Edge", {0, 1}, {1, 1}, {0.5f, 0}, {0, 0}, {0, 3}},
    At("Skull", kTop, {0, 150}, {64, 64}),
    At("uiTextRound", kTop, {0, 20}, {120, 36}),
    At("redcounter", kTop, {-110, 20}, {80, 36}),
    At("bluecounter", kTop, {110, 20}, {80, 36}),
    At("RoundWins", kTop, {0, 60}, {140, 20}),
    At("RoundWins/cbred0", kTopLeft, {0, 0}, {20, 20}),
    At("RoundWins/cbred1", kTopLeft, {26, 0}, {20, 20}),
    At("RoundWins/cbblue0", kTopRight, {0, 0}, {20, 20}),
    At("RoundWins/cbblue1", kTopRight, {-26, 0}, {20, 20}),
    At("waitingPlayers", kTop, {0, 88}, {520, 30}),
    At("textcapture", kTop, {0, 120}, {640, 30}),
    At("statusText", kTopRight, {-20, 20}, {280, 28}),
    At("roomidtext", kTopRight, {-20, 52}, {280, 28}),
    At("lagtext", kTopRight, {-20, 84}, {120, 28}),
    At("RoundT", {0.5f, 0.35f}, {0, 0}, {640, 80}),
    At("coundownui", {0.5f, 0.35f}, {0, 90}, {240, 80}),
    At("countdowntext", kCentre, {0, 110}, {120, 50}),
    At("AimRed", kCentre, {0, 0}, {40, 40}),
    At("DefeatVG", kCentre, {0, 0}, {640, 200}),
    At("VictoryVG", kCentre, {0, 0}, {640, 200}),
    At("speakrb", kBottom, {0, -24}, {460, 30}),
    At("Lobby", kCentre, {0, 0}, {520, 300}, kPanelColour),
    Band("Lobby/LobbyText", 20, 200),
    At("btns/Joystick", kBottomLeft, {40, -40}, {220, 220}),
    At("btns/shieldb", kBottomRight, {-300, -40}, kRoundButton),
    At("btns/Flashb", kBottomRight, {-170, -40}, kRoundButton),
    At("btns/JumpBtn", kBottomRight, {-40, -40}, kRoundButton),
    At("btns/MuteBtn", kTopRight, {-20, 116}, {100, 40}),
    At("JumpP", kBottomRight, {-430, -40}, {110, 50}),
    At("MaskP", kBottomRight, {-430, -100}, {110, 50}),
    At("StartGameBtn", kBottom, {0, -110}, {260, 64}),
    Span("TouchPanel", {0.62f, 0.32f}, {1, 0.72f}),
};

// The position is local to the parent. Switching a child off here also hides whatever is later
// built under it, even if those objects are themselves switched on.
GameObject& Child(World& world, std::string name, Transform& parent, bool shown = true, Vector3 at = {}) {
    GameObject& child = world.CreateObject(std::move(name), &parent);
    child.transform().SetLocalPosition(at);
    child.SetActive(shown);
    return child;
}

// Returns the component and not its object; the object sits at the parent's origin until the
// layout places it.
template <class C> C& Widget(World& world, std::string name, Transform& parent, bool shown = true) {
    return Child(world, std::move(name), parent, shown).AddComponent<C>();
}

engine::Text& Label(World& world, std::string name, Transform& parent, std::string text, bool shown = true) {
    engine::Text& label = Widget<engine::Text>(world, std::move(name), parent, shown);
    label.text = std::move(text);
    return label;
}

// A graphic whose alpha an alpha carrier drives; it starts clear.
template <class C> C& Faded(World& world, std::string name, Transform& parent) {
    // The object stays active and is hidden by its alpha alone, so raising the alpha is enough to
    // show it.
    C& graphic = Widget<C>(world, std::move(name), parent);
    graphic.color.a = 0;
    return graphic;
}

// Adds a new source on every call. The root ends up with several (Gate, LowHealth, Walk, Run), so
// they are told apart by the fields that store the returned references, not by looking up the
// component type.
engine::AudioSource& Sound(GameObject& object, std::string clipName, float seconds, bool loop) {
    engine::AudioSource& source = object.AddComponent<engine::AudioSource>();
    // The length is given in samples: 1.5 s at 8000 per second makes 12000, and 0.5 s makes 4000.
    source.clip =
        std::make_shared<engine::AudioClip>(std::move(clipName), int(seconds * kClipRate), 1, kClipRate);
    source.loop = loop;
    return source;
}

// Needs the root to carry its AirLineDraw already and the camera pivot to exist, since the touch
// control at the end is wired to both.
void BuildHud(World& world, GameObject& root, PlayerManager& avatar, PlayerMovement& movement,
              Transform& cameraPivot) {
    GameObject& canvas = Child(world, "Canvas", root.transform());
    canvas.AddComponent<engine::Canvas>();
    Transform& hud = canvas.transform();
    avatar.Canvas = canvas;

    avatar.healthSlider = Widget<engine::Slider>(world, "healthSlider", hud);
    avatar.realheal = Widget<engine::Slider>(world, "realheal", hud);
    GameObject& healBar = Child(world, "HealBar", hud);
    // Braced lists are evaluated from left to right, so Flash is created before Edge and keeps
    // index 0. The win circles below rely on the same rule for their order.
    avatar.HealBar = {Faded<engine::Image>(world, "Flash", healBar.transform()),
                      Faded<engine::Image>(world, "Edge", healBar.transform())};
    // Replaces the whole colour, so the alpha has to be written as 0 again; assigning kHealthFlash
    // directly would show the flash at full strength from the start.
    for (const Ref<engine::Image>& image : avatar.HealBar)
        image->color = {kHealthFlash.r, kHealthFlash.g, kHealthFlash.b, 0};
    avatar.Skull = Faded<engine::RawImage>(world, "Skull", hud);

    // Hidden twice, by the inactive object and by the zero alpha; both must change before the
    // banner can be seen.
    engine::Text& roundBanner = Label(world, "RoundT", hud, "Round 1", false);
    roundBanner.color.a = 0;
    avatar.RoundT = roundBanner;
    avatar.uiTextRound = Label(world, "uiTextRound", hud, "1/3");
    avatar.coundownui = Label(world, "coundownui", hud, "", false);
    avatar.waitingPlayers = Label(world, "waitingPlayers", hud, "Waiting for players...");
    avatar.textcapture = Label(world, "textcapture", hud, "");
    avatar.redcounter = Label(world, "redcounter", hud, "0");
    avatar.bluecounter = Label(world, "bluecounter", hud, "0");
    avatar.countdowntext = Label(world, "countdowntext", hud, "", false);
    avatar.statusText = Label(world, "statusText", hud, "");
    avatar.roomidtext = Label(world, "roomidtext", hud, "");
    avatar.speakrb = Label(world, "speakrb", hud, "");

    // The avatar holds the outer object, not the label. The text inside is active by itself and
    // appears as soon as its holder is switched on.
    GameObject& lag = Child(world, "lagtext", hud, false);
    Label(world, "Text", lag.transform(), "Lag");
    avatar.lagtext = lag;
    avatar.lockg = Child(world, "lockg", hud, false);
    avatar.AimRed = Child(world, "AimRed", hud, false);
    GameObject& defeat = Child(world, "DefeatVG", hud, false);
    GameObject& victory = Child(world, "VictoryVG", hud, false);
    avatar.DefeatVG = defeat;
    avatar.VictoryVG = victory;
    engine::VideoPlayer& defeatVideo = defeat.AddComponent<engine::VideoPlayer>();
    defeatVideo.clip = "Defeat";
    avatar.VGPDefeat = defeatVideo;
    engine::VideoPlayer& victoryVideo = victory.AddComponent<engine::VideoPlayer>();
    victoryVideo.clip = "Victory";
    avatar.VGPVictory = victoryVideo;
    GameObject& circles = Child(world, "RoundWins", hud);
    // Index i is the circle named cbred or cbblue plus i. The layout counts red from the left edge
    // and blue from the right, 26 apart for circles 20 wide, so both rows grow towards the middle.
    avatar.cbred = {Child(world, "cbred0", circles.transform(), false),
                    Child(world, "cbred1", circles.transform(), false)};
    avatar.cbblue = {Child(world, "cbblue0", circles.transform(), false),
                     Child(world, "cbblue1", circles.transform(), false)};
    avatar.JumpP = Child(world, "JumpP", hud, false);
    avatar.MaskP = Child(world, "MaskP", hud, false);
    avatar.BackgroundChoose = Child(world, "BackgroundChoose", hud);
    GameObject& lobby = Child(world, "Lobby", hud, false);
    avatar.Lobby = lobby;
    avatar.LobbyText = Label(world, "LobbyText", lobby.transform(), "");

    // The buttons of a round; the start and mute buttons call the avatar.
    GameObject& buttons = Child(world, "btns", hud);
    avatar.btns = buttons;
    avatar.shieldb = Widget<engine::Button>(world, "shieldb", buttons.transform());
    // The Flash button only shows whether a Flash may start; the spoken command casts it, paid from the
    // mana pool. The jump button jumps.
    movement.Flashb = Widget<engine::Button>(world, "Flashb", buttons.transform());
    // The handler keeps its own Ref by value, because the function's reference parameter is gone
    // by the time the button is pressed. The test inside makes a press do nothing when the Ref is
    // empty.
    const Ref<PlayerMovement> mover(movement);
    Widget<engine::Button>(world, "JumpBtn", buttons.transform()).onClick.AddListener([mover] {
        if (mover)
            mover->Jump();
    });
    movement.joysi = Widget<engine::Joystick>(world, "Joystick", buttons.transform());
    const Ref<PlayerManager> self(avatar);
    engine::Button& mute = Widget<engine::Button>(world, "MuteBtn", buttons.transform());
    mute.onClick.AddListener([self] {
        if (self)
            self->ToggleMute();
    });
    // Sits directly under the canvas and not under btns, so switching the round's buttons off or
    // on leaves the start button as it is.
    GameObject& start = Child(world, "StartGameBtn", hud);
    avatar.StartGameBtn = start;
    avatar.buttonstart = Child(world, "buttonstart", start.transform());
    start.AddComponent<engine::Button>().onClick.AddListener([self] {
        if (self)
            self->StartG();
    });

    // The screen area that turns the look.
    GameObject& touch = Child(world, "TouchPanel", hud);
    CameraTouchControl& control = touch.AddComponent<CameraTouchControl>();
    control.player = root.transform();
    control.cameraPivot = cameraPivot;
    // A lookup on the root, which works only because BuildPlayer adds the AirLineDraw before it
    // calls BuildHud.
    control.airl = root.GetComponent<AirLineDraw>();
    avatar.camt = control;
}

} // namespace

// A view of the static table, not a copy; it stays valid as long as the program runs.
std::span<const UiPlace> HudLayout() {
    return kHudLayout;
}

// Holds references to components while adding further ones, so it depends on AddComponent leaving
// the earlier components where they are in memory. The root's own position is not set here.
GameObject& BuildPlayer(World& world) {
    GameObject& root = world.CreateObject("Player");
    root.tag = std::string(Tags::Player);
    root.layer = Layers::Player;
    Transform& body = root.transform();

    engine::NetworkView& view = root.AddComponent<engine::NetworkView>();
    engine::TransformSync& sync = root.AddComponent<engine::TransformSync>();
    sync.childName = "CameraPivot"; // the camera's pitch; the body carries the yaw
    engine::CharacterController& controller = root.AddComponent<engine::CharacterController>();
    controller.radius = kBodyRadius;
    controller.height = kBodyHeight;
    // Same size as the controller, so an avatar has the same outline whether it is moved by the
    // controller or only touched through this collider. Change both together.
    engine::CapsuleCollider& bodyCollider = root.AddComponent<engine::CapsuleCollider>();
    bodyCollider.radius = kBodyRadius;
    bodyCollider.height = kBodyHeight;
    // Kinematic, so the copies of other players (trigger bodies without a working controller) still raise
    // trigger events.
    engine::Rigidbody& rigidbody = root.AddComponent<engine::Rigidbody>();
    rigidbody.isKinematic = true;
    rigidbody.useGravity = false;
    PlayerMovement& movement = root.AddComponent<PlayerMovement>();
    PlayerManager& avatar = root.AddComponent<PlayerManager>();
    engine::Recorder& recorder = root.AddComponent<engine::Recorder>();
    recorder.TransmitEnabled = true;
    SpeakerTalking& talking = root.AddComponent<SpeakerTalking>();
    root.AddComponent<AirLineDraw>();

    // Eyes: the pivot pitches, the camera looks.
    GameObject& pivot = Child(world, "CameraPivot", body, true, kEyes);
    // The animator sits on this inner object, so what it does to its own transform does not
    // overwrite the pitch held by the pivot.
    GameObject& eye = Child(world, "Camera", pivot.transform());
    engine::Camera& camera = eye.AddComponent<engine::Camera>();
    engine::Animator& cameraAnimator = eye.AddComponent<engine::Animator>();
    eye.AddComponent<engine::AudioListener>();

    // The marker and both signs start switched off, so showing a team takes two steps: the marker
    // and the one sign that matches.
    GameObject& marker = Child(world, "TeamColor", body, false, kTeamMarker);
    const std::shared_ptr<engine::Mesh> markerShape = BoxShape(kTeamMarkerSize);
    for (const auto& [team, colour] : {std::pair{"Red", kRedTeam}, std::pair{"Blue", kBlueTeam}}) {
        GameObject& sign = Child(world, team, marker.transform(), false);
        sign.AddComponent<engine::MeshFilter>().mesh = markerShape;
        // One material per sign, since the colours differ; the box mesh is the same for both and
        // is shared.
        auto paint = std::make_shared<engine::Material>();
        paint->name = std::string("Team") + team;
        paint->color = colour;
        sign.AddComponent<engine::MeshRenderer>().SetMaterial(paint);
    }
    engine::TextMesh& name =
        Child(world, "NicknameT", body, true, kNameLabel).AddComponent<engine::TextMesh>();
    Child(world, "Grounder", body, true, kFeet).AddComponent<Grounder>();
    // Plain objects that get no component here. They hang under the body and not under the canvas,
    // so the HUD layout does not reach them.
    GameObject& carriers = Child(world, "AlphaCarriers", body);
    GameObject& smoothHeal = Child(world, "SmoothHealB", carriers.transform());
    GameObject& skull = Child(world, "skullg", carriers.transform());
    GameObject& round = Child(world, "roundg", carriers.transform());
    engine::ParticleSystem& dust =
        Child(world, "effectspeeddirt", body, true, kFeet).AddComponent<engine::ParticleSystem>();
    engine::ParticleSystem& flash = Child(world, "FlashEf", body).AddComponent<engine::ParticleSystem>();
    // One burst of half a second per start, unlike a looping effect that would run until stopped.
    flash.loop = false;
    flash.duration = 0.5f;

    // From here on the parts are only connected. The avatar and the movement point at each other
    // and share the same network view, camera and camera animator, so replacing one of these means
    // updating both sides.
    avatar.ph = view;
    avatar.playerm = movement;
    avatar.mCamera = camera;
    avatar.CamAn = cameraAnimator;
    avatar.col = bodyCollider;
    avatar.TeamColor = marker;
    avatar.recorder = recorder;
    avatar.spok = talking;
    avatar.NicknameT = name;
    avatar.SmoothHealB = smoothHeal;
    avatar.skullg = skull;
    avatar.roundg = round;
    avatar.effectspeeddirt = dust;
    avatar.characters = kCharacters;
    avatar.skins = kTemplateSkins;
    // Only records the respawn point; it does not move the avatar there.
    avatar.SpawnPos = kFirstSpawn;
    avatar.SpawnRot = engine::Quaternion::identity();
    avatar.raylayer = int32_t(Layers::AimMask);
    avatar.GateSo = Sound(root, "Gate", kGateSeconds, false);
    // Loops, as do the two step sounds below, so it goes on until something stops it; the gate
    // sound ends by itself.
    avatar.LowSound = Sound(root, "LowHealth", kLowHealthSeconds, true);

    movement.controller = controller;
    movement.normalspeed = kWalkSpeed;
    movement.sprintspeed = kRunSpeed;
    movement.speed = kWalkSpeed;
    movement.camAnim = cameraAnimator;
    movement.jumpHeight = kJumpHeight;
    movement.playerman = avatar;
    movement.playerCamera = camera;
    movement.FlashEf = flash;
    movement.WalkSound = Sound(root, "Walk", kStepSeconds, true);
    movement.RunSound = Sound(root, "Run", kStepSeconds, true);
    movement.ph = view;

    talking.playerm = avatar;
    talking.ph = view;

    // Must come before the next builders and the layout, because it sets avatar.Canvas and the
    // other HUD references on the avatar.
    BuildHud(world, root, avatar, movement, pivot.transform());
    BuildAvatarSpells(world, root, avatar); // the mana pool and the spells' effects on the avatar
    // The characters' bodies in every skin, and the screen that chooses one.
    BuildCharacterBodies(world, root, avatar);
    // Is handed only the world and the avatar, so any HUD element it takes from the avatar's
    // fields has to be stored there by now.
    BuildCharacterChoice(world, avatar);
    // Placing comes last so that elements added by the later builders can be found too: manasta,
    // for one, is in the table but is not created by BuildHud. A path without an element costs a
    // warning in the log, and the avatar is still returned.
    if (avatar.Canvas)
        for (const std::string& path : ApplyLayout(avatar.Canvas->transform(), HudLayout()))
            world.log.Warning("The HUD has no element " + path + " to place");
    return root;
}

} // namespace game
