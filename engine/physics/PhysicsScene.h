#pragma once
// The Bullet side of a world's physics (internal to engine/physics): the collision world, the registered
// colliders and rigid bodies, the fixed step, the touching pairs and their events, and the queries.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/ColliderBody.h"
#include "engine/physics/Collision.h"
#include "engine/physics/DynamicsWorld.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;
class GameObject;
class Log;
class Rigidbody;
class World;

class PhysicsScene {
public:
    // Contacts closer than this count as touching (shapes a hair apart still touch).
    static constexpr float kContactOffset = 0.01f;
    // The longest ray; an infinite one is cut here.
    static constexpr float kMaxRayLength = 1e6f;

    explicit PhysicsScene(World& world);
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& rigidbody);
    void Unregister(Rigidbody& rigidbody);
    // Rebuilds the collision objects of one object's colliders and rigid body from their fields now.
    void Rebuild(GameObject& owner);
    // Rebuilds the object of this collider if its fields or scale changed since it was built.
    void Refresh(ColliderBody& body);

    void Step(float dt);

    // Queries; the arguments are checked by Physics.
    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 unitDirection, float maxDistance,
                                      uint32_t layerMask);
    void OverlapSphere(Vector3 center, float radius, uint32_t layerMask, std::vector<Ref<Collider>>& out);

    struct SweepHit {
        float fraction = 1;
        Vector3 normal; // surface normal of what was hit, facing the capsule
    };
    // Sweeps a controller's shape from one shape-frame position to another against the non-trigger
    // colliders outside the controller's own object tree; the closest hit, if any.
    bool SweepController(const ColliderBody& body, Vector3 from, Vector3 to, SweepHit& hit);
    // Puts a collider's collision object at its Transform's pose now.
    void PlaceNow(ColliderBody& body);

    Vector3 gravity{0, -9.81f, 0};
    World& world() const { return world_; }

private:
    enum class EventType : uint8_t { Enter, Stay, Exit };
    struct Pair {
        uint32_t loId, hiId;
        bool trigger;
        int order; // index of its manifold this step: ties go to the first
        Collider* lo;
        Collider* hi;
        const btPersistentManifold* manifold; // this step's (current pairs only)
        bool loIsBody0;
        bool operator<(const Pair& o) const {
            if (loId != o.loId)
                return loId < o.loId;
            if (hiId != o.hiId)
                return hiId < o.hiId;
            if (trigger != o.trigger)
                return trigger < o.trigger;
            return order < o.order;
        }
        bool SameAs(const Pair& o) const { return loId == o.loId && hiId == o.hiId && trigger == o.trigger; }
        bool KeyBefore(const Pair& o) const {
            if (loId != o.loId)
                return loId < o.loId;
            if (hiId != o.hiId)
                return hiId < o.hiId;
            return trigger < o.trigger;
        }
    };
    struct RawContact {
        Vector3 onLo, onHi, normalToLo;
        float separation;
    };
    struct Event {
        Ref<Collider> lo, hi;
        EventType type;
        bool trigger;
        int contactCount;
        RawContact contacts[Collision::kMaxContacts];
    };

    void SettleFresh();
    void DetectChanges();
    void NoteChanges();
    void SyncPoses();
    void ApplyVelocities(float dt);
    void WriteBack();
    void CollectPairs();
    void MakeEvents();
    void Deliver();
    void DeliverSide(const Event& e, bool toLo);

    bool BuildGeometry(ColliderBody& body);
    void CreateObject(ColliderBody& body);
    void RemoveFromWorld(ColliderBody& body);
    void MarkDirty(GameObject& owner);
    static void PoseOf(const ColliderBody& body, Vector3& position, Quaternion& rotation);
    btTransform ShapeFrame(const ColliderBody& body, Vector3 position, Quaternion rotation) const;
    void Warn(const std::string& text) const;

    World& world_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<DynamicsWorld> dynamics_;
    std::unique_ptr<btOverlapFilterCallback> filter_;

    std::vector<ColliderBody*> bodies_;   // registered colliders, in registration order
    std::vector<Rigidbody*> rigidbodies_; // registered rigid bodies, in registration order
    std::vector<GameObject*> dirty_;
    std::vector<ColliderBody*> fresh_; // registered since the last step or query: fields may still be set
    std::vector<Pair> pairs_;          // touching at the end of the last step, sorted
    std::vector<Pair> current_;        // being collected
    std::vector<Event> events_;
    uint32_t nextId_ = 1;
};

} // namespace engine
