#pragma once
// One running copy of the game: its objects, clock, routines, preferences, log, input and the per-world
// services (physics, network client, tweens, HTTP…). Nothing here is process-wide: a process may hold
// several worlds.
//
// Frame order of Step(dt): network receive → Start of new components → fixed steps (FixedUpdate, physics,
// contact events) → Update → routines → tweens → LateUpdate → network send → deferred destroys → scene load
// → messages to objects → end of frame (preferences written).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

// Hooks that subsystems put into the frame.
enum class Phase { NetworkReceive, Physics, Tweens, NetworkSend, EndOfFrame, Count };

// Base of a per-world service; made on first use by World::Service<T>() with T(World&).
class WorldService {
public:
    virtual ~WorldService() = default;
};

// Per-world slot for a class's single live instance (account object, referee…).
template <class T> struct InstanceSlot final : WorldService {
    explicit InstanceSlot(World&) {}
    Ref<T> value;
};

struct WorldOptions {
    std::shared_ptr<const Content> content; // may be null: no scenes, no templates
    std::string name;                       // shown in log lines
    bool echoLog = true;
    // Seed of world.random: tests and replays fix it; unset, a game run takes one from the clock.
    std::optional<uint64_t> randomSeed;
};

class World : public ObjectTable {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time time;
    Log log;
    Prefs prefs{log};
    Input input;
    // Every random choice of the game draws from here, never from a source of its own.
    Random random;

    // One frame of dt seconds of (simulated) real time.
    void Step(float realDt);
    // One frame measured on the real clock since the previous call.
    void StepRealtime();
    // Calls OnApplicationQuit on every live component.
    void Quit();

    // Objects.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Makes a copy of a registered template; null (logged) if there is no template of that name.
    GameObject* Instantiate(std::string_view templateName, Vector3 position = {}, Quaternion rotation = {},
                            Transform* parent = nullptr);
    // Takes effect at the end of the frame, or after delay seconds of game time.
    void Destroy(GameObject* object, float delay = 0);
    void Destroy(Component* component, float delay = 0);
    void DestroyImmediate(GameObject* object);
    void DontDestroyOnLoad(GameObject& object);

    // Objects built inside a scope get Awake/OnEnable only when the outermost scope closes, so a template's
    // fields are wired before its components wake. Scenes and templates are built inside one.
    class BuildScope {
    public:
        explicit BuildScope(World& w) : world_(w) { ++world_.buildDepth_; }
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        World& world_;
    };

    // Finding (active objects only, in creation order).
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T> T* FindObjectOfType() const {
        for (GameObject* o : objects_)
            if (o && o->activeInHierarchy() && !o->destroyRequested())
                if (T* t = o->GetComponent<T>(); t)
                    return t;
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (GameObject* o : objects_)
            if (o && o->activeInHierarchy())
                for (T* t : o->GetComponents<T>())
                    out.push_back(t);
        return out;
    }
    size_t objectCount() const;

    // Calls `method` with one string argument on every component of the active object named objectName
    // that binds it; delivered between frames (after this frame's destroys).
    void SendMessage(std::string objectName, std::string method, std::string argument);

    // Scenes. LoadScene takes effect at the end of the frame: every object not kept by DontDestroyOnLoad is
    // destroyed, then the scene of that build index is built.
    void LoadScene(int buildIndex);
    int sceneIndex() const { return sceneIndex_; }
    // A LoadScene call waits for the end of the frame.
    bool sceneLoadPending() const { return pendingScene_ >= 0; }
    const Content* content() const { return content_.get(); }
    std::function<void(int)> onSceneLoaded;

    // Per-world services.
    template <class T> T& Service() {
        const std::type_index key(typeid(T));
        for (auto& [k, s] : services_)
            if (k == key)
                return static_cast<T&>(*s);
        auto made = std::make_unique<T>(*this);
        T& ref = *made;
        services_.emplace_back(key, std::move(made));
        return ref;
    }
    template <class T> T* FindService() const {
        const std::type_index key(typeid(T));
        for (auto& [k, s] : services_)
            if (k == key)
                return static_cast<T*>(s.get());
        return nullptr;
    }
    template <class T> Ref<T>& Instance() { return Service<InstanceSlot<T>>().value; }

    int AddPhaseHook(Phase phase, std::function<void()> hook);
    void RemovePhaseHook(int id);

    RoutineScheduler& routines() { return routines_; }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class BuildScope;

    void Register(Object& object);
    void Awaken(Component& c);
    void Enable(Component& c);
    void Disable(Component& c);
    void QueueStart(Component& c);
    void RunStarts();
    void OnActivated(GameObject& root);   // subtree became active in hierarchy
    void OnDeactivated(GameObject& root); // subtree became inactive in hierarchy
    void RefreshActive(GameObject& object, bool parentActive);
    void FinishBuild();
    void RunPhase(Phase phase);
    void DropRemovedHooks();
    void RunDestroys();
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& c);
    void Collect(GameObject& object, std::vector<GameObject*>& out);
    void CompactObjects();
    void PerformSceneLoad(int buildIndex);
    void DeliverMessages();
    template <class Fn> void ForEachBehaviour(std::vector<Component*>& list, Fn&& fn);

    std::shared_ptr<const Content> content_;
    // Creation order; owned here. A destroyed object leaves a null until the list is compacted (at the end
    // of the destroy phase, after a scene's objects go, or once a quarter of it is dead).
    std::vector<GameObject*> objects_;
    size_t deadObjects_ = 0; // nulls in objects_
    // Walks over objects_ that call into game code (Quit, teardown) go by index: no compaction under them.
    int objectWalks_ = 0;
    struct ObjectWalk {
        explicit ObjectWalk(World& w) : world(w) { ++world.objectWalks_; }
        ~ObjectWalk() { --world.objectWalks_; }
        ObjectWalk(const ObjectWalk&) = delete;
        ObjectWalk& operator=(const ObjectWalk&) = delete;
        World& world;
    };
    std::vector<Component*> updateList_, lateList_, fixedList_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> pendingAwake_;
    int buildDepth_ = 0;
    uint64_t nextCreation_ = 1;
    bool listsDirty_ = false;

    struct PendingDestroy {
        Ref<Object> target;
        double at;
    };
    std::vector<PendingDestroy> destroys_;
    int pendingScene_ = -1;
    int sceneIndex_ = -1;

    struct Message {
        std::string object, method, argument;
    };
    std::vector<Message> messages_;

    struct Hook {
        int id;
        Phase phase;
        std::function<void()> fn;
    };
    // Entries keep their address, so a hook may add or remove hooks while it runs; removed ones are
    // dropped once no phase is running.
    std::vector<std::unique_ptr<Hook>> hooks_;
    int nextHook_ = 1;
    int runningPhases_ = 0;
    bool hooksRemoved_ = false;

    RoutineScheduler routines_{*this};
    std::vector<std::pair<std::type_index, std::unique_ptr<WorldService>>> services_;
    double lastRealtime_ = -1;
};

// Shortcuts used throughout the game code.
inline void Destroy(GameObject* object, float delay = 0) {
    if (object)
        object->world().Destroy(object, delay);
}

} // namespace engine
