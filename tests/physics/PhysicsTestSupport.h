/*
 * Helpers create objects inside the caller's World and hand back references, while the world keeps
 * the objects. Listen attaches an EventLog that appends text lines to a vector belonging to the
 * test, which reads them back after stepping. That vector must stay alive and in place for as long
 * as the world can raise callbacks.
 */
#pragma once
// Small scenes for the physics tests: a quiet world, boxes, balls, and a component that writes down every
// trigger and collision callback it receives.

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace physics_test {

using namespace engine;

inline World MakeWorld() {
    return World(WorldOptions{.name = "physics", .echoLog = false});
}

// Steps whole fixed steps (one per frame).
inline void StepFixed(World& w, int steps = 1) {
    for (int i = 0; i < steps; ++i)
        w.Step(w.time.fixedDeltaTime);
}

// size holds full edge lengths, so 2 spans -1 to 1 around the position. Without a Rigidbody the
// box is static.
inline GameObject& MakeBox(World& w, std::string name, Vector3 position, Vector3 size,
                           std::string tag = "Untagged", bool trigger = false) {
    GameObject& o = w.CreateObject(std::move(name));
    o.tag = std::move(tag);
    o.transform().SetPosition(position);
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    return o;
}

// The sphere is solid and the body dynamic unless the caller changes them before stepping.
inline GameObject& MakeBall(World& w, std::string name, Vector3 position, float radius, Vector3 velocity,
                            bool gravity = false) {
    GameObject& o = w.CreateObject(std::move(name));
    o.transform().SetPosition(position);
    o.AddComponent<SphereCollider>().radius = radius;
    auto& rb = o.AddComponent<Rigidbody>();
    rb.useGravity = gravity;
    rb.velocity = velocity;
    return o;
}

// Records "<id> <Callback> <other object>" for every physics callback.
struct EventLog : Component {
    std::vector<std::string>* out = nullptr;
    std::string id;

    void Note(const char* what, const std::string& other) {
        if (out)
            out->push_back(id + " " + what + " " + other);
    }
    void OnTriggerEnter(Collider& c) override { Note("TriggerEnter", c.name()); }
    void OnTriggerStay(Collider& c) override { Note("TriggerStay", c.name()); }
    void OnTriggerExit(Collider& c) override { Note("TriggerExit", c.name()); }
    void OnCollisionEnter(Collision& c) override { Note("CollisionEnter", Name(c)); }
    void OnCollisionStay(Collision& c) override { Note("CollisionStay", Name(c)); }
    void OnCollisionExit(Collision& c) override { Note("CollisionExit", Name(c)); }
    static std::string Name(const Collision& c) {
        const GameObject* o = c.gameObject();
        // A collision may have no object to name; the fixed word avoids following a null pointer.
        return o ? o->name : "<gone>";
    }
};

inline EventLog& Listen(GameObject& o, std::vector<std::string>& out, std::string id = {}) {
    auto& log = o.AddComponent<EventLog>();
    log.out = &out;
    // The name is copied here, so a later rename does not alter the lines.
    log.id = id.empty() ? o.name : std::move(id);
    return log;
}

inline int CountOf(const std::vector<std::string>& lines, const std::string& line) {
    int n = 0;
    // Only whole lines match, never parts of one.
    for (const auto& l : lines)
        n += l == line;
    return n;
}

} // namespace physics_test
