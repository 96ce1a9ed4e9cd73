/*
 * Forwards a component's questions to its game object and its requests to the world, which runs
 * the lifecycle and the routines. These calls need gameObject_ to be set, so they cannot be used
 * in a constructor.
 */
#include "engine/core/Component.h"

#include "engine/core/World.h"

namespace engine {

Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name;
}
const std::string& Component::tag() const {
    return gameObject_->tag;
}
bool Component::CompareTag(std::string_view t) const {
    return gameObject_->tag == t;
}
Log& Component::log() const {
    return world().log;
}

// Reaching this base version marks the hook as not overridden. An override that calls it sets the
// flag too, so overrides must not chain to it; the same holds for LateUpdate and FixedUpdate.
void Component::Update() {
    noUpdate_ = true;
}
void Component::LateUpdate() {
    noLateUpdate_ = true;
}
void Component::FixedUpdate() {
    noFixedUpdate_ = true;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    // The flag is stored even when the object is inactive or not yet awoken; the world is told
    // only if the component is live now.
    enabled_ = enabled;
    if (!gameObject_->activeInHierarchy() || !awoken_)
        return;
    if (enabled) {
        world().Enable(*this);
    } else {
        world().Disable(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_->activeInHierarchy();
}

void Component::StartRoutine(Routine routine) {
    StartNamed({}, std::move(routine));
}

// Depends on the object being active, not on enabled_. An unnamed routine arrives with an empty
// name.
void Component::StartNamed(std::string name, Routine routine) {
    if (!gameObject_->activeInHierarchy()) {
        log().Warning("Routine " + name + " not started: object " + gameObject_->name + " is inactive");
        return;
    }
    world().routines_.Start(*this, std::move(routine), std::move(name));
}

void Component::StopRoutine(std::string_view name) {
    if (routineCount_)
        world().routines_.Stop(*this, name);
}

void Component::StopAllRoutines() {
    if (routineCount_)
        world().routines_.StopAll(*this);
}

bool Component::IsRoutineRunning(std::string_view name) const {
    return routineCount_ && world().routines_.IsRunning(*this, name);
}

// With duplicate names the first one bound wins. The pointer goes into methods_, so a later
// BindMethod may invalidate it.
const NamedMethod* Component::FindMethod(std::string_view name) const {
    for (auto& m : methods_)
        if (m.name == name)
            return &m;
    return nullptr;
}

Component::CallResult Component::CallMethod(std::string_view name, const Args& args, const RpcInfo& info) {
    const NamedMethod* m = FindMethod(name);
    if (!m)
        return CallResult::NoMethod;
    return m->call(args, info) ? CallResult::Called : CallResult::BadArguments;
}

} // namespace engine
