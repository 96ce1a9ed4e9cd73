#include "game/content/MenuScreens.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"
#include "engine/media/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/account/BookChoose.h"
#include "game/account/BookScript.h"
#include "game/account/BuySpell.h"
#include "game/account/DatabaseManager.h"
#include "game/account/EquipSpell.h"
#include "game/account/GooglePlayManager.h"
#include "game/account/PopUpWindows.h"
#include "game/account/ResponsiveBook.h"
#include "game/account/SecScript.h"
#include "game/account/itempay.h"
#include "game/common/Names.h"
#include "game/lobby/Multiplayer.h"

namespace game {

const std::array<ShopSpell, 6> kShopSpells = {{
    {SpellIds::BlackHole, 300, 1500},
    {SpellIds::FlameBall, 150, 800},
    {SpellIds::HealingBall, 200, 1000},
    {SpellIds::BeamPoint, 250, 1200},
    {SpellIds::FlameThrough, 350, 1800},
    {SpellIds::Faster, 100, 500},
}};

namespace {

// The menu camera: the skin view looks at the display models, the home view at the main menu.
constexpr engine::Vector3 kSkinViewPosition = {610.0f, 152.0f, -560.0f};
constexpr engine::Vector3 kHomeViewPosition = {580.0f, 158.0f, -530.0f};
constexpr engine::Vector3 kHomeViewAngles = {-4.9f, -105.2f, 0};
// Where the display models stand, in front of the skin view.
constexpr engine::Vector3 kDisplayModelsPosition = {600.0f, 150.0f, -560.0f};
constexpr float kModelSpacing = 3;
// The two lists start out of view, to the right.
constexpr float kListOutX = 2000;
// Book cards stand in a row in the book.
constexpr float kCardSpacing = 120, kFirstCardX = -300, kCardY = 40;
constexpr float kListSlideSeconds = 2.0f;
const char* const kCharacterOfSlot[kSkinSlots] = {"MrFrog", "Switch", "Mask"};
// Coin packs shown by the coin shop list.
const char* const kCoinPacks[] = {"500 coins", "1200 coins", "3000 coins"};
// The shop entries in their section: a grid of cards, three in a row.
constexpr int kEntriesPerRow = 3;
constexpr engine::UiPoint kEntrySize = {280, 200};
constexpr float kEntryGap = 20, kListTop = 60;
// The style buttons of a skin slot, one under another, and the price tag below them.
constexpr engine::UiPoint kStyleButtonSize = {280, 60};
constexpr float kStyleButtonGap = 70;

// The popup's canvas sorts over the menu's own.
constexpr int kPopupSortingOrder = 10;

// The menu buttons' click: a short decaying tone.
constexpr int kClickRate = 16000, kClickSamples = 800;
constexpr float kClickHz = 1200, kClickVolume = 0.4f, kClickDecay = 60;

std::shared_ptr<engine::AudioClip> MakeClick() {
    auto clip = std::make_shared<engine::AudioClip>("Click", kClickSamples, 1, kClickRate);
    std::vector<float> samples(kClickSamples);
    for (int i = 0; i < kClickSamples; ++i) {
        const float t = float(i) / kClickRate;
        samples[size_t(i)] =
            kClickVolume * std::exp(-kClickDecay * t) * std::sin(2 * 3.14159265f * kClickHz * t);
    }
    clip->SetData(samples, 0);
    return clip;
}

engine::GameObject& Panel(engine::World& world, std::string name, engine::Transform* parent, bool shown) {
    engine::GameObject& panel = world.CreateObject(std::move(name), parent);
    panel.SetActive(shown);
    return panel;
}

engine::Text& Label(engine::World& world, std::string name, engine::Transform& parent, std::string text) {
    engine::Text& label = world.CreateObject(std::move(name), &parent).AddComponent<engine::Text>();
    label.text = std::move(text);
    return label;
}

engine::Button& PlainButton(engine::World& world, std::string name, engine::Transform* parent,
                            std::string caption, bool shown = true) {
    engine::GameObject& object = Panel(world, std::move(name), parent, shown);
    Label(world, "Text", object.transform(), std::move(caption)).color = {0.1f, 0.1f, 0.12f,
                                                                          1}; // dark on the face
    return object.AddComponent<engine::Button>();
}

// Gives an element its rect: fixed size, hung at `anchor` of its parent by the same point of its own.
engine::RectTransform& Place(engine::GameObject& element, engine::UiPoint anchor, engine::UiPoint position,
                             engine::UiPoint size) {
    engine::RectTransform* rect = element.GetComponent<engine::RectTransform>();
    if (!rect)
        rect = &element.AddComponent<engine::RectTransform>();
    rect->SetAnchor(anchor);
    rect->pivot = anchor;
    rect->position = position;
    rect->size = size;
    return *rect;
}

// A list that slides in from the side: it fills its section below the section's title row, and keeps the
// horizontal offset that the slide moves.
void LayList(engine::RectTransform& list) {
    list.anchorMin = {0, 0};
    list.anchorMax = {1, 1};
    list.pivot = {0.5f, 0.5f};
    list.position.y = kListTop / 2;
    list.size = {0, -kListTop};
}

// A card of a list: the i-th of a grid, `perRow` in a row.
void LayCard(engine::GameObject& card, int i, int perRow) {
    const float x = kEntryGap + float(i % perRow) * (kEntrySize.x + kEntryGap);
    const float y = kEntryGap + float(i / perRow) * (kEntrySize.y + kEntryGap);
    Place(card, {0, 0}, {x, y}, kEntrySize);
}

// A band across the top or the bottom of its parent (anchor y 0 or 1), `inset` in from each side.
void LayBand(engine::GameObject& element, float anchorY, float offset, float height, float inset = 10) {
    engine::RectTransform& rect = Place(element, {0.5f, anchorY}, {0, offset}, {-2 * inset, height});
    rect.anchorMin = {0, anchorY};
    rect.anchorMax = {1, anchorY};
    rect.pivot = {0.5f, anchorY};
}

// A button whose press calls `action` on `target` while that component lives.
template <class T, class Action>
engine::Button& ButtonOn(engine::World& world, std::string name, engine::Transform* parent,
                         std::string caption, T& target, Action action, bool shown = true) {
    engine::Button& button = PlainButton(world, std::move(name), parent, std::move(caption), shown);
    button.onClick.AddListener([ref = engine::Ref<T>(target), action] {
        if (T* live = ref.Get())
            action(*live);
    });
    return button;
}

void BuildCamera(engine::World& world, Multiplayer& lobby) {
    engine::GameObject& camera = world.CreateObject("MenuCamera");
    camera.AddComponent<engine::Camera>();
    camera.transform().SetPositionAndRotation(kHomeViewPosition, engine::Quaternion::Euler(kHomeViewAngles));
    lobby.Camera = camera;
    lobby.camlocations = {kSkinViewPosition, kHomeViewPosition};
    engine::ParticleSystem& bolt = world.CreateObject("LightBolt").AddComponent<engine::ParticleSystem>();
    bolt.loop = false;
    lobby.LightBolt = bolt;
}

void BuildPopup(engine::World& world, engine::Transform& canvas, Multiplayer& lobby) {
    engine::GameObject& root = Panel(world, "PopUp", &canvas, false);
    // The popup stands over every panel of the menu, those made after it too.
    engine::Canvas& layer = root.AddComponent<engine::Canvas>();
    layer.overrideSorting = true;
    layer.sortingOrder = kPopupSortingOrder;
    engine::GameObject& window = world.CreateObject("PopUpWindow", &root.transform());
    PopUpWindows& popup = window.AddComponent<PopUpWindows>();
    popup.messagete = Label(world, "messagete", window.transform(), "");
    popup.Yes =
        ButtonOn(world, "Yes", &window.transform(), "OK", popup, [](PopUpWindows& p) { p.ButtonNo(); });
    popup.No =
        ButtonOn(world, "No", &window.transform(), "Close", popup, [](PopUpWindows& p) { p.ButtonNo(); });
    lobby.popwindow = popup;
}

// The spell shop: the spell list (first child of SpellSection) holds one entry per spell.
void BuildSpellShop(engine::World& world, engine::Transform& canvas, Multiplayer& lobby,
                    GooglePlayManager& account) {
    engine::GameObject& section = Panel(world, "SpellSection", &canvas, false);
    engine::GameObject& list = world.CreateObject("SpellList", &section.transform());
    engine::RectTransform& rect = list.AddComponent<engine::RectTransform>();
    rect.position.x = kListOutX;
    LayList(rect);
    int index = 0;
    for (const ShopSpell& spell : kShopSpells) {
        engine::GameObject& entry = world.CreateObject(std::string(spell.id), &list.transform());
        LayCard(entry, index++, kEntriesPerRow);
        LayBand(Label(world, "Name", entry.transform(), std::string(spell.id)).gameObject(), 0, 10, 40);
        BuySpell& shop = entry.AddComponent<BuySpell>();
        shop.spellname = std::string(spell.id);
        shop.price = spell.coins;
        shop.crystals = spell.points;
        shop.gop = account;
        shop.popb = lobby.popwindow;
        shop.pricet =
            Label(world, "Price", entry.transform(),
                  std::to_string(spell.coins) + " coins / " + std::to_string(spell.points) + " points");
        LayBand(shop.pricet->gameObject(), 1, -10, 40);
        shop.btnr = Panel(world, "BuyMark", &entry.transform(), true);
        Place(*shop.btnr, {1, 0}, {-8, 8}, {24, 24});
        engine::Button& button = entry.AddComponent<engine::Button>();
        button.onClick.AddListener([ref = engine::Ref<BuySpell>(shop)] {
            if (BuySpell* live = ref.Get())
                live->TryBuy();
        });
    }
    lobby.SpellSection = section;
    lobby.listTransform = rect;
    lobby.targetObject = section;
}

// The coin shop: a list of coin packs, bought outside the game.
void BuildCoinShop(engine::World& world, engine::Transform& canvas, Multiplayer& lobby) {
    engine::GameObject& section = Panel(world, "ShopSection", &canvas, false);
    engine::GameObject& list = Panel(world, "ShopList", &section.transform(), false);
    engine::RectTransform& rect = list.AddComponent<engine::RectTransform>();
    rect.position.x = kListOutX;
    LayList(rect);
    int index = 0;
    for (const char* pack : kCoinPacks)
        LayCard(Label(world, "CoinPack", list.transform(), pack).gameObject(), index++, kEntriesPerRow);
    lobby.ShopSection = section;
    lobby.ShopSelect = Panel(world, "ShopSelect", &canvas, false);
    lobby.listTransformS = rect;
    lobby.targetObjectS = list;
}

// The menu's spell book, registered as the world's book so that its cards find their sections. Its card
// templates stand, inactive, in a row of the book.
void BuildBook(engine::World& world, engine::Transform& canvas, Multiplayer& lobby,
               GooglePlayManager& account) {
    engine::GameObject& section = Panel(world, "BookSection", &canvas, false);
    engine::GameObject& bookObject = world.CreateObject("Book", &section.transform());
    BookScript& book = bookObject.AddComponent<BookScript>();
    book.OwnedItem = world.CreateObject("OwnedItem", &bookObject.transform());
    book.EquipItem = world.CreateObject("EquipItem", &bookObject.transform());
    book.equiptext = Label(world, "equiptext", bookObject.transform(), "");
    // The book: its message along the top, the owned cards on the left, the equipped ones on the right.
    LayBand(book.equiptext->gameObject(), 0, 10, 36);
    engine::RectTransform& owned = Place(*book.OwnedItem, {0, 0}, {20, 56}, {-30, -136});
    owned.anchorMax = {0.5f, 1};
    engine::RectTransform& equipped = Place(*book.EquipItem, {0.5f, 0}, {10, 56}, {-30, -136});
    equipped.anchorMax = {1, 1};
    book.gop = account;
    engine::GameObject& templates = Panel(world, "CardTemplates", &bookObject.transform(), false);
    float x = kFirstCardX;
    for (const ShopSpell& spell : kShopSpells) {
        engine::GameObject& card = world.CreateObject(std::string(spell.id), &templates.transform());
        card.transform().SetLocalPosition({x, kCardY, 0});
        card.AddComponent<EquipSpell>().SpellName = std::string(spell.id);
        book.Items.emplace_back(card);
        x += kCardSpacing;
    }
    BookScript::Instance(world) = book;
    lobby.BookSection = section;
    lobby.BookSelect = Panel(world, "BookSelect", &canvas, false);
    lobby.boksc = book;
    ButtonOn(world, "CloseBook", &section.transform(), "Close", book, [](BookScript& b) { b.Finish(); });
}

// One skin slot: its display model (one child per style), its style buttons (child i is style i's button,
// whose second child marks the chosen style and whose third is the price badge of a style for sale), its
// chooser on the buttons' object, and the price tags of the styles for sale.
void BuildSkinSlot(engine::World& world, int slot, engine::Transform& models, engine::Transform& section,
                   Multiplayer& lobby) {
    engine::GameObject& model =
        Panel(world, std::string("SkinModel ") + kCharacterOfSlot[slot], &models, false);
    model.transform().SetLocalPosition({kModelSpacing * float(slot), 0, 0});
    engine::GameObject& buttons =
        Panel(world, std::string("SkinButtons ") + kCharacterOfSlot[slot], &section, false);
    SecScript& chooser = buttons.AddComponent<SecScript>();
    chooser.locationindex = slot;
    chooser.mp = lobby;
    for (int style = 0; style < kStylesOfSlot[size_t(slot)]; ++style) {
        const std::string item = StyleItemName(slot, style);
        chooser.allskins.emplace_back(Panel(world, item, &model.transform(), style == 0));
        engine::Button& button = ButtonOn(world, item, &buttons.transform(), "Style " + std::to_string(style),
                                          chooser, [style](SecScript& s) { s.ChooseSk(style); });
        Place(button.gameObject(), {0.5f, 0}, {0, 20 + kStyleButtonGap * float(style)}, kStyleButtonSize);
        chooser.btnsskins.emplace_back(Panel(world, "Chosen", &button.transform(), style == 0));
        Place(*chooser.btnsskins.back(), {0, 0.5f}, {8, 0}, {16, 16});
        if (style > 0) {
            chooser.realcoins.emplace_back(Panel(world, "Coin", &button.transform(), true));
            Place(*chooser.realcoins.back(), {1, 0.5f}, {-8, 0}, {20, 20});
        }
    }
    // The tags stand after the buttons, each hidden until its style is previewed.
    engine::GameObject& tags = world.CreateObject("PriceTags", &buttons.transform());
    LayBand(tags, 1, -20, 60, 20);
    chooser.allbutns.emplace_back(); // style 0 is free: no tag
    for (int style = 1; style < kStylesOfSlot[size_t(slot)]; ++style) {
        const std::string item = StyleItemName(slot, style);
        engine::Button& tagButton = PlainButton(world, "Tag " + item, &tags.transform(),
                                                std::to_string(StylePrice(style)) + " coins", false);
        itempay& tag = tagButton.gameObject().AddComponent<itempay>();
        tag.mp = lobby;
        tag.itemname = item;
        tag.price = StylePrice(style);
        tag.style = style;
        tag.Coinv = Panel(world, "Coin", &tagButton.transform(), true);
        Place(*tag.Coinv, {1, 0.5f}, {-8, 0}, {20, 20});
        tagButton.onClick.AddListener([ref = engine::Ref<itempay>(tag)] {
            if (itempay* live = ref.Get())
                live->choosestylewithpaid();
        });
        chooser.allbutns.emplace_back(tagButton.gameObject());
    }
    lobby.Skins.emplace_back(model);
    lobby.skinssections.emplace_back(buttons);
}

void BuildSkins(engine::World& world, engine::Transform& canvas, Multiplayer& lobby) {
    engine::GameObject& models = world.CreateObject("DisplayModels");
    models.transform().SetPosition(kDisplayModelsPosition);
    engine::GameObject& section = Panel(world, "SkinSection", &canvas, false);
    for (int slot = 0; slot < kSkinSlots; ++slot)
        BuildSkinSlot(world, slot, models.transform(), section.transform(), lobby);
    lobby.SkinSection = section;
    engine::GameObject& select = Panel(world, "SkinSelect", &canvas, false);
    for (int slot = 0; slot < kSkinSlots; ++slot)
        ButtonOn(world, std::string("Slot ") + kCharacterOfSlot[slot], &select.transform(),
                 kCharacterOfSlot[slot], lobby, [slot](Multiplayer& m) { m.OpenSkins(slot); });
    lobby.SkinSelect = select;
    engine::GameObject& choose = Panel(world, "ChooseSkinV", &canvas, false);
    ButtonOn(world, "Skins", &choose.transform(), "Skins", lobby, [](Multiplayer& m) { m.OpenSkinsL(); });
    lobby.ChooseSkinV = choose;
}

// The panel buttons and the plain panels.
void BuildPanels(engine::World& world, engine::Transform& canvas, Multiplayer& lobby,
                 GooglePlayManager& account) {
    lobby.rlbtnback =
        ButtonOn(
            world, "rlbtnback", &canvas, "Back", lobby, [](Multiplayer& m) { m.BackFromUI(); }, false)
            .gameObject();
    lobby.CloseSelect = Panel(world, "CloseSelect", &canvas, false);
    lobby.WarLocks = Panel(world, "WarLocks", &canvas, false);
    lobby.RealBackground = Panel(world, "RealBackground", &canvas, true);
    lobby.PopWindowAccount = account.PopWindow;

    engine::Transform* skinBtn = lobby.SkinBtn ? &lobby.SkinBtn->transform() : &canvas;
    struct Entry {
        const char* name;
        const char* caption;
        void (*action)(Multiplayer&);
    };
    const Entry entries[] = {
        {"OpenSpells", "Spells", [](Multiplayer& m) { m.OpenSpells(); }},
        {"OpenBook", "Book", [](Multiplayer& m) { m.OpenBook(); }},
        {"OpenShop", "Shop", [](Multiplayer& m) { m.OpenShop(); }},
        {"ChooseSkinVV", "Skins", [](Multiplayer& m) { m.ChooseSkinVV(); }},
        {"TryOpenWarLocks", "War locks", [](Multiplayer& m) { m.TryOpenWarLocks(); }},
        {"Close", "Close", [](Multiplayer& m) { m.Close(); }},
    };
    for (const Entry& e : entries)
        ButtonOn(world, e.name, skinBtn, e.caption, lobby, e.action);
}

} // namespace

std::string StyleItemName(int slot, int style) {
    return std::string(kCharacterOfSlot[slot]) + "Style" + std::to_string(style);
}

int StylePrice(int style) {
    return 250 * style;
}

void BuildMenuScreens(engine::World& world, engine::Transform& canvas, Multiplayer& lobby,
                      GooglePlayManager& account) {
    lobby.gogpla = account;
    lobby.duration = kListSlideSeconds;
    if (engine::AudioSource* click = lobby.btnsound.Get(); click && !click->clip)
        click->clip = MakeClick();
    BuildCamera(world, lobby);
    BuildPopup(world, canvas, lobby);
    BuildSpellShop(world, canvas, lobby, account);
    BuildCoinShop(world, canvas, lobby);
    BuildBook(world, canvas, lobby, account);
    BuildSkins(world, canvas, lobby);
    BuildPanels(world, canvas, lobby, account);
    world.CreateObject("ResponsiveBook").AddComponent<ResponsiveBook>();
    world.CreateObject("DatabaseManager").AddComponent<DatabaseManager>();
    world.CreateObject("BookChoose").AddComponent<BookChoose>();
}

void AddMenuTemplates(engine::Content& content) {
    for (const ShopSpell& spell : kShopSpells) {
        const std::string id(spell.id);
        content.AddTemplate(BookScript::CardTemplateName(id),
                            [id](engine::World& world) -> engine::GameObject& {
                                engine::GameObject& card = world.CreateObject(id);
                                Label(world, "Name", card.transform(), id);
                                EquipSpell& spell = card.AddComponent<EquipSpell>();
                                spell.SpellName = id;
                                engine::Button& button = card.AddComponent<engine::Button>();
                                button.onClick.AddListener([ref = engine::Ref<EquipSpell>(spell)] {
                                    if (EquipSpell* live = ref.Get())
                                        live->EquipSpellV();
                                });
                                return card;
                            });
    }
}

} // namespace game
