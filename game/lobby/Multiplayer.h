#pragma once
// The menu's lobby component. When the menu starts it loads the signed-in account, connects to the
// realtime service and joins its default lobby, which shows the Play button. A Play press names the player,
// asks the room registry (/join) which public room to use, joins or creates it, has the presence notifier
// "SocketManager" announce it and, once inside, loads the arena. Private rooms go by a random 6-character
// code, bypassing the registry and the notifier. It also takes the player to the speech test scene.
//
// A failed attempt (the /join request fails, its reply is no room-registry record or names a room that
// cannot be joined, the service refuses the join or the creation, the room is full) re-arms Play and clears
// the account object's private-room flag, so the player can try again in the same visit of the menu.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/media/AudioSource.h"
#include "engine/media/ParticleSystem.h"
#include "engine/net/NetBehaviour.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/common/RoomData.h"

namespace game {

class BookScript;
class GooglePlayManager;
class PopUpWindows;
class ServerSocketManager;

class Multiplayer : public engine::NetBehaviour {
public:
    ~Multiplayer() override;

    engine::Ref<GooglePlayManager> gmp; // the account object, found by the name "GooglePlay" at start-up
    // An account is signed in; set at start-up from "LogIn", then rewritten by the account requests.
    bool signedin = false;
    // The signed-in account's user name; none until an account request succeeds.
    std::string playerngoogle;
    engine::Ref<engine::InputField> nick; // the typed nickname
    bool selectplay = false;              // Play guard: an accepted press sets it, a failed attempt clears it
    bool joining = false;                 // a public join is under way; blocks the speech test exit
    bool leaved = false;                  // just left a full room; cleared by Back
    int32_t maxplayers = 6;               // most players accepted on entering a room
    std::string serverUrl, removeRoomUrl, decrementPlayerUrl;

    engine::Ref<engine::GameObject> LoadingText, Play, SignIn, FriendsUI, BackButton, SettingsV, SkinBtn;
    engine::Ref<engine::GameObject> JoinBar;     // its first child's text is the join label
    engine::Ref<engine::GameObject> JoinText;    // full-room notice
    engine::Ref<engine::Text> playername;        // greeting
    engine::Ref<engine::InputField> joinroompr;  // private room code typed by a joiner
    engine::Ref<engine::Text> notjoining;        // private-room error label
    engine::Ref<engine::GameObject> LoadingAnim; // its world X is shown by LoadingGame
    engine::Ref<engine::Slider> LoadingGame;
    engine::Ref<engine::AudioSource> btnsound, btnplaysound;

    // Skin-slot display: one display model per slot (child i shows style i) and its style buttons (child i
    // is the button of style i; a button's second child marks the chosen style).
    std::vector<engine::Ref<engine::GameObject>> Skins, skinssections;

    // The menu's screens (MultiplayerMenus.cpp): panels switched by the menu's buttons, the menu camera's
    // three views (camlocations: 0 the skin view, 1 the home view), the spell list and the shop list sliding
    // in and out over `duration` seconds, the spell book and the shop.
    engine::Ref<engine::GameObject> Camera;
    std::vector<engine::Vector3> camlocations;
    int32_t skinindex = 0;                 // the skin slot that style choices and buys write
    engine::Ref<GooglePlayManager> gogpla; // the menu scene's account object
    engine::Ref<BookScript> boksc;         // the menu's spell book
    engine::Ref<PopUpWindows> popwindow;   // the message popup
    engine::Ref<engine::ParticleSystem> LightBolt;
    engine::Ref<engine::RectTransform> listTransform, listTransformS; // the spell list, the shop list
    engine::Ref<engine::GameObject> targetObject, targetObjectS;      // shown while each list is in view
    float duration = 2.0f;
    engine::Ref<engine::GameObject> rlbtnback, CloseSelect, ChooseSkinV, SkinSection, SkinSelect,
        SpellSection, ShopSection, ShopSelect, BookSection, BookSelect, WarLocks, RealBackground,
        PopWindowAccount;

    // Counters written every frame by the account object: points, then coins.
    engine::Ref<engine::Text> pointsui;
    engine::Ref<engine::Text> pointsuian;
    engine::Ref<engine::Text> countsui;
    engine::Ref<engine::Text> countsuian;
    engine::Ref<engine::Text> countsuiset;
    engine::Ref<engine::Text> pointsset;

