#pragma once
// The world's physics: colliders, rigid bodies and character controllers (their own headers), the ray and
// overlap queries, and the trigger/collision events. One per world: `world.Service<Physics>()`; it steps
// right after FixedUpdate in every fixed step (0.02 s of game time):
//   1. collider poses follow their Transforms (teleports included), shape edits take effect;
//   2. rigid bodies move (velocity, gravity, contacts) and their poses are written back to the Transforms;
//   3. the touching pairs are compared with the previous step's and the events are delivered.
// The same inputs give the same poses and events, run after run.
//
// Layers: GameObject::layer (0..31) selects the bit of a LayerMask; layer 2 is "Ignore Raycast", which the
// default ray mask leaves out. Queries hit triggers too, and never a collider whose inside holds the ray's
// origin or that is out of the world (disabled, inactive, invalid shape).

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

using LayerMask = uint32_t;

class Physics final : public WorldService {
public:
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
    static constexpr LayerMask kDefaultRaycastLayers = ~(LayerMask(1) << kIgnoreRaycastLayer);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    explicit Physics(World& world);
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // The closest collider on the ray within maxDistance (infinity allowed) whose object's layer is in the
    // mask. A zero or non-finite direction, a non-finite origin or a negative or NaN distance is logged as a
    // warning and hits nothing.
    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                      LayerMask layerMask = kDefaultRaycastLayers);
    // Every collider touching or inside the sphere, in the order they entered the world. A negative or
    // non-finite radius or centre is logged as a warning and finds nothing.
    std::vector<Ref<Collider>> OverlapSphere(Vector3 center, float radius, LayerMask layerMask = kAllLayers);

    Vector3 gravity() const;
    void SetGravity(Vector3 gravity);

    World& world() const { return world_; }
    PhysicsScene& scene() const { return *scene_; }

private:
    World& world_;
    std::unique_ptr<PhysicsScene> scene_;
    int hook_ = 0;
};

} // namespace engine
