/*
 * Assembles the spell objects in code, registers them as named templates, and fits an avatar with
 * the parts its spells use. AddSpellTemplates gives the content registry one builder function per
 * name, and a builder creates its object in the world it is passed. BuildAvatarSpells works on an
 * avatar under construction: it sets up the mana and fireball component, then calls the part
 * builders, which add children or components to the root and store references to them for later
 * use. The avatar's camera, canvas and shield button are read once here, and the wiring that needs
 * them is left out when they are unset.
 */
#include "game/content/SpellTemplates.h"

#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/media/Animator.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"
#include "engine/media/Material.h"
#include "engine/media/Mesh.h"
#include "engine/media/MeshFilter.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"
#include "engine/net/NetworkView.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/avatar/PlayerManager.h"
#include "game/common/Names.h"
#include "game/content/BallTemplates.h"
#include "game/content/EffectParts.h"
#include "game/content/Layers.h"
#include "game/spells/BeamScript.h"
#include "game/spells/ExplosionDamageZone.h"
#include "game/spells/ExplosionFireball.h"
#include "game/spells/FireBallScript.h"
#include "game/spells/ItemManager.h"
#include "game/spells/destroyer.h"

namespace game {

namespace {

using engine::GameObject;
using engine::World;

// The mana pool: a cast of 5 out of 20, back at 2 a second, a 3 s pause after the pool ran dry.
constexpr float kStaminaBackStrength = 2;
// Four casts drain a full pool of 20. At 2 a second, refilling it from empty takes 10 s on top of
// the pause.
constexpr float kStaminaDamage = 5;
constexpr float kStaminaReturnDelay = 3;
// The projectile: a solid core that strikes the ground, in a slightly larger trigger shell that meets
// avatars, props and walls before the core would bounce off them.
constexpr float kFireballCore = 0.25f;
// With radii of 0.4 and 0.25, the shell overlaps an obstacle 0.15 units before the core touches
// it.
constexpr float kFireballShell = 0.4f;
// Gives both the burst's duration and the destroyer's amount, so the two stay equal. It is also
// longer than the 1 s sound that plays on the same object.
constexpr float kExplosionSeconds = 1.5f;
// Sounds: silent clips of these lengths until the sound assets come.
constexpr float kEmptyManaSeconds = 0.4f, kExplosionSoundSeconds = 1.0f;
constexpr float kBoostSoundSeconds = 0.6f, kSpeedLoopSeconds = 1.0f, kKillBeamSeconds = 0.8f;
// The avatar's spell effects, in its local space (eyes at 0.7 above the centre, looking along +z).
constexpr engine::Vector3 kShieldSize = {2.4f, 2.6f, 2.4f};
constexpr float kBeamLength = 20, kBeamWidth = 2, kBeamHeight = 2.5f; // the catch volume in front
constexpr engine::Vector3 kFlameAt = {0, 0.3f, 1.2f};
constexpr engine::Vector3 kBookAt = {0.45f, 0.1f, 0.5f};
constexpr engine::Vector3 kBookOpenTurn = {-180, 0, -90};
constexpr engine::Vector3 kBookSize = {0.3f, 0.06f, 0.4f};
constexpr engine::Vector3 kFlameSize = {0.3f, 0.3f, 2};
constexpr float kExplosionSize = 3;
constexpr engine::Vector3 kDuelMarkSize = {1.2f, 0.1f, 1.2f};
// The spell props ride at the avatar's right side, one slot per place of the equipped list (seven spells
// may be equipped at most), each a little above the last.
constexpr engine::Vector3 kPropsAt = {0.6f, -0.2f, 0.2f};
// Slot i sits 0.18 * i above the first, so the seventh is 1.08 higher. The step is larger than the
// prop scale of 0.15, which leaves a gap of 0.03 between props that are one unit high before
// scaling.
constexpr float kPropSlotStep = 0.18f;
constexpr float kPropSize = 0.15f;
// The duel mark stays where the challenger stood for the length of a duel.
constexpr float kDuelMarkSeconds = 15;

// Both colliders sit on the root and share its one rigidbody, so the core and the shell move
// together.
GameObject& BuildFireball(World& world) {
    GameObject& root = world.CreateObject(SpellTemplates::Fireball);
    root.layer = Layers::IgnoreRaycast; // no aim or Flash stops at a fireball
    Shape(root, Glow("Fireball", {1, 0.45f, 0.1f, 1}));
    engine::SphereCollider& core = root.AddComponent<engine::SphereCollider>();
    core.radius = kFireballCore;
    engine::SphereCollider& shell = root.AddComponent<engine::SphereCollider>();
    shell.radius = kFireballShell;
    // Only the shell becomes a trigger. Setting this on the core as well would let the projectile
    // pass through the ground it should strike.
    shell.isTrigger = true;
    engine::Rigidbody& body = root.AddComponent<engine::Rigidbody>();
    // Without this the shot would sag under gravity instead of holding its line.
    body.useGravity = false;
    engine::ParticleSystem& trail = root.AddComponent<engine::ParticleSystem>();
    trail.playOnAwake = true;
    root.AddComponent<FireBallScript>();
    return root;
}

// A one-shot effect: the burst does not loop, and both burst and sound start on their own, so
// creating the object is enough to play it.
GameObject& BuildExplosion(World& world) {
    GameObject& root = world.CreateObject(SpellTemplates::Explosion);
    root.transform().SetLocalScale({kExplosionSize, kExplosionSize, kExplosionSize});
    Shape(root, Glow("Explosion", {1, 0.7f, 0.2f, 0.8f}));
    engine::ParticleSystem& burst = root.AddComponent<engine::ParticleSystem>();
    burst.loop = false;
    burst.duration = kExplosionSeconds;
    burst.playOnAwake = true;
    Sound(root, "Explosion", kExplosionSoundSeconds).playOnAwake = true;
    root.AddComponent<destroyer>().destroyamount = kExplosionSeconds;
    return root;
}

// Creates a child of the given parent at a position in the parent's local space. A part made with
// `shown` false starts inactive and stays hidden until other code activates it.
GameObject& Part(World& world, std::string name, GameObject& parent, engine::Vector3 at, bool shown) {
    GameObject& part = world.CreateObject(std::move(name), &parent.transform());
    part.transform().SetLocalPosition(at);
    part.SetActive(shown);
    return part;
}

// The literal "better" is also the template's key in AddSpellTemplates. No shared constant ties
// the two together, so a rename has to touch both places.
GameObject& BuildDuelMark(World& world) {
    GameObject& root = world.CreateObject("better");
    root.AddComponent<engine::NetworkView>();
    root.transform().SetLocalScale(kDuelMarkSize);
    Shape(root, Glow("DuelMark", {0.9f, 0.8f, 0.1f, 0.7f}));
    engine::ParticleSystem& glow = root.AddComponent<engine::ParticleSystem>();
    glow.playOnAwake = true;
    root.AddComponent<destroyer>().destroyamount = kDuelMarkSeconds;
    return root;
}

// The particle part is created active, unlike the shield, beam and flame, so its particle system
// can be started through effectspeed without activating an object first.
void BuildSpeedBoost(World& world, GameObject& root, PlayerManager& avatar) {
    engine::ParticleSystem& boost =
        Part(world, "effectspeed", root, {}, true).AddComponent<engine::ParticleSystem>();
    avatar.effectspeed = boost;
    avatar.Faster = Sound(root, "Faster", kBoostSoundSeconds);
    engine::AudioSource& loop = Sound(root, "SpeedSound", kSpeedLoopSeconds);
    // Only the second source loops: its 1 s clip repeats until something stops it, while Faster is
    // left as a single sound.
    loop.loop = true;
    avatar.SpeedSound = loop;
}

// Two members differ only in the case of one letter: Shieldb is the shield object made here, and
// shieldb is the button that must already be set if a click is to reach BtnShield.
void BuildShield(World& world, GameObject& root, PlayerManager& avatar) {
    GameObject& shield = Part(world, "Shieldb", root, {}, false);
    shield.transform().SetLocalScale(kShieldSize);
    Shape(shield, Glow("Shield", {0.4f, 0.7f, 1, 0.35f}));
    avatar.Shieldb = shield;
    if (avatar.shieldb) {
        // The listener keeps a Ref and tests it on each click, because the button may still exist
        // when the avatar does not. A captured plain reference would dangle then.
        const engine::Ref<PlayerManager> self(avatar);
        avatar.shieldb->onClick.AddListener([self] {
            if (self)
                self->BtnShield();
        });
    }
}

// The beam: a trigger volume in front of the avatar that catches the avatars inside it, and its glow.
void BuildBeam(World& world, GameObject& root, PlayerManager& avatar) {
    // The box is centred on its object, so moving it half its length forward (10 of 20) makes the
    // volume run from the avatar's own position to 20 units ahead.
    GameObject& catcher = Part(world, "Beam", root, {0, 0, kBeamLength / 2}, false);
    catcher.layer = Layers::IgnoreRaycast;
    engine::BoxCollider& volume = catcher.AddComponent<engine::BoxCollider>();
    volume.size = {kBeamWidth, kBeamHeight, kBeamLength};
    volume.isTrigger = true;
    catcher.AddComponent<BeamScript>();
    // The glow is a sibling of the catcher, not its child or the same object. Its scale of 0.5 x
    // 0.5 x 20 would otherwise stretch the trigger volume too.
    GameObject& glow = Part(world, "BeamGlow", root, {0, 0, kBeamLength / 2}, false);
    glow.transform().SetLocalScale({kBeamWidth / 4, kBeamWidth / 4, kBeamLength});
    Shape(glow, Glow("Beam", {0.6f, 0.2f, 1, 0.6f}), Form::Block);
    glow.AddComponent<engine::ParticleSystem>().playOnAwake = true;
    // The catcher comes first and the glow second, so code that picks an entry by index depends on
    // this order. Both start hidden.
    avatar.Beams = {catcher, glow};
    avatar.KillBeam = Sound(root, "KillBeam", kKillBeamSeconds);
}

void BuildFlamethrower(World& world, GameObject& root, PlayerManager& avatar) {
    GameObject& flame = Part(world, "flamthrower", root, kFlameAt, false);
    flame.transform().SetLocalScale(kFlameSize);
    Shape(flame, Glow("Flame", {1, 0.35f, 0.05f, 0.8f}));
    flame.AddComponent<engine::ParticleSystem>().playOnAwake = true;
    avatar.flamthrower = flame;
}

void BuildBook(World& world, GameObject& root, PlayerManager& avatar) {
    GameObject& book = Part(world, "BookConnect", root, kBookAt, true);
    book.transform().SetLocalEulerAngles(kBookOpenTurn);
    book.transform().SetLocalScale(kBookSize);
    Shape(book, Glow("Book", {0.45f, 0.25f, 0.1f, 1}), Form::Block);
    book.AddComponent<engine::Animator>();
    avatar.BookConnect = book;
}

// One networked prop per spell ID, named by it; its colour tells the spells apart.
engine::Content::TemplateFn SpellProp(std::string_view spellId, engine::Color color) {
    // The ID is copied into a string that the lambda owns. The builder runs later, when the text
    // behind the string_view argument need not exist any more.
    return [name = std::string(spellId), color](World& world) -> GameObject& {
        GameObject& root = world.CreateObject(name);
        root.AddComponent<engine::NetworkView>();
        root.transform().SetLocalScale({kPropSize, kPropSize, kPropSize});
        Shape(root, Glow(name, color));
        return root;
    };
}

// The manager component goes on the avatar's root, while the slots hang below the "ExternalSpell"
// child. Moving that child therefore moves all the slots together.
void BuildSpellProps(World& world, GameObject& root, PlayerManager& avatar) {
    GameObject& parent = Part(world, "ExternalSpell", root, kPropsAt, true);
    ItemManager& items = root.AddComponent<ItemManager>();
    items.playerman = avatar;
    items.ExternalSpell = parent;
    // Slots are created and appended in index order, so locationsitems[i] is the slot at height
    // 0.18 * i. There are as many slots as spell IDs, and the props themselves are not created
    // here.
    for (size_t i = 0; i < SpellIds::All.size(); ++i) {
        GameObject& slot =
            Part(world, "Slot" + std::to_string(i), parent, {0, kPropSlotStep * float(i), 0}, true);
        items.locationsitems.emplace_back(slot);
    }
}

// Carries the damage zone alone, with no shape or sound. The visible and audible part is the
// separate explosion template.
GameObject& BuildBlast(World& world) {
    GameObject& root = world.CreateObject(SpellTemplates::Blast);
    root.AddComponent<ExplosionDamageZone>();
    return root;
}

} // namespace

// Only registers the builders; no spell object is created by this call.
void AddSpellTemplates(engine::Content& content) {
    content.AddTemplate(SpellTemplates::Fireball, BuildFireball);
    content.AddTemplate(SpellTemplates::Explosion, BuildExplosion);
    content.AddTemplate(SpellTemplates::Blast, BuildBlast);
    content.AddTemplate("better", BuildDuelMark);
    const engine::Color propColors[] = {{0.2f, 0.1f, 0.4f, 1}, {1, 0.4f, 0.1f, 1}, {0.3f, 0.9f, 0.5f, 1},
                                        {0.6f, 0.2f, 1, 1},    {1, 0.2f, 0.1f, 1}, {0.2f, 0.8f, 1, 1},
                                        {0.9f, 0.8f, 0.1f, 1}};
    // Colour i belongs to spell ID i. The check stops the build when a spell is added without a
    // colour, but it cannot notice a changed order, which would swap the props' colours.
    static_assert(std::size(propColors) == SpellIds::All.size());
    for (size_t i = 0; i < SpellIds::All.size(); ++i)
        content.AddTemplate(std::string(SpellIds::All[i]), SpellProp(SpellIds::All[i], propColors[i]));
    AddBallTemplates(content);
}

// Call it once per avatar: each call adds another fireball component and a further set of child
// parts.
void BuildAvatarSpells(World& world, GameObject& root, PlayerManager& avatar) {
    ExplosionFireball& fireball = root.AddComponent<ExplosionFireball>();
    // These three fields take template names instead of objects, so each must match a name
    // registered in AddSpellTemplates.
    fireball.fireballPrefab = SpellTemplates::Fireball;
    fireball.explosionEffect = SpellTemplates::Explosion;
    fireball.explosionCenterPrefab = SpellTemplates::Blast;
    if (avatar.mCamera)
        fireball.CAM = avatar.mCamera->gameObject();
    fireball.playerm = avatar;
    fireball.ph = avatar.ph;
    fireball.staminaBackStrength = kStaminaBackStrength;
    fireball.staminaDamage = kStaminaDamage;
    fireball.staminaReturnDelay = kStaminaReturnDelay;
    fireball.staminasound = Sound(root, "EmptyMana", kEmptyManaSeconds);
    // An avatar without a canvas gets no mana bar and manasta stays unset, while the mana settings
    // above still apply.
    if (avatar.Canvas) {
        GameObject& bar = world.CreateObject("manasta", &avatar.Canvas->transform());
        fireball.manasta = bar.AddComponent<engine::Slider>();
    }
    BuildSpeedBoost(world, root, avatar);
    BuildShield(world, root, avatar);
    BuildBeam(world, root, avatar);
    BuildFlamethrower(world, root, avatar);
    BuildBook(world, root, avatar);
    BuildSpellProps(world, root, avatar);
    BuildAvatarBalls(world, root, avatar);
}

} // namespace game
