// The character a player plays and its skin: the owner's choice, the room message that carries it to every
// client, the once-per-avatar application (body and skin shown, camera placed, body animator picked, body
// renderers collected for the x-ray, the owner's own body hidden from its first-person camera, the first
// decoy body of a "Switch" player), and the poll by which a client that sees an avatar without a character
// keeps announcing its own choice, so that players who come later learn everybody's.

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/media/Animator.h"
#include "engine/media/Camera.h"
#include "engine/media/SkinnedMeshRenderer.h"
#include "engine/media/TextMesh.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "game/avatar/AvatarSupport.h"
#include "game/avatar/FakeBody.h"
#include "game/avatar/PlayerManager.h"
#include "game/avatar/SpecialSpells.h"
#include "game/common/Names.h"

namespace game {

using namespace avatar;

namespace {

using engine::GameObject;
using engine::RpcTarget;

constexpr double kPollInterval = 1;

// Where the first decoy body of a "Switch" player stands.
constexpr float kDecoyMinX = -74.1f, kDecoyMaxX = -71.713f;
constexpr float kDecoyMinZ = 36.94f, kDecoyMaxZ = 149.8f;
constexpr float kDecoyHeight = 3.536f;

// Entries of camerasofcharacters.
constexpr size_t kFrogCamera = 0, kSwitchCamera = 1, kMaskCamera = 2;
// The Mask body's entry of animators.
constexpr size_t kMaskAnimator = 1;

// An entry of a list that a number from the network selects: none when the number is out of range.
template <class T> T* Entry(const std::vector<engine::Ref<T>>& list, int64_t index) {
    if (index < 0 || index >= int64_t(list.size()))
        return nullptr;
    return list[size_t(index)].Get();
}

GameObject* ChildAt(const GameObject* parent, int index) {
    if (!parent || index < 0 || index >= parent->transform().childCount())
        return nullptr;
    return &parent->transform().GetChild(index)->gameObject();
}

engine::Animator* AnimatorOf(const GameObject* object) {
    return object ? object->GetComponent<engine::Animator>() : nullptr;
}

// Children first to last (both included, clipped to the children there are) whose names contain the filter.
template <class F>
void ForChildren(const GameObject* parent, int first, int last, std::string_view filter, F&& f) {
    if (!parent)
        return;
    const int end = std::min(last, parent->transform().childCount() - 1);
    for (int i = std::max(first, 0); i <= end; ++i) {
        GameObject& child = parent->transform().GetChild(i)->gameObject();
        if (child.name.find(filter) != std::string::npos)
            f(child);
    }
}

void Show(GameObject* object) {
    if (object)
        object->SetActive(true);
}

} // namespace

void PlayerManager::BindCharacterMethods() {
    BindMethod("SendCharacter", &PlayerManager::SendCharacter);
    BindMethod("GiveMeYourCharacter", &PlayerManager::GiveMeYourCharacter);
}

// ---------------------------------------------------------------- the choice and its announcement

void PlayerManager::ChooseCharacter(std::string text) {
    chooserc = std::move(text);
    SendOwnCharacter(chooserc);
}

// Announces a character of `characters` with this player's skin for its slot; a name that is none of them
// (nothing chosen yet) announces nothing.
void PlayerManager::SendOwnCharacter(const std::string& name) {
    const auto slot = std::find(characters.begin(), characters.end(), name);
    if (slot == characters.end() || !ph)
        return;
    const size_t index = size_t(slot - characters.begin());
    const int32_t skin = index < skins.size() ? skins[index] : 0;
    ph->RPC("SendCharacter", RpcTarget::All, OwnerActor(), name, skin);
}

void PlayerManager::GiveMeYourCharacter(const engine::RpcInfo& info) {
    if (!IsOwned() || !SentByOwner(info, "GiveMeYourCharacter"))
        return;
    log().Info("Received Character Networkly");
    SendOwnCharacter(chooserc);
}

engine::Routine PlayerManager::GivingCharacterB() {
    log().Info("Send Local");
    for (GameObject* object : world().FindGameObjectsWithTag(Tags::Player)) {
        log().Info("Send 1");
        const engine::NetworkView* view = object->GetComponent<engine::NetworkView>();
        if (view && view->isMine())
            continue;
        log().Info("Send 2");
        const PlayerManager* other = object->GetComponent<PlayerManager>();
        if (other && other->character.empty()) {
            log().Info("Send 3");
            if (ph)
                ph->RPC("GiveMeYourCharacter", RpcTarget::All);
        }
    }
    co_await engine::Wait(kPollInterval);
    StartRoutine("GivingCharacterB", &PlayerManager::GivingCharacterB);
}

// ---------------------------------------------------------------- applying a character

void PlayerManager::SendCharacter(const engine::RpcInfo& info, int32_t owneractornr, std::string characterb,
                                  int32_t skin) {
    if (!SentByOwner(info, "SendCharacter"))
        return;
    const int32_t owner = OwnerActor();
    if (NicknameT) {
        NicknameT->text = Nickname;
        NicknameT->gameObject().SetActive(false);
    }
    skinindexnetw = skin;
    if (owneractornr == owner && IsOwned())
        SetShown(BackgroundChoose, false);
    if (owneractornr != owner || MainAnim)
        return;

    character = std::move(characterb);
    if (character == Characters::MrFrog)
        ApplyMrFrog(skin);
    else if (character == Characters::Switch)
        ApplySwitch(skin);
    else if (character == Characters::Mask)
        ApplyMask(skin);
}

void PlayerManager::CollectBodyMesh(GameObject& part, bool hideOnOwner) {
    engine::SkinnedMeshRenderer* renderer = part.GetComponent<engine::SkinnedMeshRenderer>();
    if (!renderer)
        return;
    meshesor.push_back(renderer->material());
    meshes.push_back(renderer);
    if (hideOnOwner && IsOwned())
        renderer->SetEnabled(false);
}

void PlayerManager::ApplyMrFrog(int32_t skin) {
    const bool owned = IsOwned();
    if (mCamera && kFrogCamera < camerasofcharacters.size())
        mCamera->transform().SetLocalPosition(camerasofcharacters[kFrogCamera]);
    // The other clients collect the body that the avatar shows before the swap: on the first application
    // the template's default body.
    if (owned)
        SetShown(JumpP, true);
    else
        ForChildren(MrFrog.Get(), 1, 6, "body", [&](GameObject& part) { CollectBodyMesh(part, false); });

    GameObject* body = Entry(MrFrogSkins, skin);
    MrFrog = body;
    Show(body);
    if (skin == 0)
        MainAnim = AnimatorOf(ChildAt(body, 0));
    else if (skin == 1)
        MainAnim = AnimatorOf(body);

    if (!owned || !body)
        return;
    if (skin == 0) {
        ForChildren(body, 0, 6, "body", [&](GameObject& part) { CollectBodyMesh(part, true); });
    } else if (skin == 1) {
        ForChildren(body, 0, 2, "body", [&](GameObject& part) { CollectBodyMesh(part, true); });
        for (const engine::Ref<GameObject>& part : cutterMrFrog)
            SetShown(part, false);
    }
}

void PlayerManager::ApplySwitch(int32_t skin) {
    const bool owned = IsOwned();
    if (mCamera && kSwitchCamera < camerasofcharacters.size())
        mCamera->transform().SetLocalPosition(camerasofcharacters[kSwitchCamera]);
    if (owned) {
        SetShown(Switch, true);
        CreateFirstDecoy();
    }

    GameObject* body = Entry(SwitchSkins, skin);
    if (spc)
        spc->MainBodyRender = body;
    Show(body);
    GameObject* model = ChildAt(body, 0);
    MainAnim = AnimatorOf(ChildAt(skin == 0 ? model : body, 0));
    ForChildren(model, 0, 5, "Object", [&](GameObject& part) { CollectBodyMesh(part, true); });
    Show(body);
}

void PlayerManager::ApplyMask(int32_t skin) {
    if (mCamera && kMaskCamera < camerasofcharacters.size())
        mCamera->transform().SetLocalPosition(camerasofcharacters[kMaskCamera]);
    MainAnim = Entry(animators, kMaskAnimator);
    if (IsOwned())
        SetShown(MaskP, true);

    GameObject* body = Entry(MaskSkins, skin);
    Mask = body;
    Show(body);
    ForChildren(body, 0, 8, "default", [&](GameObject& part) { CollectBodyMesh(part, true); });
}

// The owner's client makes the decoy that the first switch trades places with; it wears the owner's skin
// on every client (ChooseSwitchSkin).
void PlayerManager::CreateFirstDecoy() {
    engine::Random& random = world().random;
    const float x = random.Float(kDecoyMinX, kDecoyMaxX);
    const float z = random.Float(kDecoyMinZ, kDecoyMaxZ);
    GameObject* decoy =
        net().Instantiate("FakeBody", engine::Vector3(x, kDecoyHeight, z), engine::Quaternion::identity());
    if (!decoy)
        return;
    decoy->tag = std::string(Tags::Fake);
    ForChildren(ChildAt(decoy, 0), 0, 5, "Object", [](GameObject& part) {
        if (auto* renderer = part.GetComponent<engine::SkinnedMeshRenderer>())
            renderer->SetEnabled(false);
    });
    const PlayerManager* player = spc && spc->playerman ? spc->playerman.Get() : this;
    decoy->AddComponent<FakeBody>().PlayerOwner = player->OwnerActor();
    if (spc)
        spc->prevPo = decoy->transform().position();
}

} // namespace game
