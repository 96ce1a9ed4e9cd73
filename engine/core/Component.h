#pragma once
// Components: the behaviour and state attached to game objects. The world calls the lifecycle hooks:
// Awake (once, when the object first becomes active), OnEnable / OnDisable, Start (once, before the first
// Update), Update, LateUpdate, FixedUpdate, OnDestroy, OnApplicationQuit, and the physics callbacks.
// `enabled` gates the per-frame hooks; a disabled component still keeps its routines.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Value.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class Log;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;
    Log& log() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

    // Routines.
    void StartRoutine(Routine routine);
    template <class C, class... P, class... A>
    void StartRoutine(std::string name, Routine (C::*fn)(P...), A&&... args) {
        StartNamed(std::move(name), (static_cast<C*>(this)->*fn)(std::forward<A>(args)...));
    }
    void StopRoutine(std::string_view name);
    void StopAllRoutines();
    bool IsRoutineRunning(std::string_view name) const;

    // Methods reachable by name (messages to objects, room messages).
    template <class C, class... P> void BindMethod(std::string name, void (C::*fn)(P...)) {
        methods_.push_back(MakeNamedMethod(std::move(name), static_cast<C*>(this), fn));
    }
    const NamedMethod* FindMethod(std::string_view name) const;
    // Calls the bound method; says whether there is none of that name or the arguments do not fit.
    enum class CallResult { Called, NoMethod, BadArguments };
    CallResult CallMethod(std::string_view name, const Args& args, const RpcInfo& info = {});

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update();
    virtual void LateUpdate();
    virtual void FixedUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}
    virtual void OnCollisionStay(Collision&) {}
    virtual void OnCollisionExit(Collision&) {}

    // Set by the world.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

private:
    friend class World;
    friend class GameObject;
    friend class RoutineScheduler;
    void StartNamed(std::string name, Routine routine);

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false; // OnEnable ran and OnDisable has not
    bool startQueued_ = false;
    // Per-frame hooks that the class does not override; the world stops calling them.
    bool noUpdate_ = false, noLateUpdate_ = false, noFixedUpdate_ = false;
    int routineCount_ = 0;
    std::vector<NamedMethod> methods_;
};

} // namespace engine
