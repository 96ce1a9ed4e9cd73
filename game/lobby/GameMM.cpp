/*
 * Swaps the page for the leaving text, then loads the menu from a routine.
 */
#include "game/lobby/GameMM.h"

#include "engine/core/World.h"
#include "game/common/Names.h"

namespace game {

namespace {

constexpr double kLeavingWait = 1;

} // namespace

void GameMM::GoLobby() {
    StartRoutine("LobbyB", &GameMM::LobbyB);
}

engine::Routine GameMM::LobbyB() {
    if (Lobby)
        Lobby->SetActive(false);
    if (LobbyText)
        LobbyText->gameObject().SetActive(true);
    // Suspends only this routine, so the leaving text stays visible meanwhile.
    co_await engine::Wait(kLeavingWait);
    world().LoadScene(Scenes::Menu);
}

} // namespace game
