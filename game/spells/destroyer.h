#pragma once
// Removes its object a set time after the object first becomes active (an explosion's flash, for one).

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game {

class destroyer : public engine::Component {
public:
    float destroyamount = 0; // seconds

    void Awake() override { world().Destroy(&gameObject(), destroyamount); }
};

} // namespace game
