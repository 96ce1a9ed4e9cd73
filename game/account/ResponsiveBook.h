#pragma once
// Kept in the menu for the book's layout on tablets; this build knows no tablet, so it only says so.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace game {

class ResponsiveBook : public engine::Component {
public:
    // Scene data that no code reads.
    engine::Ref<engine::GameObject> Book;
    engine::Vector3 position;
    engine::Quaternion rotation;
    engine::Vector3 scale;

    void Awake() override;

    static bool IsIPad() { return false; }
};

} // namespace game
