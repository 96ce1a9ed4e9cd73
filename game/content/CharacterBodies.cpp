#include "game/content/CharacterBodies.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshFilter.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/SkinnedMeshRenderer.h"
#include "engine/net/NetworkView.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/avatar/ChooseSwitchSkin.h"
#include "game/avatar/PlayerManager.h"
#include "game/avatar/SpecialSpells.h"
#include "game/common/Names.h"
#include "game/content/CharacterSpellContent.h"
#include "game/content/WallTemplates.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vector3;
using engine::World;

// Skins per character. "Mr Frog" has the two whose body layouts the character application knows; the
// others have a third style.
constexpr int kFrogSkins = 2, kSwitchSkins = 3, kMaskSkins = 3;
// Colour of each skin's material, by character and skin number.
constexpr Color kFrogColours[kFrogSkins] = {{0.30f, 0.75f, 0.25f, 1}, {0.85f, 0.70f, 0.15f, 1}};
constexpr Color kSwitchColours[kSwitchSkins] = {
    {0.25f, 0.35f, 0.85f, 1}, {0.80f, 0.20f, 0.25f, 1}, {0.55f, 0.25f, 0.70f, 1}};
constexpr Color kMaskColours[kMaskSkins] = {
    {0.20f, 0.20f, 0.22f, 1}, {0.90f, 0.90f, 0.88f, 1}, {0.65f, 0.40f, 0.20f, 1}};
constexpr Color kMouthColour = {0.55f, 0.10f, 0.12f, 1};
constexpr Color kDecoyBaseColour = {0.5f, 0.5f, 0.5f, 0.5f};

// Where the first-person camera sits for each character (local to the eyes' pivot).
const std::vector<Vector3> kCameraPlaces = {{0, 0.05f, 0.25f}, {0, 0.15f, 0.10f}, {0, 0.10f, 0.20f}};
// The body's place under the avatar's root (whose origin is the capsule's middle).
constexpr Vector3 kBodyAt = {0, -1.0f, 0};
// The "Mask" mouth's rest place; the "Mr Frog" mouth sits at the front of the head.
constexpr Vector3 kMaskMouthAt = {-0.033f, 0.125f, 0.891f};
constexpr Vector3 kFrogMouthAt = {0, 1.55f, 0.35f};
constexpr Vector3 kFrogMouthRest = {98.16199f, -291.068f, -298.025f}; // local Euler angles
// Sounds: silent clips of these lengths until the sound assets come.
constexpr int kClipRate = 8000;
constexpr float kJumpSeconds = 0.6f, kFallSeconds = 0.5f;

// The shapes every body is built from, shared by the parts of one avatar.
struct Shapes {
    std::shared_ptr<engine::Mesh> cube, sphere, capsule;
};

std::shared_ptr<engine::Mesh> MakeMesh(std::string name, std::vector<Vector3> vertices,
                                       std::vector<int> triangles) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = std::move(name);
    mesh->SetVertices(std::move(vertices));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
    return mesh;
}

Shapes MakeShapes() {
    Shapes shapes;
    shapes.cube = MakeMesh("Cube",
                           {{-0.5f, -0.5f, -0.5f},
                            {0.5f, -0.5f, -0.5f},
                            {0.5f, 0.5f, -0.5f},
                            {-0.5f, 0.5f, -0.5f},
                            {-0.5f, -0.5f, 0.5f},
                            {0.5f, -0.5f, 0.5f},
                            {0.5f, 0.5f, 0.5f},
                            {-0.5f, 0.5f, 0.5f}},
                           {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                            3, 7, 6, 3, 6, 2, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5});
    // An octahedron stands in for the round shapes; the capsule is one stretched along y.
    const std::vector<int> octahedron = {0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4,
                                         2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5};
    shapes.sphere = MakeMesh(
        "Sphere", {{0.5f, 0, 0}, {-0.5f, 0, 0}, {0, 0, 0.5f}, {0, 0, -0.5f}, {0, 0.5f, 0}, {0, -0.5f, 0}},
        octahedron);
    shapes.capsule =
        MakeMesh("Capsule", {{0.5f, 0, 0}, {-0.5f, 0, 0}, {0, 0, 0.5f}, {0, 0, -0.5f}, {0, 1, 0}, {0, -1, 0}},
                 octahedron);
    return shapes;
}

