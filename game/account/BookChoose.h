#pragma once
// A holder that lives for the whole app run: the first one becomes Instance and survives scene loads, a
// later copy destroys its own object.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class BookScript;

class BookChoose : public engine::Component {
public:
    engine::Ref<BookScript> bks; // never used

    static engine::Ref<BookChoose>& Instance(engine::World& world);

    void Awake() override;
};

} // namespace game
