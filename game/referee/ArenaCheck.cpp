/*
 * Turns trigger contacts with the arena volume into Add and Remove calls on its ArenaScript. Add
 * is repeated while the contact lasts and relies on ArenaScript to ignore an object already
 * listed.
 */
#include "game/referee/ArenaCheck.h"

#include "engine/physics/Collider.h"
#include "game/common/Names.h"
#include "game/referee/ArenaScript.h"

namespace game {

void ArenaCheck::OnTriggerStay(engine::Collider& other) {
    if (!Player || !other.CompareTag(Tags::Arena))
        return;
    if (ArenaScript* arena = other.GetComponent<ArenaScript>())
        arena->Add(*Player);
}

void ArenaCheck::OnTriggerExit(engine::Collider& other) {
    if (!Player || !other.CompareTag(Tags::Arena))
        return;
    if (ArenaScript* arena = other.GetComponent<ArenaScript>())
        arena->Remove(*Player);
}

} // namespace game
