#pragma once
// The avatar's own arena check: while its avatar stays inside a trigger tagged "Arena" that carries the
// arena control, it lists `Player` there (whether or not the avatar has been placed), and takes it off the
// list when it leaves. The referee gives one to every avatar it finds.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace game {

class ArenaCheck : public engine::Component {
public:
    engine::Ref<engine::GameObject> Player;

    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

} // namespace game