std::shared_ptr<engine::Material> Paint(std::string name, Color colour) {
    auto material = std::make_shared<engine::Material>();
    material->name = std::move(name);
    material->color = colour;
    return material;
}

GameObject& Node(World& world, std::string name, Transform& parent, bool shown = true, Vector3 at = {}) {
    GameObject& node = world.CreateObject(std::move(name), &parent);
    node.transform().SetLocalPosition(at);
    node.SetActive(shown);
    return node;
}

// A deformable body part (the meshes the x-ray and the first-person view act on).
GameObject& BodyPart(World& world, std::string name, Transform& parent,
                     const std::shared_ptr<engine::Mesh>& mesh,
                     const std::shared_ptr<engine::Material>& material, Vector3 at, Vector3 size) {
    GameObject& part = Node(world, std::move(name), parent, true, at);
    part.transform().SetLocalScale(size);
    engine::SkinnedMeshRenderer& renderer = part.AddComponent<engine::SkinnedMeshRenderer>();
    renderer.sharedMesh = mesh;
    renderer.SetMaterial(material);
    return part;
}

// A rigid part (a hat, a mouth).
GameObject& RigidPart(World& world, std::string name, Transform& parent,
                      const std::shared_ptr<engine::Mesh>& mesh,
                      const std::shared_ptr<engine::Material>& material, Vector3 at, Vector3 size) {
    GameObject& part = Node(world, std::move(name), parent, true, at);
    part.transform().SetLocalScale(size);
    part.AddComponent<engine::MeshFilter>().mesh = mesh;
    part.AddComponent<engine::MeshRenderer>().SetMaterial(material);
    return part;
}

// A body animator, standing still.
engine::Animator& BodyAnimator(GameObject& object) {
    engine::Animator& animator = object.AddComponent<engine::Animator>();
    for (const char* state : {"Walk", "Run", "Jump"})
        animator.SetBool(state, false);
    return animator;
}

engine::AudioSource& Sound(GameObject& object, std::string clipName, float seconds) {
    engine::AudioSource& source = object.AddComponent<engine::AudioSource>();
    source.clip =
        std::make_shared<engine::AudioClip>(std::move(clipName), int(seconds * kClipRate), 1, kClipRate);
    return source;
}

// "Mr Frog", skin 0: the animated rig first, then the "body" meshes, and the mouth among them.
GameObject& FrogSkin0(World& world, Transform& parent, const Shapes& s, PlayerManager& avatar) {
    const auto paint = Paint("MrFrog0", kFrogColours[0]);
    GameObject& skin = Node(world, "MrFrog0", parent, false, kBodyAt);
    Transform& t = skin.transform();
    BodyAnimator(Node(world, "Rig", t));
    BodyPart(world, "body_torso", t, s.capsule, paint, {0, 0.9f, 0}, {0.8f, 0.45f, 0.7f});
    BodyPart(world, "body_head", t, s.sphere, paint, {0, 1.5f, 0.1f}, {0.7f, 0.5f, 0.6f});
    BodyPart(world, "body_legs", t, s.cube, paint, {0, 0.3f, 0}, {0.6f, 0.6f, 0.4f});
    BodyPart(world, "body_arms", t, s.cube, paint, {0, 1.0f, 0}, {1.1f, 0.2f, 0.2f});
    GameObject& mouth = RigidPart(world, "Mouth", t, s.cube, Paint("FrogMouth", kMouthColour), kFrogMouthAt,
                                  {0.4f, 0.05f, 0.1f});
    mouth.transform().SetLocalEulerAngles(kFrogMouthRest);
    avatar.mouthes[0] = mouth;
    return skin;
}

