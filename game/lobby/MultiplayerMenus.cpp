// The menu's screens: panels, camera views, the two list slides, the skin slots on the display models and
// the style purchases.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenService.h"
#include "game/account/BookScript.h"
#include "game/account/BuySpell.h"
#include "game/account/GooglePlayManager.h"
#include "game/account/PopUpWindows.h"
#include "game/account/Purchase.h"
#include "game/lobby/Multiplayer.h"

namespace game {

namespace {

using Member = engine::Ref<engine::GameObject> Multiplayer::*;

// The panel view of the menu camera; the home and skin views stand at camlocations 1 and 0.
constexpr engine::Vector3 kPanelPosition = {595.5f, 155.4f, -540.2f};
constexpr engine::Vector3 kPanelAngles = {0, -84.6f, 0};
constexpr engine::Vector3 kHomeAngles = {-4.9f, -105.2f, 0};
constexpr engine::Vector3 kSkinAngles = {0, -78.1f, 0};
// MoveCamera reads both entries with at(), so camlocations must hold at least two positions; with
// fewer, at() throws std::out_of_range when the missing view is asked for.
constexpr size_t kSkinLocation = 0, kHomeLocation = 1;

// Where each list stands in view and out of it.
constexpr float kListIn = 0, kListOut = 2000;
// The shop entries that OpenSpells refreshes.
constexpr int kRefreshedShopEntries = 6;

constexpr std::string_view kNotEnoughCoins =
    "You don't have enough Coins to buy This Go to Shop and buy coins";

void SetShown(engine::GameObject* object, bool shown) {
    if (object)
        object->SetActive(shown);
}

void Sound(const engine::Ref<engine::AudioSource>& source) {
    if (source)
        source->Play();
}

// The counter labels sit inside their panels, so the object to switch is the label's parent. Gives
// null for a missing label or one without a parent, which SetShown then skips.
engine::GameObject* ParentOf(const engine::Ref<engine::Text>& label) {
    const engine::Text* text = label.Get();
    engine::Transform* parent = text ? text->transform().parent() : nullptr;
    return parent ? &parent->gameObject() : nullptr;
}

} // namespace

// One row of the menu's panel table.
struct Multiplayer::Screen {
    // The rows below use designated initializers: a field left out keeps the default given here,
    // and the fields a row does name must follow this declaration order.
    bool sound = true;
    View view = View::Unchanged;
    Slide spells = Slide::None, shop = Slide::None;
    std::vector<Member> shown, hidden;
    bool hideModels = false;        // every display model of the skin slots
    // Three states: true shows the panels, false hides them, and no value leaves them as the
    // previous screen had them.
    std::optional<bool> counters{}; // the coin and point counter panels
};

// Applies one row: click sound, camera, list slides, then panels on and off. Anything a row does
// not name keeps its state from the previous screen, so a row has to list each panel it wants
// gone.
void Multiplayer::ShowScreen(const Screen& screen) {
    if (screen.sound)
        Sound(btnsound);
    MoveCamera(screen.view);
    Slides(screen.spells, screen.shop);
    for (Member m : screen.shown)
        SetShown((this->*m).Get(), true);
    // Tests whether a value is present, not whether it is true; OpenWarLocks passes false and must
    // still get in here to hide the panels.
    if (screen.counters) {
        SetShown(ParentOf(countsui), *screen.counters);
        SetShown(ParentOf(pointsui), *screen.counters);
    }
    // Runs after the shown list, so an object named in both lists would end up hidden.
    for (Member m : screen.hidden)
        SetShown((this->*m).Get(), false);
    if (screen.hideModels)
        for (const engine::Ref<engine::GameObject>& model : Skins)
            SetShown(model.Get(), false);
}

void Multiplayer::MoveCamera(View view) {
    engine::GameObject* camera = Camera.Get();
    if (!camera || view == View::Unchanged)
        return;
    engine::Transform& t = camera->transform();
    switch (view) {
    case View::Home:
        t.SetPositionAndRotation(camlocations.at(kHomeLocation), engine::Quaternion::Euler(kHomeAngles));
        break;
    case View::Panel:
        t.SetPositionAndRotation(kPanelPosition, engine::Quaternion::Euler(kPanelAngles));
        break;
    case View::Skin:
        t.SetPositionAndRotation(camlocations.at(kSkinLocation), engine::Quaternion::Euler(kSkinAngles));
        break;
    // Already handled by the early return; listed so that the switch names every View.
    case View::Unchanged:
        break;
    }
}

// The order matters because the slide methods stop each other's routines. With both lists going
// out, the shop's move stops the CloseSpell just started, and the spell list's object is hidden by
// its slide's callback instead. Moving the shop first would let the spell move stop CloseSpellS,
// and the shop's slide has no callback to do that hiding.
void Multiplayer::Slides(Slide spells, Slide shop) {
    if (spells == Slide::In)
        MoveRightToLeft();
    else if (spells == Slide::Out)
        MoveLeftToRight();
    if (shop == Slide::In)
        MoveRightToLeftShop();
    else if (shop == Slide::Out)
        MoveLeftToRightShop();
}

void Multiplayer::CloseBook() {
    if (BookScript* book = boksc.Get())
        book->CloseBookMen();
}

// ---------------------------------------------------------------- panels

void Multiplayer::BackFromUI() {
    // Clears the private-room error so that it is not still there the next time that panel opens.
    if (engine::Text* label = notjoining.Get())
        label->text.clear();
    ShowScreen({.view = View::Home,
                .spells = Slide::Out,
                .shop = Slide::Out,
                .shown = {&Multiplayer::SkinBtn, &Multiplayer::Play},
                .hidden = {&Multiplayer::WarLocks, &Multiplayer::FriendsUI, &Multiplayer::ShopSection,
                           &Multiplayer::ShopSelect, &Multiplayer::SettingsV, &Multiplayer::SkinSection,
                           &Multiplayer::SkinSelect, &Multiplayer::CloseSelect},
                .hideModels = true,
                .counters = true});
    CloseBook();
}

void Multiplayer::Close() {
    ShowScreen({.view = View::Panel,
                .spells = Slide::Out,
                .shop = Slide::Out,
                .shown = {&Multiplayer::SkinBtn, &Multiplayer::rlbtnback, &Multiplayer::CloseSelect},
                .hidden = {&Multiplayer::ChooseSkinV, &Multiplayer::SkinSelect, &Multiplayer::SkinSection,
                           &Multiplayer::BookSelect, &Multiplayer::BookSection},
                .hideModels = true});
}

void Multiplayer::OpenShop() {
    ShowScreen({.view = View::Panel,
                .spells = Slide::Out,
                .shop = Slide::In,
                .shown = {&Multiplayer::SkinBtn, &Multiplayer::ShopSection, &Multiplayer::ShopSelect},
                .hidden = {&Multiplayer::ChooseSkinV, &Multiplayer::SkinSelect, &Multiplayer::SkinSection,
                           &Multiplayer::BookSelect, &Multiplayer::BookSection, &Multiplayer::CloseSelect},
                .hideModels = true});
    CloseBook();
}

void Multiplayer::OpenSkinsL() {
    ShowScreen({.spells = Slide::Out,
                .shop = Slide::Out,
                .shown = {&Multiplayer::SkinSelect, &Multiplayer::SkinSection},
                .hidden = {&Multiplayer::SkinBtn, &Multiplayer::ShopSection, &Multiplayer::ShopSelect,
                           &Multiplayer::BookSelect, &Multiplayer::BookSection, &Multiplayer::ChooseSkinV,
                           &Multiplayer::CloseSelect}});
    // Style choices now write slot 0 until ChooseSkin picks another. The display models are left
    // as they are.
    skinindex = 0;
    CloseBook();
}

void Multiplayer::OpenSkins(int chosed) {
    // Shows the chosen slot's model and stores the slot. The row below leaves hideModels off,
    // since setting it would switch that model off again.
    ChooseSkin(chosed);
    MoveCamera(View::Panel);
    ShowScreen({.view = View::Skin,
                .spells = Slide::Out,
                .shop = Slide::Out,
                .shown = {&Multiplayer::SkinSelect, &Multiplayer::SkinSection},
                .hidden = {&Multiplayer::SkinBtn, &Multiplayer::rlbtnback, &Multiplayer::SpellSection,
                           &Multiplayer::ShopSelect, &Multiplayer::ChooseSkinV, &Multiplayer::BookSelect,
                           &Multiplayer::BookSection, &Multiplayer::CloseSelect}});
    CloseBook();
}

void Multiplayer::OpenBook() {
    ShowScreen({.view = View::Panel,
                .spells = Slide::Out,
                .shop = Slide::Out,
                .shown = {&Multiplayer::SkinBtn, &Multiplayer::BookSelect, &Multiplayer::BookSection},
                .hidden = {&Multiplayer::ShopSection, &Multiplayer::ShopSelect, &Multiplayer::SkinSelect,
                           &Multiplayer::ChooseSkinV, &Multiplayer::SkinSection, &Multiplayer::CloseSelect},
                .hideModels = true});
    if (BookScript* book = boksc.Get())
        book->OpenBookMen();
}

void Multiplayer::OpenSpells() {
    ShowScreen({.view = View::Panel,
                .spells = Slide::In,
                .shop = Slide::Out,
                .shown = {&Multiplayer::SkinBtn},
                .hidden = {&Multiplayer::ShopSection, &Multiplayer::SkinSelect, &Multiplayer::SkinSection,
                           &Multiplayer::ChooseSkinV, &Multiplayer::ShopSelect, &Multiplayer::BookSelect,
                           &Multiplayer::BookSection, &Multiplayer::CloseSelect},
                .hideModels = true});
    CloseBook();
    // The entries are the children of the section's first child. At most kRefreshedShopEntries of
    // them are refreshed: with 4 children all 4 are visited, with 9 only the first 6. A child
    // without a BuySpell is skipped but still counts towards the limit.
    const engine::GameObject* section = SpellSection.Get();
    if (!section || section->transform().childCount() == 0)
        return;
    const engine::Transform& entries = *section->transform().GetChild(0);
    for (int i = 0; i < kRefreshedShopEntries && i < entries.childCount(); ++i)
        if (BuySpell* entry = entries.GetChild(i)->gameObject().GetComponent<BuySpell>())
            entry->RefreshData();
}

void Multiplayer::ChooseSkinVV() {
    // The row's own sound is off because the click is played right after; with the default it
    // would play twice.
    ShowScreen({.sound = false, .shown = {&Multiplayer::ChooseSkinV}});
    Sound(btnsound);
}

void Multiplayer::TryOpenWarLocks() {
    // OpenWarLocks plays the click through its row, so only the signed-out path has to play it
    // here before showing the account popup.
    if (signedin) {
        OpenWarLocks();
        return;
    }
    Sound(btnsound);
    SetShown(PopWindowAccount.Get(), true);
}

void Multiplayer::OpenWarLocks() {
    // Takes away Play and the counters; BackFromUI is the row that brings both back.
    ShowScreen({.view = View::Panel,
                .spells = Slide::Out,
                .shop = Slide::Out,
                .shown = {&Multiplayer::rlbtnback, &Multiplayer::SkinBtn, &Multiplayer::WarLocks},
                .hidden = {&Multiplayer::ChooseSkinV, &Multiplayer::RealBackground, &Multiplayer::Play},
                .counters = false});
    skinindex = 0;
    CloseBook();
}

// ---------------------------------------------------------------- list slides

void Multiplayer::SlideList(engine::RectTransform* list, float toX, std::function<void()> whenDone) {
    if (!list)
        return;
    engine::TweenService& tweens = world().Service<engine::TweenService>();
    // A slide replaces the list's slide under way: the old one's end (which may hide the list's object)
    // must not land after the new one has begun.
    tweens.Kill(*list);
    engine::Ref<engine::RectTransform> target(list);
    // Starts from where the list stands now, not from an end position, so reversing midway does
    // not jump. A list caught at 800 on its way to 2000 goes from 800 back to 0, still over the
    // full duration.
    engine::TweenHandle slide = tweens.Value(
        list->position.x, toX, duration,
        [target](float x) {
            // Looked up again on each step, so a list that no longer exists is skipped rather than
            // written to.
            if (engine::RectTransform* rect = target.Get())
                rect->position.x = x;
        },
        list);
    if (whenDone)
        slide.OnComplete(std::move(whenDone));
}

void Multiplayer::MoveRightToLeft() {
    // A CloseSpell left waiting from an earlier slide out would hide targetObject while the list
    // is back in view. CloseSpellS is dropped too; when the shop is also going out, Slides starts
    // it again just afterwards.
    StopRoutine("CloseSpellS");
    StopRoutine("CloseSpell");
    SetShown(targetObject.Get(), true);
    SlideList(listTransform.Get(), kListIn, {});
}

void Multiplayer::MoveLeftToRight() {
    // The callback holds its own copy of the reference and does not use this component. It hides
    // the object even when a shop move has stopped the CloseSpell started below.
    SlideList(listTransform.Get(), kListOut, [object = targetObject] { SetShown(object.Get(), false); });
    StopRoutine("CloseSpellS");
    StartRoutine("CloseSpell", &Multiplayer::CloseSpell);
}

void Multiplayer::MoveRightToLeftShop() {
    StopRoutine("CloseSpell");
    StopRoutine("CloseSpellS");
    SetShown(targetObjectS.Get(), true);
    SlideList(listTransformS.Get(), kListIn, {});
}

void Multiplayer::MoveLeftToRightShop() {
    // No callback is passed here, so hiding the shop's object rests on CloseSpellS running to its
    // end.
    SlideList(listTransformS.Get(), kListOut, {});
    StopRoutine("CloseSpell");
    StartRoutine("CloseSpellS", &Multiplayer::CloseSpellS);
}

engine::Routine Multiplayer::CloseSpell() {
    // Waits as long as the slide takes, so the object goes once the list is out of view. Stopping
    // the routine during the wait cancels the hiding.
    co_await engine::Wait(duration);
    SetShown(targetObject.Get(), false);
}

engine::Routine Multiplayer::CloseSpellS() {
    co_await engine::Wait(duration);
    SetShown(targetObjectS.Get(), false);
}

// ---------------------------------------------------------------- skin slots and styles

void Multiplayer::ChooseSkin(int skin) {
    if (engine::ParticleSystem* bolt = LightBolt.Get())
        bolt->Play();
    Sound(btnsound);
    skinindex = skin;
    // Turns on the model and style buttons of the chosen slot and turns off the rest. With 3 slots
    // and skin 1, slots 0 and 2 go dark. An index outside the range hides them all, yet stays in
    // skinindex, which is why the style writers check it again. Skins may be longer than
    // skinssections.
    for (size_t i = 0; i < Skins.size(); ++i) {
        const bool chosen = int(i) == skin;
        SetShown(Skins[i].Get(), chosen);
        if (i < skinssections.size())
            SetShown(skinssections[i].Get(), chosen);
    }
}

void Multiplayer::choosestyle(int style) {
    Sound(btnsound);
    GooglePlayManager* account = gogpla.Get();
    if (!account)
        return;
    // A slot outside the account's skins changes nothing, though the save below still runs.
    if (skinindex >= 0 && size_t(skinindex) < account->skins.size())
        account->skins[size_t(skinindex)] = style;
    account->SaveGame();
}

bool Multiplayer::Pay(const std::string& item, int price, const std::function<void()>& alongside) {
    GooglePlayManager* account = gogpla.Get();
    if (!account)
        return false;
    // Having exactly the price is enough: 300 coins pay for 300, while 299 open the popup and end
    // here before Purchase is called.
    if (account->coins < price) {
        log().Info("No Enough Money");
        if (PopUpWindows* popup = popwindow.Get()) {
            popup->PopWindow();
            popup->Message = std::string(kNotEnoughCoins);
        }
        return false;
    }
    switch (Purchase(*account, item, Currency::Coins, price, alongside)) {
    // Nothing is saved or run here, as Purchase was handed alongside; the next two results do both
    // themselves.
    case PurchaseResult::Bought:
        break;
    case PurchaseResult::SignedOut:
    case PurchaseResult::AlreadyOwned:
        // Nothing changes hands; the style is still worn and the record saved.
        if (alongside)
            alongside();
        account->SaveGame();
        break;
    // Purchase can still turn down a price that passed the coin test above. That is only logged,
    // with no popup, and the caller sees false.
    case PurchaseResult::BadPrice:
    case PurchaseResult::ShortOfMoney:
        log().Warning("Not paid: " + item + " has no price that can be paid (" + std::to_string(price) + ")");
        return false;
    }
    log().Info("Paid");
    return true;
}

void Multiplayer::PayItemWStyle(std::string item, int price, int style, engine::GameObject* game,
                                engine::GameObject* Coinv) {
    GooglePlayManager* account = gogpla.Get();
    // Slot and style are copied into wear, so the style goes to the slot that was selected when
    // the purchase began.
    const int32_t slot = skinindex;
    auto wear = [account, slot, style] {
        if (account && slot >= 0 && size_t(slot) < account->skins.size())
            account->skins[size_t(slot)] = style;
    };
    // The price tag and its badge are destroyed only after Pay returns true, so a refused purchase
    // leaves them in place for another try. True also covers an item already owned and a
    // signed-out player, where no coins are taken. Either object may be null.
    if (!Pay(item, price, wear))
        return;
    if (Coinv)
        world().Destroy(Coinv);
    if (game)
        world().Destroy(game);
}

void Multiplayer::PayItem(std::string item, int price) {
    Sound(btnsound);
    // The result is not needed, as there is no tag to remove; Pay itself opens the popup when
    // coins are short.
    Pay(item, price, {});
}

} // namespace game
