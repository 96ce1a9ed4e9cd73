#include "game/spells/BlackHoleDirection.h"

namespace game {

namespace {

float Toward(float from, float to) {
    if (from > to)
        return -BlackHoleDirection::kPull;
    if (from < to)
        return BlackHoleDirection::kPull;
    return 0;
}

} // namespace

void BlackHoleDirection::Update() {
    if (target)
        direction = GetRelativeDirection(target->position());
}

BlackHolePull BlackHoleDirection::GetRelativeDirection(engine::Vector3 toward) const {
    const engine::Vector3 at = transform().position();
    // A position that is not a number compares neither way: no pull along that axis.
    return {Toward(at.x, toward.x), Toward(at.z, toward.z)};
}

} // namespace game