// "Mr Frog", skin 1: animated as a whole; its crown and cape are the parts the owner's camera must not see.
GameObject& FrogSkin1(World& world, Transform& parent, const Shapes& s, PlayerManager& avatar) {
    const auto paint = Paint("MrFrog1", kFrogColours[1]);
    GameObject& skin = Node(world, "MrFrog1", parent, false, kBodyAt);
    BodyAnimator(skin);
    Transform& t = skin.transform();
    BodyPart(world, "body_main", t, s.capsule, paint, {0, 0.8f, 0}, {0.8f, 0.6f, 0.7f});
    BodyPart(world, "body_head", t, s.sphere, paint, {0, 1.5f, 0.1f}, {0.7f, 0.5f, 0.6f});
    GameObject& crown = RigidPart(world, "Crown", t, s.cube, paint, {0, 1.85f, 0}, {0.4f, 0.2f, 0.4f});
    GameObject& cape = RigidPart(world, "Cape", t, s.cube, paint, {0, 1.0f, -0.4f}, {0.8f, 1.0f, 0.05f});
    avatar.cutterMrFrog = {crown, cape};
    return skin;
}

// "Switch": the model holds the rig first and then the "Object" meshes. Skin 0 animates the rig, the
// others the model as a whole.
GameObject& SwitchSkin(World& world, Transform& parent, const Shapes& s, int number) {
    const std::string name = "Switch" + std::to_string(number);
    const auto paint = Paint(name, kSwitchColours[number]);
    GameObject& skin = Node(world, name, parent, false, kBodyAt);
    GameObject& model = Node(world, "Model", skin.transform());
    GameObject& rig = Node(world, "Armature", model.transform());
    BodyAnimator(number == 0 ? rig : model);
    Transform& t = model.transform();
    BodyPart(world, "Object_Torso", t, s.capsule, paint, {0, 0.9f, 0}, {0.7f, 0.5f, 0.5f});
    BodyPart(world, "Object_Head", t, s.sphere, paint, {0, 1.6f, 0}, {0.5f, 0.5f, 0.5f});
    BodyPart(world, "Object_Legs", t, s.cube, paint, {0, 0.3f, 0}, {0.5f, 0.6f, 0.3f});
    BodyPart(world, "Object_Arms", t, s.cube, paint, {0, 1.1f, 0}, {1.2f, 0.15f, 0.15f});
    return skin;
}

// "Mask": the "default" meshes; skin 0 also wears the moustached mouth.
GameObject& MaskSkin(World& world, Transform& parent, const Shapes& s, int number) {
    const std::string name = "Mask" + std::to_string(number);
    const auto paint = Paint(name, kMaskColours[number]);
    GameObject& skin = Node(world, name, parent, false);
    Transform& t = skin.transform();
    BodyPart(world, "default_body", t, s.capsule, paint, {0, 0.9f, 0}, {0.7f, 0.5f, 0.6f});
    BodyPart(world, "default_head", t, s.sphere, paint, {0, 1.55f, 0}, {0.55f, 0.55f, 0.55f});
    BodyPart(world, "default_cloak", t, s.cube, paint, {0, 0.8f, -0.3f}, {0.9f, 1.2f, 0.05f});
    BodyPart(world, "default_hands", t, s.cube, paint, {0, 1.0f, 0.2f}, {1.0f, 0.15f, 0.15f});
    return skin;
}

GameObject& MaskMouth(World& world, Transform& parent, const Shapes& s) {
    GameObject& mouth = RigidPart(world, "MaskMouth", parent, s.cube, Paint("MaskMouth", kMouthColour),
                                  kMaskMouthAt, {0.3f, 0.06f, 0.05f});
    engine::Animator& animator = mouth.AddComponent<engine::Animator>();
    for (const char* state : {"Mustache", "idlemusfake", "idlemusnormal"})
        animator.SetBool(state, false);
    return mouth;
}

