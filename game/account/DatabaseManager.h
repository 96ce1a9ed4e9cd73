#pragma once
// A holder that lives for the whole app run and does nothing but announce itself. Like the account object,
// the first one becomes Instance and survives scene loads; a later copy destroys its own object.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class DatabaseManager : public engine::Component {
public:
    static engine::Ref<DatabaseManager>& Instance(engine::World& world);

    void Awake() override;
};

} // namespace game
