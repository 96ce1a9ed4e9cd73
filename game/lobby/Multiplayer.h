#pragma once
// The menu's lobby component. For now it holds what the account object writes into it: the sign-in state
// and the counter labels of the menu.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace game {

class Multiplayer : public engine::Component {
public:
    ~Multiplayer() override;

    // An account is signed in; rewritten by the account requests.
    bool signedin = false;
    // The signed-in account's user name; none until an account request succeeds.
    std::string playerngoogle;

    // Counters written every frame by the account object: points, then coins.
    engine::Ref<engine::Text> pointsui;
    engine::Ref<engine::Text> pointsuian;
    engine::Ref<engine::Text> countsui;
    engine::Ref<engine::Text> countsuian;
    engine::Ref<engine::Text> countsuiset;
    engine::Ref<engine::Text> pointsset;
};

} // namespace game