// A decoy of the "Switch" character: a grey base (hidden on its creator's client) and the Switch skins,
// of which ChooseSwitchSkin shows its owner's.
GameObject& BuildDecoy(World& world, std::string name, std::string_view tag) {
    const Shapes s = MakeShapes();
    GameObject& root = world.CreateObject(std::move(name));
    root.tag = std::string(tag);
    root.AddComponent<engine::NetworkView>();
    ChooseSwitchSkin& dress = root.AddComponent<ChooseSwitchSkin>();
    GameObject& base = Node(world, "Base", root.transform());
    const auto grey = Paint("DecoyBase", kDecoyBaseColour);
    BodyPart(world, "Object_Outline", base.transform(), s.capsule, grey, {0, 0.9f, 0}, {0.75f, 0.9f, 0.6f});
    for (int number = 0; number < kSwitchSkins; ++number)
        dress.Skins.push_back(SwitchSkin(world, root.transform(), s, number));
    return root;
}

} // namespace

void BuildCharacterBodies(World& world, GameObject& root, PlayerManager& avatar) {
    const Shapes shapes = MakeShapes();
    GameObject& bodies = Node(world, "Bodies", root.transform());
    Transform& at = bodies.transform();
    avatar.mouthes.assign(3, {});

    GameObject& frog0 = FrogSkin0(world, at, shapes, avatar);
    avatar.MrFrogSkins = {frog0, FrogSkin1(world, at, shapes, avatar)};
    avatar.MrFrog = frog0; // the default body before the choice

    for (int number = 0; number < kSwitchSkins; ++number)
        avatar.SwitchSkins.push_back(SwitchSkin(world, at, shapes, number));

    // One animator drives every "Mask" skin.
    GameObject& mask = Node(world, "MaskBody", at, true, kBodyAt);
    engine::Animator& maskAnimator = BodyAnimator(mask);
    for (int number = 0; number < kMaskSkins; ++number)
        avatar.MaskSkins.push_back(MaskSkin(world, mask.transform(), shapes, number));
    avatar.mouthes[2] = MaskMouth(world, avatar.MaskSkins[0]->transform(), shapes);

    avatar.animators = {frog0.transform().GetChild(0)->gameObject().GetComponent<engine::Animator>(),
                        &maskAnimator};
    avatar.camerasofcharacters = kCameraPlaces;
    avatar.JumpSound = Sound(root, "Jump", kJumpSeconds);
    avatar.FallSound = Sound(root, "Fall", kFallSeconds);

    SpecialSpells& spells = root.AddComponent<SpecialSpells>();
    spells.playerman = avatar;
    spells.playerm = avatar.playerm;
    avatar.spc = spells;
    DressCharacterSpells(root, avatar, spells);
    BuildAirDrawing(world, root, avatar);
}

void BuildCharacterChoice(World& world, PlayerManager& avatar) {
    GameObject& screen = *avatar.BackgroundChoose;
    const Ref<PlayerManager> self(avatar);
    // The three characters side by side, left of the screen part that turns the look.
    constexpr float kCardWidth = 220, kCardHeight = 260, kCardGap = 20, kRowCentre = 0.35f;
    float x = -(kCardWidth + kCardGap);
    for (std::string_view character : {Characters::MrFrog, Characters::Switch, Characters::Mask}) {
        const std::string name(character);
        GameObject& button = Node(world, name, screen.transform());
        engine::RectTransform& rect = button.AddComponent<engine::RectTransform>();
        rect.SetAnchor({kRowCentre, 0.5f});
        rect.position = {x, 0};
        rect.size = {kCardWidth, kCardHeight};
        x += kCardWidth + kCardGap;
        button.AddComponent<engine::Button>().onClick.AddListener([self, name] {
            if (self)
                self->ChooseCharacter(name);
        });
        engine::Text& caption = Node(world, "Text", button.transform()).AddComponent<engine::Text>();
        caption.text = name;
        caption.color = {0.1f, 0.1f, 0.12f, 1}; // dark on the light card
    }
    avatar.Switch = Node(world, "Switch", *screen.transform().parent(), false);
}

GameObject& BuildFakeBody(World& world) {
    return BuildDecoy(world, "FakeBody", Tags::Fake);
}

GameObject& BuildMainBody(World& world) {
    return BuildDecoy(world, "MainBody", Tags::Main);
}

} // namespace game