    // The private room code alphabet: a-z, A-Z, then # @ _ - ! ? (58 characters, no digits).
    static std::string_view characters();

    void Awake() override;
    void Update() override;

    void ConnectServer();
    engine::Routine CheckPing();

    // The Play button.
    void JoinGame();
    engine::Routine JoiningBV();

    // The private-room panel.
    void CreateRoomPrivate();
    void JoinRoomPrivate();
    std::string GenerateRandomText(int length);
    static bool StartsWithNumber(std::string_view str);

    // Back from the full-room notice.
    void Back();
    // The private-room panel and the settings panel, in place of the Play button.
    void OpenFriends();
    void OpenSettings();
    // The skin styles that the account object holds, shown on the display models.
    void readstyle();

    // The menu's panels.
    void BackFromUI();
    void Close();
    void OpenShop();
    void OpenSkinsL();
    void OpenSkins(int chosed);
    void OpenBook();
    void OpenSpells();
    void ChooseSkinVV();
    void TryOpenWarLocks();
    void OpenWarLocks();
    // The list slides; a slide out hides its list's object once the list has left.
    void MoveRightToLeft();
    void MoveLeftToRight();
    void MoveRightToLeftShop();
    void MoveLeftToRightShop();
    engine::Routine CloseSpell();
    engine::Routine CloseSpellS();
    // Skin slots and styles.
    void ChooseSkin(int skin);
    void choosestyle(int style);
    // Buys a style with coins for a style price tag (the tag's object and its coin badge go once paid), or
    // any item; too few coins open the popup.
    void PayItemWStyle(std::string item, int price, int style, engine::GameObject* game,
                       engine::GameObject* Coinv);
    void PayItem(std::string item, int price);
    // To the speech test scene, unless a public join is under way.
    void testspeech();

    // Registry requests that nothing starts.
    engine::Routine ReadRooms();
    void DecrementPlayer(std::string roomName);
    void RemoveRoom(std::string roomName);
    engine::Routine SendDecrementPlayer(std::string roomName);
    engine::Routine SendRemoveRoom(std::string roomName);

    // Network callbacks.
    void OnConnectedToMaster() override;
    void OnCreatedRoom() override;
    void OnJoinedRoom() override;
    void OnJoinRoomFailed(short code, const std::string& message) override;
    void OnCreateRoomFailed(short code, const std::string& message) override;
    void OnJoinedLobby() override;

private:
    // The room of a /join reply, or why the reply is not one that this client can act on.
    struct RegistryAnswer {
        bool create = false;
        std::string room;
        std::string problem; // empty when the answer can be acted on
    };
    static RegistryAnswer ReadJoinReply(std::string_view replyText);
    // The reply is no room-registry record this client can act on: red "Error", and Play again.
    void RegistryReplyUnusable(const std::string& why);
    // Asks the service for the room of the registry's answer and has the notifier announce it.
    void EnterMatchmadeRoom(const RegistryAnswer& answer);
    // The service refused a join or a creation (or could not be asked).
    void JoinRefused(const std::string& message);
    // A create or join call returned false: refuses it unless the service's failure callback already did.
    void NotAsked(int refusalsBefore);
    // Whatever ended the attempt: Play works again, the private flag goes, and a room that was announced
    // to the presence server but never entered is left there again.
    void AttemptFailed();
    void SetJoinLabel(const std::string& text, engine::Color color);
    // The menu's screens.
    enum class View { Unchanged, Home, Panel, Skin };
    enum class Slide { None, In, Out };
    struct Screen;
    void ShowScreen(const Screen& screen);
    void MoveCamera(View view);
    void Slides(Slide spells, Slide shop);
    void SlideList(engine::RectTransform* list, float toX, std::function<void()> whenDone);
    void CloseBook();
    // Pays price coins for item (alongside runs before the one save); false when nothing was paid.
    bool Pay(const std::string& item, int price, const std::function<void()>& alongside);
    void MoveLoadingAnim(float x);

    bool announced_ = false; // this attempt's room was announced to the presence server
    int refusals_ = 0;       // refused joins and creations so far
};

} // namespace game
