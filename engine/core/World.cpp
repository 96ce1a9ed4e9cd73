/*
 * Drives a world frame by frame: it owns the objects, tells components about their life stages and
 * runs subsystem hooks between those calls. Components enter through Register, wake at once or
 * when the outermost build scope closes, and wait in a queue for Start. Step then walks the
 * per-frame lists and afterwards handles destroys, scene loads and messages. Game code called from
 * these walks may add or destroy objects, so dead entries become nulls and the lists are compacted
 * at set points. Flags on the component keep Awake and Start to one call and make OnEnable and
 * OnDisable alternate.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <chrono>

namespace engine {

World::World(WorldOptions options)
    : random(options.randomSeed ? *options.randomSeed : Random::ClockSeed(uint64_t(uintptr_t(this)))),
      content_(std::move(options.content)) {
    log.SetName(options.name);
    log.SetEcho(options.echoLog);
}

World::~World() {
    // Objects first (their OnDestroy may still use services), then services, newest first. OnDestroy may
    // make or destroy objects, so the walks go by index to the current end.
    {
        ObjectWalk walk(*this);
        for (size_t i = 0; i < objects_.size(); ++i)
            if (GameObject* o = objects_[i]; o && !o->transform().parent())
                DestroyNow(*o);
        // Picks up what the root pass left, such as a child that some OnDestroy detached after its
        // index was passed.
        for (size_t i = 0; i < objects_.size(); ++i)
            if (GameObject* o = objects_[i])
                DestroyNow(*o);
    }
    // Popping one at a time gives newest-first order. A service whose constructor asks for another
    // is stored after it, so it goes before the one it uses.
    while (!services_.empty())
        services_.pop_back();
}

// ---------------------------------------------------------------- objects

void World::Register(Object& object) {
    object.world_ = this;
    object.table_ = this;
    object.handle_ = Insert(&object);
    if (auto* c = dynamic_cast<Component*>(&object)) {
        updateList_.push_back(c);
        lateList_.push_back(c);
        fixedList_.push_back(c);
        // Inside a build scope waking is put off to FinishBuild; outside one it happens right
        // here, and a component of an inactive object waits for OnActivated.
        if (buildDepth_ > 0) {
            pendingAwake_.push_back(c);
        } else if (c->gameObject().activeInHierarchy()) {
            Awaken(*c);
            if (c->enabled_)
                Enable(*c);
        }
    }
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
    auto* object = new GameObject();
    object->name = std::move(name);
    object->creationOrder_ = nextCreation_++;
    object->world_ = this;
    object->table_ = this;
    object->handle_ = Insert(object);
    objects_.push_back(object);
    // Set before the transform is registered, because Register reads the active state to decide
    // about Awake.
    if (parent) {
        object->activeInHierarchy_ = parent->gameObject().activeInHierarchy();
    }
    auto transform = std::make_unique<Transform>();
    object->transform_ = transform.get();
    transform->gameObject_ = object;
    object->components_.push_back(std::move(transform));
    Register(*object->transform_);
    if (parent) {
        object->transform_->parent_ = parent;
        parent->children_.push_back(object->transform_);
    }
    return *object;
}

World::BuildScope::~BuildScope() {
    if (--world_.buildDepth_ == 0)
        world_.FinishBuild();
}

void World::FinishBuild() {
    // Awake runs in creation order once the whole tree is wired.
    std::vector<Component*> pending;
    // Take the list first: an Awake may open a build scope of its own, whose close runs this
    // method again on a fresh list.
    pending.swap(pendingAwake_);
    for (Component* c : pending) {
        if (!c || c->destroyRequested() || c->awoken_)
            continue;
        if (!c->gameObject().activeInHierarchy())
            continue; // wakes when first activated
        Awaken(*c);
        if (c->enabled_ && c->gameObject().activeInHierarchy())
            Enable(*c);
    }
}

// Position and rotation are world values even under a parent: the root is attached with its local
// values kept, then the pose is set. Because the scope closes on return, Awake sees the final
// parent and pose; under an outer scope it waits longer.
GameObject* World::Instantiate(std::string_view templateName, Vector3 position, Quaternion rotation,
                               Transform* parent) {
    const Content::TemplateFn* build = content_ ? content_->Template(templateName) : nullptr;
    if (!build) {
        log.Error("Instantiate: no template named " + std::string(templateName));
        return nullptr;
    }
    BuildScope scope(*this);
    GameObject& root = (*build)(*this);
    if (parent)
        root.transform().SetParent(parent, false);
    root.transform().SetPosition(position);
    root.transform().SetRotation(rotation);
    return &root;
}

// The flag goes up before the call, so an Awake that leads back here does not run twice.
void World::Awaken(Component& c) {
    if (c.awoken_)
        return;
    c.awoken_ = true;
    c.Awake();
}

void World::Enable(Component& c) {
    if (c.enableCalled_)
        return;
    c.enableCalled_ = true;
    c.OnEnable();
    QueueStart(c);
}

void World::Disable(Component& c) {
    if (!c.enableCalled_)
        return;
    c.enableCalled_ = false;
    c.OnDisable();
}

// started_ stays set, so disabling and enabling again brings OnEnable but no second Start.
void World::QueueStart(Component& c) {
    if (c.started_ || c.startQueued_)
        return;
    c.startQueued_ = true;
    pendingStart_.push_back(&c);
}

void World::RunStarts() {
    // Start may create more components; they start in the same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c)
            continue;
        if (!c->isActiveAndEnabled()) {
            c->startQueued_ = false; // queued again when enabled
            pendingStart_[i] = nullptr;
            continue;
        }
        // Clear the slot and set the flags before calling Start, since Start may grow
        // pendingStart_ or destroy this component.
        pendingStart_[i] = nullptr;
        c->startQueued_ = false;
        c->started_ = true;
        c->Start();
    }
    pendingStart_.clear();
}

void World::RefreshActive(GameObject& object, bool parentActive) {
    const bool now = parentActive && object.activeSelf_;
    if (now == object.activeInHierarchy_) {
        return;
    }
    if (now) {
        object.activeInHierarchy_ = true;
        OnActivated(object);
    } else {
        OnDeactivated(object);
    }
}

// Walks by index because hooks may add components or children. Children with activeSelf_ off stay
// inactive along with their subtree.
void World::OnActivated(GameObject& object) {
    object.activeInHierarchy_ = true;
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (buildDepth_ > 0 && !c.awoken_)
            continue; // the build scope wakes it
        Awaken(c);
        if (c.enabled_ && object.activeInHierarchy_)
            Enable(c);
    }
    for (size_t i = 0; i < object.transform_->children_.size(); ++i) {
        GameObject& child = object.transform_->children_[i]->gameObject();
        if (child.activeSelf_ && !child.activeInHierarchy_)
            OnActivated(child);
    }
}

// The children's activeSelf_ is left alone, so a later OnActivated restores just those that are on
// by themselves. Routines are stopped here, and OnActivated does not restart them.
void World::OnDeactivated(GameObject& object) {
    object.activeInHierarchy_ = false;
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        c.StopAllRoutines();
        Disable(c);
    }
    for (size_t i = 0; i < object.transform_->children_.size(); ++i) {
        GameObject& child = object.transform_->children_[i]->gameObject();
        if (child.activeInHierarchy_)
            OnDeactivated(child);
    }
}

// Without a delay the object is marked at once, though it lives until RunDestroys. The due time is
// game time: delay 2 at time 10 gives 12, and a timeScale of 0 holds it back.
void World::Destroy(GameObject* object, float delay) {
    if (!object)
        return;
    if (delay <= 0)
        object->destroyRequested_ = true;
    destroys_.push_back({Ref<Object>(object), time.time + std::max(0.0f, delay)});
}

void World::Destroy(Component* component, float delay) {
    if (!component)
        return;
    // Other World code reads an object's transform_ without a null check, so a Transform goes only
    // together with its object.
    if (dynamic_cast<Transform*>(component)) {
        log.Warning("Destroy: a Transform cannot be destroyed on its own");
        return;
    }
    if (delay <= 0)
        component->destroyRequested_ = true;
    destroys_.push_back({Ref<Object>(component), time.time + std::max(0.0f, delay)});
}

void World::DestroyImmediate(GameObject* object) {
    if (!object)
        return;
    DestroyNow(*object);
    // Outside the destroy phase: compact once enough is dead that the cost spreads over the destroys.
    if (deadObjects_ * 4 > objects_.size())
        CompactObjects();
}

void World::DontDestroyOnLoad(GameObject& object) {
    // The mark goes on the root because PerformSceneLoad looks only at roots and destroys whole
    // trees.
    object.transform().root().gameObject().keepOnLoad_ = true;
}

void World::Collect(GameObject& object, std::vector<GameObject*>& out) {
    out.push_back(&object);
    for (Transform* child : object.transform_->children_)
        Collect(child->gameObject(), out);
}

// Tears down a subtree in stages: mark, stop and disable, OnDestroy, unlink, drop handles and list
// entries, free. A stage covers the whole tree before the next begins, so OnDisable calls come
// before the first OnDestroy and handles outlast the last one.
void World::DestroyNow(GameObject& root) {
    std::vector<GameObject*> doomed;
    Collect(root, doomed);
    for (GameObject* o : doomed)
        o->destroyRequested_ = o->dying_ = true;
    // Disable, then destroy, children before parents' own teardown completes.
    for (GameObject* o : doomed) {
        for (auto& c : o->components_) {
            c->destroyRequested_ = c->dying_ = true;
            c->StopAllRoutines();
            if (o->activeInHierarchy_)
                Disable(*c);
        }
    }
    for (GameObject* o : doomed)
        for (auto& c : o->components_)
            if (c->awoken_)
                c->OnDestroy();
    if (Transform* parent = root.transform_->parent_)
        std::erase(parent->children_, root.transform_);
    root.transform_->parent_ = nullptr;
    for (GameObject* o : doomed) {
        for (auto& c : o->components_)
            Remove(c->handle_);
        Remove(o->handle_);
    }
    // Drop them from the per-frame lists before the memory goes.
    auto dead = [](Component* c) { return c && c->dying_; };
    // Entries become null instead of being erased, since a per-frame walk may be in progress
    // higher up the call stack.
    for (auto* list : {&updateList_, &lateList_, &fixedList_, &pendingStart_, &pendingAwake_})
        std::replace_if(list->begin(), list->end(), dead, nullptr);
    listsDirty_ = true;
    for (GameObject*& slot : objects_)
        if (slot && slot->dying_) {
            slot = nullptr;
            ++deadObjects_;
        }
    for (GameObject* o : doomed) {
        // Components are freed in reverse so later ones may still look at earlier ones.
        while (!o->components_.empty())
            o->components_.pop_back();
        delete o;
    }
}

void World::DestroyComponentNow(Component& c) {
    c.destroyRequested_ = c.dying_ = true;
    c.StopAllRoutines();
    if (c.gameObject().activeInHierarchy())
        Disable(c);
    if (c.awoken_)
        c.OnDestroy();
    Remove(c.handle_);
    for (auto* list : {&updateList_, &lateList_, &fixedList_, &pendingStart_, &pendingAwake_})
        std::replace(list->begin(), list->end(), &c, static_cast<Component*>(nullptr));
    listsDirty_ = true;
    auto& comps = c.gameObject().components_;
    // Frees c, so nothing may use it after this line.
    std::erase_if(comps, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void World::RunDestroys() {
    if (destroys_.empty()) {
        CompactObjects(); // what DestroyImmediate left
        return;
    }
    // Destroys due now; ones added by OnDestroy run in the same pass.
    for (size_t i = 0; i < destroys_.size(); ++i) {
        if (destroys_[i].at > time.time + 1e-9)
            continue;
        // Take the target out and reset the entry before destroying: OnDestroy may append to
        // destroys_ and move its storage, and the empty target marks the entry as done for the
        // erase below.
        Object* target = destroys_[i].target.Get();
        destroys_[i].target.Reset();
        if (!target)
            continue;
        if (auto* o = dynamic_cast<GameObject*>(target)) {
            DestroyNow(*o);
        } else if (auto* c = dynamic_cast<Component*>(target)) {
            DestroyComponentNow(*c);
        }
    }
    std::erase_if(destroys_, [](const PendingDestroy& d) { return !d.target; });
    CompactObjects();
}

void World::CompactObjects() {
    if (objectWalks_ > 0 || deadObjects_ == 0)
        return;
    std::erase(objects_, nullptr); // stable: finds keep creation order
    deadObjects_ = 0;
}

size_t World::objectCount() const {
    return objects_.size() - deadObjects_;
}

// ---------------------------------------------------------------- finding

GameObject* World::Find(std::string_view name) const {
    for (GameObject* o : objects_)
        if (o && o->activeInHierarchy_ && o->name == name)
            return o;
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (GameObject* o : objects_)
        if (o && o->activeInHierarchy_ && o->tag == tag)
            return o;
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* o : objects_)
        if (o && o->activeInHierarchy_ && o->tag == tag)
            out.push_back(o);
    return out;
}

// ---------------------------------------------------------------- messages and scenes

void World::SendMessage(std::string objectName, std::string method, std::string argument) {
    messages_.push_back({std::move(objectName), std::move(method), std::move(argument)});
}

void World::DeliverMessages() {
    if (messages_.empty())
        return;
    // Swapped out so that a message sent by a receiver waits for the next frame instead of
    // extending this loop.
    std::vector<Message> batch;
    batch.swap(messages_);
    for (const Message& m : batch) {
        GameObject* target = Find(m.object);
        if (!target) {
            log.Warning("SendMessage " + m.method + ": no active object named " + m.object);
            continue;
        }
        bool delivered = false;
        const Args args{Value(m.argument)};
        for (size_t i = 0; i < target->components_.size(); ++i)
            if (target->components_[i]->CallMethod(m.method, args) == Component::CallResult::Called)
                delivered = true;
        if (!delivered)
            log.Warning("SendMessage " + m.method + " has no receiver on " + m.object);
    }
}

// Stores the request for Step to pick up; a later call in the same frame replaces it. A negative
// index counts as no request.
void World::LoadScene(int buildIndex) {
    pendingScene_ = buildIndex;
}

void World::PerformSceneLoad(int buildIndex) {
    const Content::SceneFn* build = content_ ? content_->Scene(buildIndex) : nullptr;
    if (!build) {
        log.Error("LoadScene: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    std::vector<GameObject*> roots;
    for (GameObject* o : objects_)
        if (o && !o->transform_->parent_ && !o->keepOnLoad_)
            roots.push_back(o);
    for (GameObject* o : roots) {
        Ref<GameObject> alive(o);
        if (alive)
            DestroyNow(*o);
    }
    CompactObjects();
    sceneIndex_ = buildIndex;
    {
        // Closes before onSceneLoaded, so by then the active new components have had Awake; Start
        // follows in the next frame.
        BuildScope scope(*this);
        (*build)(*this);
    }
    if (onSceneLoaded)
        onSceneLoaded(buildIndex);
}

// ---------------------------------------------------------------- hooks

int World::AddPhaseHook(Phase phase, std::function<void()> hook) {
    hooks_.push_back(std::make_unique<Hook>(Hook{nextHook_, phase, std::move(hook)}));
    return nextHook_++;
}

void World::RemovePhaseHook(int id) {
    for (auto& h : hooks_)
        if (h->id == id) {
            h->id = 0; // runs no more
            hooksRemoved_ = true;
        }
    // Does nothing while a phase runs, as the hook being removed may be the one executing;
    // RunPhase drops it afterwards.
    DropRemovedHooks();
}

void World::DropRemovedHooks() {
    if (runningPhases_ > 0 || !hooksRemoved_)
        return;
    std::erase_if(hooks_, [](const std::unique_ptr<Hook>& h) { return h->id == 0; });
    hooksRemoved_ = false;
}

void World::RunPhase(Phase phase) {
    ++runningPhases_;
    // The size is read again on each turn, so a hook added for this phase while it runs is called
    // in the same pass.
    for (size_t i = 0; i < hooks_.size(); ++i) {
        Hook& h = *hooks_[i];
        if (h.id != 0 && h.phase == phase)
            h.fn();
    }
    --runningPhases_;
    DropRemovedHooks();
}

// ---------------------------------------------------------------- frame

template <class Fn> void World::ForEachBehaviour(std::vector<Component*>& list, Fn&& fn) {
    // The count is fixed up front: components added by fn wait for the next walk.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->started_ || !c->enabled_ || !c->gameObject_->activeInHierarchy_)
            continue;
        fn(*c);
    }
}

void World::Step(float realDt) {
    // Written this way so that NaN, which fails the >= test, becomes 0 like a negative step.
    if (!(realDt >= 0))
        realDt = 0;
    ++time.frameCount;
    time.unscaledDeltaTime = realDt;
    time.unscaledTime += realDt;
    // The clamp comes before scaling: a 1 s frame at timeScale 1 advances game time by 1/3 s,
    // while unscaledTime gains the full second.
    time.deltaTime = std::min(realDt, time.maximumDeltaTime) * time.timeScale;
    time.time += time.deltaTime;

    RunPhase(Phase::NetworkReceive);
    RunStarts();

    // Fixed steps on game time.
    const float frameDelta = time.deltaTime;
    static_cast<void>(frameDelta);
    // Fixed steps catch up with game time: from 0, a frame of 0.05 s runs steps at 0.02 and 0.04
    // and leaves the rest for later. fixedDeltaTime must be above 0, or the loop would not end.
    while (time.fixedTime + time.fixedDeltaTime <= time.time + 1e-9) {
        time.fixedTime += time.fixedDeltaTime;
        time.inFixedStep = true;
        const float saved = time.deltaTime;
        time.deltaTime = time.fixedDeltaTime;
        ForEachBehaviour(fixedList_, [](Component& c) {
            if (!c.noFixedUpdate_)
                c.FixedUpdate();
        });
        RunPhase(Phase::Physics);
        time.deltaTime = saved;
        time.inFixedStep = false;
    }

    // Starts what the fixed steps created, so it can get its first Update in this frame.
    RunStarts();
    ForEachBehaviour(updateList_, [](Component& c) {
        if (!c.noUpdate_)
            c.Update();
    });
    routines_.ResumeReady();
    RunPhase(Phase::Tweens);
    ForEachBehaviour(lateList_, [](Component& c) {
        if (!c.noLateUpdate_)
            c.LateUpdate();
    });
    RunPhase(Phase::NetworkSend);
    RunDestroys();
    if (pendingScene_ >= 0) {
        // Cleared before the load, so a LoadScene from the new scene's Awake is kept for the next
        // frame.
        const int scene = pendingScene_;
        pendingScene_ = -1;
        PerformSceneLoad(scene);
    }
    DeliverMessages();

    // Forget components whose per-frame hooks are empty or gone.
    auto prune = [](std::vector<Component*>& list, bool Component::*flag) {
        std::erase_if(list, [flag](Component* c) { return !c || c->*flag; });
    };
    // Pruning shifts entries, so it waits until the walks of this frame are over. It runs after a
    // destroy, and otherwise on every 64th frame.
    if (listsDirty_ || (time.frameCount & 63) == 0) {
        prune(updateList_, &Component::noUpdate_);
        prune(lateList_, &Component::noLateUpdate_);
        prune(fixedList_, &Component::noFixedUpdate_);
        listsDirty_ = false;
    }
    RunPhase(Phase::EndOfFrame);
    input.EndFrame();
    prefs.Save();
}

void World::StepRealtime() {
    using Clock = std::chrono::steady_clock;
    const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    // A negative lastRealtime_ means no earlier call, so the first frame has length 0.
    const float dt = lastRealtime_ < 0 ? 0.0f : float(now - lastRealtime_);
    lastRealtime_ = now;
    Step(dt);
}

void World::Quit() {
    // Objects made while quitting are not told; ones destroyed at once are skipped.
    ObjectWalk walk(*this);
    const size_t count = objects_.size();
    for (size_t i = 0; i < count; ++i) {
        const Ref<GameObject> o(objects_[i]);
        // The reference is tested again before each component, because a handler may destroy its
        // own object.
        for (size_t k = 0; o && k < o->components_.size(); ++k)
            o->components_[k]->OnApplicationQuit();
    }
}

} // namespace engine
