/*
 * Awake and the style buttons share ChooseSk, which shows one style across three parallel lists
 * and writes it to the account's skins entry at locationindex when it may be stored. Ownership
 * goes by name: a style is owned when ownedItems holds the name of its model object. ClearSk
 * changes only what is shown, so the stored style stays.
 */
#include "game/account/SecScript.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/media/ParticleSystem.h"
#include "game/account/GooglePlayManager.h"
#include "game/lobby/Multiplayer.h"

namespace game {

namespace {

bool Owns(const GooglePlayManager& account, const std::string& item) {
    return std::ranges::find(account.ownedItems, item) != account.ownedItems.end();
}

// The lists may differ in length and hold empty entries; both are skipped here, so callers can
// loop over the length of allskins alone.
void SetShown(const std::vector<engine::Ref<engine::GameObject>>& list, size_t i, bool shown) {
    if (i < list.size())
        if (engine::GameObject* object = list[i].Get())
            object->SetActive(shown);
}

} // namespace

void SecScript::Awake() {
    Multiplayer* menu = mp.Get();
    if (menu)
        menu->skinindex = locationindex;
    const GooglePlayManager* account = GooglePlayManager::Instance(world()).Get();
    if (!account)
        return;
    if (locationindex >= 0 && size_t(locationindex) < account->skins.size())
        ChooseSk(account->skins[size_t(locationindex)]);
    // The item name is read from the badge's parent, so a badge without a parent stays.
    for (const engine::Ref<engine::GameObject>& badge : realcoins) {
        engine::GameObject* object = badge.Get();
        const engine::Transform* parent = object ? object->transform().parent() : nullptr;
        if (parent && Owns(*account, parent->gameObject().name))
            world().Destroy(object);
    }
}

void SecScript::ChooseSk(int id) {
    if (Multiplayer* menu = mp.Get()) {
        if (engine::ParticleSystem* bolt = menu->LightBolt.Get())
            bolt->Play();
        if (engine::AudioSource* sound = menu->btnsound.Get())
            sound->Play();
    }
    GooglePlayManager* account = GooglePlayManager::Instance(world()).Get();
    const bool slotKnown = account && locationindex >= 0 && size_t(locationindex) < account->skins.size();
    const engine::GameObject* model =
        id >= 0 && size_t(id) < allskins.size() ? allskins[size_t(id)].Get() : nullptr;
    // A style that is not owned is not stored, yet the loop below still shows it as a preview.
    if (slotKnown && model && Owns(*account, model->name)) {
        account->skins[size_t(locationindex)] = id;
        account->SaveGame();
    }
    // Style 0 needs neither ownership nor a model entry, only a known slot.
    if (slotKnown && id == 0) {
        account->skins[size_t(locationindex)] = 0;
        account->SaveGame();
    }
    // With id 2, entry 2 of each list is shown and the rest hidden; with id 0, allbutns stays
    // wholly hidden; an id outside the list hides everything in its range.
    for (size_t i = 0; i < allskins.size(); ++i) {
        const bool chosen = int(i) == id;
        SetShown(allskins, i, chosen);
        SetShown(btnsskins, i, chosen);
        SetShown(allbutns, i, chosen && id > 0);
    }
}

void SecScript::ClearSk() {
    for (size_t i = 0; i < allskins.size(); ++i)
        SetShown(allskins, i, false);
    SetShown(allskins, 0, true);
}

} // namespace game
