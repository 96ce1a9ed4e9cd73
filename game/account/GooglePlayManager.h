#pragma once
// The account object "GooglePlay": the player's account record for the whole app run (coins, points, owned
// items, equipped spells, the style of each skin slot), the requests that register, log in, load and save it
// on the backend, and the menu's register and login windows.
//
// The first account object of a world becomes Instance and survives scene loads; a later copy that wakes
// while it lives destroys itself. Every wallet and inventory change passes the sign-in gate (the stored
// preference "LogIn" is "C") and is followed by a save of the whole record. Loads and saves carry the
// session token that register or login stored (SessionToken.h). The password and the token are never logged
// or shown: logged replies leave them out and request bodies are never logged.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/account/PlayerData.h"

namespace game {

class Multiplayer;

class GooglePlayManager : public engine::Component {
public:
    std::string SAVE_NAME = "player_save"; // nothing reads it

    // The record, in the order of PlayerData.
    int32_t idPlayer = 0;
    std::string Username;
    std::string EmailPlayer;
    std::string Role;
    std::string PasswordPlayer; // as last received; leaves the device only inside a record's body
    int32_t coins = 0;
    int32_t points = 0;
    std::vector<std::string> ownedItems; // "Spell%" + spell ID, or a skin style's item name
    std::vector<std::string> equipItems; // bare spell IDs
    std::vector<int32_t> skins;          // style of each skin slot; the scene gives the default list

    engine::Ref<Multiplayer> mp;              // the menu's lobby component
    engine::Ref<engine::Text> errorte, loger; // nothing uses them

    // The register and login windows.
    engine::Ref<engine::InputField> UsernameUI, EmailUI, PasswordUI;
    engine::Ref<engine::Text> RegisterError;
    engine::Ref<engine::InputField> EmailUIL, PasswordUIL;
    engine::Ref<engine::Text> LoginError;

    std::string baseUrl; // the backend base URL, from the world's settings when the object wakes

    engine::Ref<engine::GameObject> PopWindow, RegisterW, LoginW; // account prompt, register, login

    bool privateroom = false; // set by the lobby on entering a private room; never reset

    // The live account object of a world (empty when there is none).
    static engine::Ref<GooglePlayManager>& Instance(engine::World& world);

    void Awake() override;
    void Update() override;

    // Wallet and inventory; each passes the sign-in gate, then saves the whole record. Coins and points stop
    // at the int limits.
    void AddCoins(int amount);
    void RemoveCoins(int amount); // no floor: callers test the balance first
    void AddPoints(int amount);
    void RemovePoints(int amount);
    void AddItem(std::string itemName);      // unless already owned
    void EquipItem(std::string itemName);    // unless already equipped
    void NotEquipItem(std::string itemName); // its first occurrence, if equipped

    // Saves the record as it stands now; no gate.
    void SaveGame();

    // Requests. The routines are run by the caller, except LoadGame(), which runs its own.
    engine::Routine RegisterAccount(std::string email, std::string UsernameV, std::string role,
                                    std::string password);
    engine::Routine LoginAccount(std::string email, std::string password);
    void LoadGame();
    engine::Routine LoadGame(int idPlayerv); // the argument is not used: the stored id is sent
    // The body is written when the routine starts: later changes never reach this save. The routine ends
    // once that save is answered, or replaced by a newer snapshot waiting behind it.
    engine::Routine SaveGame(PlayerData account);

    // Window operations, bound to the menu's buttons.
    void RegisterBtn();
    void LoginBtn();
    void RegisterFinal();
    void LoginFinal();
    void Close(std::string_view type);
    void RefreshUIL();
    void Login();

    // The sign-in gate: the stored preference "LogIn" is "C".
    bool SignInGateOpen() const;

private:
    PlayerData Record() const;
    void Copy(PlayerData received);
    void SetSignedIn(bool signedIn);
    void MarkSignedIn();
    void StoreSignIn(std::string_view sessionToken);
    std::string SessionToken() const; // empty when none is stored
    void WriteMenuLabels();

    bool laterCopy_ = false;     // woke while another account object lived: destroys itself, does nothing
    bool labelsFailing_ = false; // the last frame's menu labels failed (and the failure was logged)
};

} // namespace game
