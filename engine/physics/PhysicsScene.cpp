/*
 * Keeps a Bullet collision object for each registered collider with a usable shape and drives the
 * fixed step over them. Register and Unregister maintain the lists, and Rebuild remakes the
 * objects of one game object when its shape, scale, trigger flag or rigid body changes. Step syncs
 * the Transforms into Bullet, simulates, writes the poses back and then turns contacts into
 * events. pairs_ holds the touching pairs of the previous step and current_ the new ones; their
 * difference decides between Enter, Stay and Exit. Queries call SettleFresh first, so recently
 * added colliders are found where they belong.
 */
#include "engine/physics/PhysicsScene.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LogText.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

using physics_text::Text;

// Broadphase groups: colliders without a rigid body never meet each other (no event could come of it).
constexpr int kGroupStatic = 1;
// Colliders with a Rigidbody, kinematic or dynamic, and character controllers; these meet both
// groups.
constexpr int kGroupBody = 2;

constexpr float kMinHalfExtent = 1e-3f; // thinner boxes are thickened to this for the collision work
constexpr float kMinRadius = 1e-3f;
// The largest margin for a box; BuildGeometry uses less for thin ones.
constexpr float kBoxMargin = 0.04f;
constexpr float kHullMargin = 0.005f;

btVector3 Bt(Vector3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion Bt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

bool IsFinite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// CreateObject stores the ColliderBody in the user pointer, so the record must keep its address
// for as long as the object exists.
ColliderBody* BodyOf(const btCollisionObject* object) {
    return object ? static_cast<ColliderBody*>(object->getUserPointer()) : nullptr;
}
ColliderBody* BodyOf(const btBroadphaseProxy* proxy) {
    return BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

bool InMask(const GameObject& object, uint32_t mask) {
    // The range is tested first because shifting a 32-bit value by 32 or more is undefined. Layer
    // 5 is in the mask 0x20, as 0x20 >> 5 is 1.
    return object.layer >= 0 && object.layer < 32 && ((mask >> uint32_t(object.layer)) & 1u) != 0;
}

// Only pairs that can raise an event or need a contact response reach the narrow phase.
bool CanInteract(const ColliderBody& a, const ColliderBody& b) {
    // Colliders of the same object never meet each other, neither as contacts nor as events.
    if (a.owner == b.owner)
        return false;
    // A trigger pair needs a Rigidbody of either sort or a controller on one side, a solid pair
    // needs a dynamic Rigidbody. A controller without one on a static floor therefore raises no
    // collision event.
    if (a.trigger || b.trigger)
        return a.bodyLike() || b.bodyLike();
    return a.dynamicBody || b.dynamicBody;
}

class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // An installed filter callback replaces Bullet's default test, so groups and masks have to
        // be compared here.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const ColliderBody* a = BodyOf(p0);
        const ColliderBody* b = BodyOf(p1);
        return a && b && CanInteract(*a, *b);
    }
};

// Neither side of the pair has moved or changed since its last narrow-phase test, so testing again would
// find the same contacts: they stay as they are. Simulated bodies are always tested (the solver moves them
// inside the step). Most pairs are avatars standing in trigger zones, whose deep overlap is costly to
// measure.
bool Unchanged(const ColliderBody& body) {
    return body.role != ColliderBody::Role::Dynamic && !body.changedThisStep;
}

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    if (pair.m_algorithm) { // tested before: at the narrow phase where the pair first met, or since
        const ColliderBody* a = BodyOf(pair.m_pProxy0);
        const ColliderBody* b = BodyOf(pair.m_pProxy1);
        // Returning early leaves the manifold with its old contacts, which CollectPairs then
        // counts as a touch again, so Stay goes on.
        if (a && b && Unchanged(*a) && Unchanged(*b))
            return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

const char* KindName(const ColliderBody& body) {
    if (body.controller)
        return "CharacterController";
    switch (body.shape.kind) {
    case ColliderShape::Kind::Box:
        return "BoxCollider";
    case ColliderShape::Kind::Sphere:
        return "SphereCollider";
    case ColliderShape::Kind::Capsule:
        return "CapsuleCollider";
    case ColliderShape::Kind::Hull:
        return "MeshCollider";
    case ColliderShape::Kind::None:
        break;
    }
    return "Collider";
}

bool NonNegative(float f) {
    return std::isfinite(f) && f >= 0;
}

// Destroy was called on the collider, its object or an ancestor: it counts as gone already.
bool Doomed(const Collider& collider) {
    if (collider.destroyRequested())
        return true;
    for (const Transform* t = &collider.transform(); t; t = t->parent())
        if (t->gameObject().destroyRequested())
            return true;
    return false;
}

} // namespace

PhysicsScene::PhysicsScene(World& world) : world_(world) {
    // The dynamics world keeps raw pointers to these four objects, so they are made first and have
    // to outlive it.
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ =
        std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    filter_ = std::make_unique<PairFilter>();
    // The pair cache stores only the pointer; filter_ keeps the callback alive.
    dynamics_->getPairCache()->setOverlapFilterCallback(filter_.get());
    dispatcher_->setNearCallback(NearCallback);
    // Bullet then refreshes the bounds of active objects only. Static ones sleep, so whoever moves
    // them must call updateSingleAabb.
    dynamics_->setForceUpdateAllAabbs(false);
    dynamics_->setGravity(btVector3(0, 0, 0)); // each body gets its own (or none)
}

// The ColliderBody records belong to their colliders; only the Bullet objects are freed here.
PhysicsScene::~PhysicsScene() {
    // Colliders normally leave before the service goes; drop whatever is left without touching them.
    for (ColliderBody* b : bodies_)
        RemoveFromWorld(*b);
}

void PhysicsScene::Warn(const std::string& text) const {
    world_.log.Warning(text);
}

// ---------------------------------------------------------------- registration

void PhysicsScene::Register(Collider& collider) {
    auto body = std::make_unique<ColliderBody>();
    body->collider = &collider;
    body->owner = &collider.gameObject();
    // Ids are handed out in rising order. A collider that is disabled and enabled again gets a new
    // one and so moves behind the others.
    body->id = nextId_++;
    body->controller = dynamic_cast<CharacterController*>(&collider) != nullptr;
    body->shape.kind = ColliderShape::Kind::None;
    ColliderBody* raw = body.get();
    // The collider owns the record from here on. Moving the unique_ptr does not move the record,
    // so raw stays valid in the lists.
    collider.body_ = std::move(body);
    bodies_.push_back(raw);
    fresh_.push_back(raw);
    // The whole object is rebuilt, since the new collider may become the shape of its Rigidbody.
    Rebuild(*raw->owner);
}

void PhysicsScene::Unregister(Collider& collider) {
    ColliderBody* body = collider.body_.get();
    // A collider that is already out has no record, so a repeated call does nothing.
    if (!body)
        return;
    RemoveFromWorld(*body);
    // The lists hold raw pointers, so they must drop the record before body_.reset() deletes it.
    std::erase(bodies_, body);
    std::erase(fresh_, body);
    const uint32_t id = body->id;
    // With its pairs gone from the list, MakeEvents sees nothing that ended, and so no Exit
    // follows. If the collider comes back touching, it starts with an Enter under its new id.
    std::erase_if(pairs_, [id](const Pair& p) { return p.loId == id || p.hiId == id; });
    Rigidbody* rb = body->rigidbody;
    if (rb && rb->shapeBody_ == body)
        rb->shapeBody_ = nullptr;
    // Fetched before the reset below, which deletes the record body points to.
    GameObject& owner = *body->owner;
    collider.body_.reset();
    if (rb)
        Rebuild(owner); // the body may take another collider as its shape
}

void PhysicsScene::Register(Rigidbody& rigidbody) {
    // Must be set before Rebuild, which accepts only a Rigidbody whose scene_ is this scene.
    rigidbody.scene_ = this;
    // Force left over from earlier is dropped, so that it does not act in the first step.
    rigidbody.pendingForce_ = {};
    rigidbodies_.push_back(&rigidbody);
    Rebuild(rigidbody.gameObject());
}

void PhysicsScene::Unregister(Rigidbody& rigidbody) {
    if (rigidbody.scene_ != this)
        return;
    std::erase(rigidbodies_, &rigidbody);
    // Cleared before Rebuild, which then passes this Rigidbody over. If the object has no other,
    // its plain colliders become static.
    rigidbody.scene_ = nullptr;
    rigidbody.shapeBody_ = nullptr;
    Rebuild(rigidbody.gameObject());
}

void PhysicsScene::MarkDirty(GameObject& owner) {
    // Each object is listed once, so one with a changed collider and a changed mass is rebuilt a
    // single time.
    if (std::find(dirty_.begin(), dirty_.end(), &owner) == dirty_.end())
        dirty_.push_back(&owner);
}

// Remakes the Bullet objects of one game object together, because which collider becomes the
// simulated shape depends on all of them. Geometry that has not changed is kept.
void PhysicsScene::Rebuild(GameObject& owner) {
    // An object being torn down or switched off loses its colliders one by one anyway.
    if (owner.destroyRequested() || !owner.activeInHierarchy())
        return;
    Rigidbody* rb = nullptr;
    ColliderBody* mine[16];
    int count = 0;
    std::vector<ColliderBody*> more; // rare: more colliders than fit above
    for (const auto& c : owner.components()) {
        // The first registered Rigidbody among the components counts, any further one is ignored
        // here.
        if (auto* r = dynamic_cast<Rigidbody*>(c.get()); r && r->scene_ == this && !rb)
            rb = r;
        if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->body_) {
            if (count < 16) {
                mine[count++] = col->body_.get();
            } else {
                more.push_back(col->body_.get());
            }
        }
    }
    auto each = [&](auto&& fn) {
        for (int i = 0; i < count; ++i)
            fn(*mine[i]);
        for (ColliderBody* b : more)
            fn(*b);
    };

    // The old objects go before anything else: they point at btShape, which BuildGeometry may free
    // below.
    each([&](ColliderBody& b) { RemoveFromWorld(b); });
    if (rb) {
        // builtMass_ takes over the bad value below, so the same bad mass, NaN included, is
        // reported once and not at every rebuild.
        if (!(std::isfinite(rb->mass) && rb->mass > 0) && !SameBits(rb->mass, rb->builtMass_))
            Warn("Rigidbody on '" + owner.name + "': mass " + Text(rb->mass) + " must be positive; using 1");
        // DetectChanges compares with these two. They record the values as found, even a bad mass,
        // or the object would be rebuilt in every step.
        rb->builtMass_ = rb->mass;
        rb->builtKinematic_ = rb->isKinematic;
        rb->shapeBody_ = nullptr;
    }
    const bool dynamic = rb && !rb->isKinematic;

    each([&](ColliderBody& b) {
        const ColliderShape shape = b.collider->Shape();
        const Vector3 scale = owner.transform().lossyScale();
        const bool trigger = !b.controller && b.collider->isTrigger;
        // Toggling the trigger flag or adding a Rigidbody changes neither shape nor scale, so
        // btShape is reused. built forces the first pass, when there is nothing to compare with
        // yet.
        const bool reshape = !b.built || !SameShape(shape, b.shape) || !SameBits(scale, b.scale);
        b.built = true;
        b.shape = shape;
        b.scale = scale;
        b.trigger = trigger;
        b.rigidbody = rb;
        b.dynamicBody = dynamic;
        if (reshape)
            b.valid = BuildGeometry(b);
    });

    // A dynamic body takes its first solid collider as its shape, else its first trigger.
    ColliderBody* shapeBody = nullptr;
    // Two passes put solid colliders before triggers whatever their order: with a trigger first
    // and a box second, the box becomes the shape. If no collider qualifies, shapeBody_ stays null
    // and ApplyVelocities moves the Transform itself.
    if (dynamic) {
        each([&](ColliderBody& b) {
            if (!shapeBody && b.valid && !b.controller && !b.trigger)
                shapeBody = &b;
        });
        each([&](ColliderBody& b) {
            if (!shapeBody && b.valid && !b.controller)
                shapeBody = &b;
        });
        rb->shapeBody_ = shapeBody;
    }
    each([&](ColliderBody& b) {
        if (!b.valid)
            return;
        // At most one collider of an object is simulated. The others of a dynamic Rigidbody become
        // kinematic and follow the Transform that WriteBack moves.
        b.role = &b == shapeBody ? ColliderBody::Role::Dynamic
                 : b.bodyLike()  ? ColliderBody::Role::Kinematic
                                 : ColliderBody::Role::Static;
        CreateObject(b);
    });
}

// Makes the same comparison as DetectChanges for a single collider. Rebuild stores the new values,
// so a second call without an edit in between does nothing.
void PhysicsScene::Refresh(ColliderBody& body) {
    // A controller is never treated as a trigger, whatever its isTrigger field says.
    const bool trigger = !body.controller && body.collider->isTrigger;
    if (!SameShape(body.collider->Shape(), body.shape) ||
        !SameBits(body.owner->transform().lossyScale(), body.scale) || trigger != body.trigger)
        Rebuild(*body.owner);
}

// ---------------------------------------------------------------- building

bool PhysicsScene::BuildGeometry(ColliderBody& body) {
    body.btShape.reset();
    body.geometry = {};
    const ColliderShape& s = body.shape;
    if (s.kind == ColliderShape::Kind::None)
        return false; // nothing asked for (a mesh collider without mesh)
    const Vector3 scale = body.scale;
    // Mirroring scales are allowed: sizes use the absolute scale, while the centre and the hull
    // points use the signed one. Centre (1, 0, 0) at scale (-2, 1, 1) gives the offset (-2, 0, 0).
    const Vector3 abs{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    std::string problem;
    if (!scale.IsFinite()) {
        problem = "the object's scale " + Text(scale) + " is not finite";
    } else if (!s.center.IsFinite()) {
        problem = "center " + Text(s.center) + " is not finite";
    }
    ShapeGeometry& g = body.geometry;
    g.kind = s.kind;
    if (problem.empty()) {
        switch (s.kind) {
        case ColliderShape::Kind::Box:
            if (!NonNegative(s.size.x) || !NonNegative(s.size.y) || !NonNegative(s.size.z)) {
                problem = "size " + Text(s.size) + " has a negative or non-finite side";
                break;
            }
            // Size (2, 1, 1) at scale (3, 1, 1) gives half extents of (3, 0.5, 0.5).
            g.halfExtents = Vector3::Scale(s.size, abs) * 0.5f;
            break;
        case ColliderShape::Kind::Sphere:
            if (!NonNegative(s.radius)) {
                problem = "radius " + Text(s.radius) + " is negative or not finite";
                break;
            }
            // The largest axis decides, so the sphere stays round under uneven scale: radius 0.5
            // at scale (1, 3, 2) becomes 1.5.
            g.radius = s.radius * std::max({abs.x, abs.y, abs.z});
            break;
        case ColliderShape::Kind::Capsule:
            if (!NonNegative(s.radius)) {
                problem = "radius " + Text(s.radius) + " is negative or not finite";
                break;
            }
            if (!NonNegative(s.height)) {
                problem = "height " + Text(s.height) + " is negative or not finite";
                break;
            }
            g.radius = s.radius * std::max(abs.x, abs.z);
            // Half the straight part between the cap centres. Height 2 and radius 0.5 at scale one
            // give 0.5; a height below twice the radius gives 0, which leaves a sphere.
            g.halfHeight = std::max(0.0f, s.height * abs.y * 0.5f - g.radius);
            break;
        case ColliderShape::Kind::Hull: {
            // The cast relies on MeshCollider being the only collider that asks for a Hull.
            const auto* mesh = static_cast<const MeshCollider*>(body.collider);
            if (!mesh->hull_)
                return false;
            // At scale one the collider's hull is shared. Otherwise the scaled corners go through
            // Build again, because uneven scale tilts the planes and a zero on one axis flattens
            // the hull, which Build reports.
            if (scale == Vector3::one()) {
                g.hull = mesh->hull_;
            } else {
                std::vector<Vector3> points = mesh->hull_->vertices();
                for (Vector3& p : points)
                    p = Vector3::Scale(p, scale);
                std::string why;
                g.hull = ConvexHull::Build(points, why);
                if (!g.hull)
                    problem = "scaled by " + Text(scale) + ", its hull has " + why;
            }
            break;
        }
        case ColliderShape::Kind::None:
            break;
        }
    }
    // Rebuild comes here only after a change of shape or scale, so a bad value that stays the same
    // is logged once.
    if (!problem.empty()) {
        Warn(std::string(KindName(body)) + " on '" + body.owner->name + "': " + problem +
             "; it takes no part in physics");
        body.geometry = {};
        return false;
    }
    body.offset = Vector3::Scale(s.center, scale);

    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        // Only the Bullet shape is thickened; geometry keeps the exact size for the queries. A box
        // of size (2, 0, 2) collides with a half height of 0.001 but is hit by rays as flat.
        const Vector3 h{std::max(g.halfExtents.x, kMinHalfExtent), std::max(g.halfExtents.y, kMinHalfExtent),
                        std::max(g.halfExtents.z, kMinHalfExtent)};
        auto box = std::make_unique<btBoxShape>(Bt(h));
        // The margin shrinks with the thinnest side: a half extent of 0.1 gives 0.02, and from 0.2
        // upwards the full 0.04 applies.
        box->setMargin(std::min(kBoxMargin, 0.2f * std::min({h.x, h.y, h.z})));
        body.btShape = std::move(box);
        break;
    }
    case ColliderShape::Kind::Sphere:
        body.btShape = std::make_unique<btSphereShape>(std::max(g.radius, kMinRadius));
        break;
    case ColliderShape::Kind::Capsule:
        // Bullet wants the distance between the cap centres here, not the total height.
        body.btShape = std::make_unique<btCapsuleShape>(std::max(g.radius, kMinRadius), 2 * g.halfHeight);
        break;
    case ColliderShape::Kind::Hull: {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds until all points are in; recalcLocalAabb then works
        // them out once.
        for (const Vector3& v : g.hull->vertices())
            hull->addPoint(Bt(v), false);
        hull->recalcLocalAabb();
        hull->setMargin(kHullMargin);
        body.btShape = std::move(hull);
        break;
    }
    case ColliderShape::Kind::None:
        return false;
    }
    return true;
}

// Gives the pose of the object; ShapeFrame adds the offset. An upright collider reports no
// rotation, so turning its object does not count as a move in SyncPoses.
void PhysicsScene::PoseOf(const ColliderBody& body, Vector3& position, Quaternion& rotation) {
    const Transform& t = body.owner->transform();
    position = t.position();
    rotation = body.shape.upright ? Quaternion::identity() : t.rotation();
}

btTransform PhysicsScene::ShapeFrame(const ColliderBody& body, Vector3 position, Quaternion rotation) const {
    // The offset is already scaled and turns with the object. Offset (1, 0, 0) on an object at (5,
    // 0, 0) turned by 180 degrees about y puts the shape at (4, 0, 0).
    const Vector3 origin = position + rotation * body.offset;
    return btTransform(Bt(rotation.normalized()), Bt(origin));
}

void PhysicsScene::CreateObject(ColliderBody& body) {
    Vector3 p;
    Quaternion q;
    PoseOf(body, p, q);
    // Bullet's bounds tree cannot work with a pose that is not finite, so the object waits at the
    // origin until its Transform has a finite one.
    if (!p.IsFinite() || !IsFinite(q)) {
        p = Vector3::zero();
        q = Quaternion::identity();
    }
    const btTransform frame = ShapeFrame(body, p, q);
    // Contacts of such an object are still found, which the trigger events need, but the solver
    // does not push anything because of them.
    const int trigger = body.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    const int group = body.role == ColliderBody::Role::Static ? kGroupStatic : kGroupBody;
    // Bullet objects meet only if each one's mask holds the other's group. Static objects leave
    // out their own group and so never pair up.
    const int mask = body.role == ColliderBody::Role::Static ? kGroupBody : kGroupStatic | kGroupBody;

    if (body.role == ColliderBody::Role::Dynamic) {
        Rigidbody& rb = *body.rigidbody;
        const float mass = std::isfinite(rb.mass) && rb.mass > 0 ? rb.mass : 1.0f;
        btVector3 inertia(0, 0, 0);
        body.btShape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body.btShape.get(), inertia);
        // The body's frame is that of the shape, so its centre of mass is the collider's centre
        // and not the object's origin. WriteBack takes the offset off again.
        info.m_startWorldTransform = frame;
        auto object = std::make_unique<btRigidBody>(info);
        // Keeps the world's zero gravity from replacing the body's own, which is set after it has
        // been added.
        object->setFlags(object->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        object->setCollisionFlags(object->getCollisionFlags() | trigger);
        // The body never falls asleep, so a velocity set by game code acts in the next step.
        object->forceActivationState(DISABLE_DEACTIVATION);
        object->setLinearVelocity(Bt(rb.velocity.IsFinite() ? rb.velocity : Vector3::zero()));
        object->setAngularVelocity(Bt(rb.angularVelocity.IsFinite() ? rb.angularVelocity : Vector3::zero()));
        // Fast small bodies are swept against solid colliders so they do not tunnel through them.
        const float inner = body.shape.kind == ColliderShape::Kind::Box
                                ? std::min({body.geometry.halfExtents.x, body.geometry.halfExtents.y,
                                            body.geometry.halfExtents.z})
                            : body.shape.kind == ColliderShape::Kind::Hull ? 0.0f
                                                                           : body.geometry.radius;
        // Bullet sweeps the body once it moves farther than the threshold in one step. A sphere of
        // radius 0.5 gets the threshold 0.5 and a swept radius of 0.4. Hulls and shapes of zero
        // thickness are not swept.
        if (inner > 0) {
            object->setCcdMotionThreshold(inner);
            object->setCcdSweptSphereRadius(inner * 0.8f);
        }
        object->setUserPointer(&body);
        // Makes NoteChanges count the new object as changed, so its pairs are tested.
        body.seenRevision = -1;
        btRigidBody* raw = object.get();
        // The record owns the object; the dynamics world gets only the raw pointer, which is why
        // RemoveFromWorld must run before the object is freed.
        body.object = std::move(object);
        dynamics_->addRigidBody(raw, group, mask);
        raw->setGravity(rb.useGravity ? Bt(gravity) : btVector3(0, 0, 0));
    } else {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(body.btShape.get());
        object->setWorldTransform(frame);
        object->setInterpolationWorldTransform(frame);
        if (body.role == ColliderBody::Role::Static) {
            object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | trigger);
            object->forceActivationState(ISLAND_SLEEPING); // its bounds are updated only when it moves
        } else {
            object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | trigger);
            // Staying active has Bullet refresh the object's bounds in each step.
            object->forceActivationState(DISABLE_DEACTIVATION);
        }
        object->setUserPointer(&body);
        body.seenRevision = -1;
        btCollisionObject* raw = object.get();
        body.object = std::move(object);
        dynamics_->addCollisionObject(raw, group, mask);
    }
    // SyncPoses moves the object only when the Transform differs from this record.
    body.syncedPosition = body.owner->transform().position();
    body.syncedRotation = body.shape.upright ? Quaternion::identity() : body.owner->transform().rotation();
}

void PhysicsScene::RemoveFromWorld(ColliderBody& body) {
    // An invalid shape or an earlier removal leaves no object, so the call can be repeated.
    if (!body.object)
        return;
    // An object has to leave by the call that matches how it was added. upcast gives null for a
    // plain collision object.
    if (auto* rigid = btRigidBody::upcast(body.object.get())) {
        dynamics_->removeRigidBody(rigid);
    } else {
        dynamics_->removeCollisionObject(body.object.get());
    }
    body.object.reset();
}

// Does for one collider what SyncPoses does for all, but without comparing or warning. A pose that
// is not finite leaves the collider where it was.
void PhysicsScene::PlaceNow(ColliderBody& body) {
    if (!body.object)
        return;
    Vector3 p;
    Quaternion q;
    PoseOf(body, p, q);
    if (!p.IsFinite() || !IsFinite(q))
        return;
    const btTransform frame = ShapeFrame(body, p, q);
    body.object->setWorldTransform(frame);
    body.object->setInterpolationWorldTransform(frame);
    // Queries search the bounds tree, which would otherwise hold the old place until the next
    // step.
    dynamics_->updateSingleAabb(body.object.get());
    body.syncedPosition = p;
    body.syncedRotation = q;
}

// ---------------------------------------------------------------- the fixed step

void PhysicsScene::SettleFresh() {
    // A collider is usually given its size and place right after it is added; take those in before the
    // first query sees it.
    for (size_t i = 0; i < fresh_.size(); ++i) {
        // Refresh comes first because it may replace the object that PlaceNow then moves.
        Refresh(*fresh_[i]);
        PlaceNow(*fresh_[i]);
    }
    fresh_.clear();
}

void PhysicsScene::Step(float dt) {
    // Written this way round, the test turns away NaN as well as zero and negative steps.
    if (!(dt > 0))
        return;
    fresh_.clear(); // the change pass below sees everything
    DetectChanges();
    SyncPoses();
    ApplyVelocities(dt);
    // Has to run after SyncPoses, whose moves it must see, and before the simulation, where
    // NearCallback reads changedThisStep.
    NoteChanges();
    // With zero substeps Bullet advances by exactly dt in one go and keeps no time of its own, so
    // one call is one game step.
    dynamics_->stepSimulation(dt, 0);
    // Runs before the events, so callbacks see the new poses and velocities.
    WriteBack();
    CollectPairs();
    MakeEvents();
    // Swapped before Deliver, so a collider that a callback unregisters is erased from the very
    // list the next step compares with.
    pairs_.swap(current_);
    Deliver();
}

void PhysicsScene::DetectChanges() {
    for (ColliderBody* b : bodies_) {
        const bool trigger = !b->controller && b->collider->isTrigger;
        // The fields can be edited without notice, so they are compared in every step.
        if (trigger != b->trigger || !SameShape(b->collider->Shape(), b->shape) ||
            !SameBits(b->owner->transform().lossyScale(), b->scale))
            MarkDirty(*b->owner);
    }
    for (Rigidbody* rb : rigidbodies_)
        if (rb->isKinematic != rb->builtKinematic_ || !SameBits(rb->mass, rb->builtMass_))
            MarkDirty(rb->gameObject());
    for (size_t i = 0; i < dirty_.size(); ++i)
        Rebuild(*dirty_[i]);
    dirty_.clear();
}

void PhysicsScene::NoteChanges() {
    for (ColliderBody* b : bodies_) {
        const int revision = b->object ? b->object->getUpdateRevisionInternal() : -1;
        // A collider without an object stores -1 and so counts as changed in the step in which it
        // gets one.
        b->changedThisStep = b->seenRevision == -1 || revision != b->seenRevision;
        b->seenRevision = revision;
    }
}

void PhysicsScene::SyncPoses() {
    for (ColliderBody* b : bodies_) {
        if (!b->object)
            continue;
        Vector3 p;
        Quaternion q;
        PoseOf(*b, p, q);
        // synced also holds the pose WriteBack stored, so a simulated body is not set back onto
        // its own result. Only a move made by other code gets past this line.
        if (p == b->syncedPosition && q == b->syncedRotation)
            continue;
        if (!p.IsFinite() || !IsFinite(q)) {
            // One warning per bad spell: the flag is cleared when a finite pose arrives.
            if (!b->poseWarned)
                Warn(std::string(KindName(*b)) + " on '" + b->owner->name +
                     "': the object's pose is not finite; the collider stays where it was");
            b->poseWarned = true;
            continue;
        }
        b->poseWarned = false;
        const btTransform frame = ShapeFrame(*b, p, q);
        b->object->setWorldTransform(frame);
        b->object->setInterpolationWorldTransform(frame);
        // For simulated bodies Bullet refreshes the bounds itself during the step.
        if (b->role != ColliderBody::Role::Dynamic)
            dynamics_->updateSingleAabb(b->object.get());
        b->syncedPosition = p;
        b->syncedRotation = q;
    }
}

void PhysicsScene::ApplyVelocities(float dt) {
    for (Rigidbody* rb : rigidbodies_) {
        if (rb->builtKinematic_) {
            // Force on a kinematic body is thrown away, not saved up for the time it becomes
            // dynamic.
            rb->pendingForce_ = {};
            continue;
        }
        const float mass = std::isfinite(rb->mass) && rb->mass > 0 ? rb->mass : 1.0f;
        if (!rb->velocity.IsFinite()) {
            Warn("Rigidbody on '" + rb->name() + "': velocity " + Text(rb->velocity) +
                 " is not finite; set to zero");
            rb->velocity = {};
        }
        if (!rb->angularVelocity.IsFinite()) {
            Warn("Rigidbody on '" + rb->name() + "': angular velocity " + Text(rb->angularVelocity) +
                 " is not finite; set to zero");
            rb->angularVelocity = {};
        }
        // The force acts over the whole step: a force of 10 on mass 2 with dt 0.02 adds 0.1 to the
        // velocity.
        const Vector3 v = rb->velocity + rb->pendingForce_ * (dt / mass);
        rb->pendingForce_ = {};
        const Vector3 g = rb->useGravity ? gravity : Vector3::zero();
        if (ColliderBody* b = rb->shapeBody_) {
            // The cast holds because Rebuild gives shapeBody_ the Dynamic role, for which
            // CreateObject makes a btRigidBody.
            auto* body = static_cast<btRigidBody*>(b->object.get());
            body->setLinearVelocity(Bt(v));
            body->setAngularVelocity(Bt(rb->angularVelocity));
            // Set in every step, so a change of gravity or useGravity needs no rebuild.
            body->setGravity(Bt(g));
            continue;
        }
        // No collider to simulate: plain motion of the Transform.
        Transform& t = rb->transform();
        // Velocity is advanced before position. From rest with gravity -10 and dt 0.02, the
        // velocity becomes -0.2 and the object moves by -0.004.
        const Vector3 moved = v + g * dt;
        const Vector3 p = t.position() + moved * dt;
        // An overflowing position is not applied, and the Rigidbody keeps its former velocity.
        if (!p.IsFinite())
            continue;
        rb->velocity = moved;
        t.SetPosition(p);
    }
}

void PhysicsScene::WriteBack() {
    for (Rigidbody* rb : rigidbodies_) {
        ColliderBody* b = rb->shapeBody_;
        if (!b || !b->object)
            continue;
        auto* body = static_cast<btRigidBody*>(b->object.get());
        const btTransform& frame = body->getWorldTransform();
        const Quaternion q = FromBt(frame.getRotation()).normalized();
        const Vector3 origin = FromBt(frame.getOrigin());
        const Vector3 v = FromBt(body->getLinearVelocity());
        const Vector3 w = FromBt(body->getAngularVelocity());
        if (!origin.IsFinite() || !IsFinite(q) || !v.IsFinite() || !w.IsFinite()) {
            Warn("Rigidbody on '" + rb->name() + "': the simulation went out of range; the body is stopped");
            rb->velocity = {};
            rb->angularVelocity = {};
            // Goes back to the last pose that was synced. That is a pose of the object, so
            // ShapeFrame has to add the offset again.
            body->setWorldTransform(ShapeFrame(*b, b->syncedPosition, b->syncedRotation));
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        Transform& t = rb->transform();
        t.SetRotation(q);
        // Undoes ShapeFrame: with offset (0, 1, 0), no rotation and the shape's centre at y = 3,
        // the object lands at y = 2. The rotation must be the new one, as the offset turns with
        // it.
        t.SetPosition(origin - q * b->offset);
        // Read back rather than copied, because a pose that passes through a parent can come out
        // slightly different, and SyncPoses would take that for a move.
        b->syncedPosition = t.position();
        b->syncedRotation = t.rotation();
        rb->velocity = v;
        rb->angularVelocity = w;
    }
}

// ---------------------------------------------------------------- pairs and events

void PhysicsScene::CollectPairs() {
    current_.clear();
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int contacts = m->getNumContacts();
        // Bullet can keep a manifold for a pair whose bounds merely overlap, so one without
        // contacts is no touch.
        if (contacts == 0 || dynamics_->IsPredictive(m))
            continue;
        ColliderBody* a = BodyOf(m->getBody0());
        ColliderBody* b = BodyOf(m->getBody1());
        if (!a || !b || !CanInteract(*a, *b) || Doomed(*a->collider) || Doomed(*b->collider))
            continue;
        float closest = std::numeric_limits<float>::infinity();
        for (int c = 0; c < contacts; ++c)
            closest = std::min(closest, m->getContactPoint(c).getDistance());
        // Bullet also keeps contacts across a small gap. The closest one decides whether the pair
        // touches, and the negated test drops NaN.
        if (!(closest <= kContactOffset))
            continue;
        // Ordering by id gives a pair the same key whichever body Bullet put first. aLow is kept
        // as loIsBody0, so MakeEvents can assign the contact points.
        const bool aLow = a->id < b->id;
        ColliderBody* lo = aLow ? a : b;
        ColliderBody* hi = aLow ? b : a;
        current_.push_back(
            {lo->id, hi->id, a->trigger || b->trigger, i, lo->collider, hi->collider, m, aLow});
    }
    // MakeEvents needs sorted input. Sorting also puts several manifolds of one pair side by side,
    // and unique keeps the first.
    std::sort(current_.begin(), current_.end());
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const Pair& x, const Pair& y) { return x.SameAs(y); }),
                   current_.end());
}

void PhysicsScene::MakeEvents() {
    events_.clear();
    auto add = [&](const Pair& p, EventType type) {
        Event& e = events_.emplace_back();
        // References instead of pointers, because a callback may destroy a collider that later
        // events still name.
        e.lo = Ref<Collider>(p.lo);
        e.hi = Ref<Collider>(p.hi);
        e.type = type;
        e.trigger = p.trigger;
        e.contactCount = 0;
        // Trigger events carry no contacts, and for an Exit the manifold of the earlier step is no
        // longer valid.
        if (p.trigger || type == EventType::Exit || !p.manifold)
            return;
        const btPersistentManifold& m = *p.manifold;
        for (int c = 0; c < m.getNumContacts() && e.contactCount < Collision::kMaxContacts; ++c) {
            const btManifoldPoint& mp = m.getContactPoint(c);
            if (mp.getDistance() > kContactOffset)
                continue;
            // Bullet's normal points from body 1 towards body 0.
            const Vector3 onA = FromBt(mp.getPositionWorldOnA()), onB = FromBt(mp.getPositionWorldOnB());
            const Vector3 n = FromBt(mp.m_normalWorldOnB);
            RawContact& rc = e.contacts[e.contactCount++];
            rc.onLo = p.loIsBody0 ? onA : onB;
            rc.onHi = p.loIsBody0 ? onB : onA;
            // Stored so that it points towards lo; DeliverSide reverses it for hi.
            rc.normalToLo = p.loIsBody0 ? n : -n;
            rc.separation = mp.getDistance();
        }
    };
    // Both lists are sorted: walk them together.
    size_t i = 0, j = 0;
    // With A and B touching in the previous step and B and C in this one, in key order, the result
    // is Exit for A, Stay for B, then Enter and Stay for C.
    while (i < pairs_.size() || j < current_.size()) {
        if (j == current_.size() || (i < pairs_.size() && pairs_[i].KeyBefore(current_[j]))) {
            add(pairs_[i++], EventType::Exit);
        } else if (i == pairs_.size() || current_[j].KeyBefore(pairs_[i])) {
            add(current_[j], EventType::Enter);
            add(current_[j++], EventType::Stay);
        } else {
            add(current_[j++], EventType::Stay);
            ++i;
        }
    }
}

void PhysicsScene::Deliver() {
    for (Pair& p : pairs_)
        p.manifold = nullptr; // not valid past this step
    for (size_t i = 0; i < events_.size(); ++i) {
        // The collider registered earlier hears of each event first, and both sides are done
        // before the next event.
        DeliverSide(events_[i], true);
        DeliverSide(events_[i], false);
    }
}

void PhysicsScene::DeliverSide(const Event& e, bool toLo) {
    const Ref<Collider>& selfRef = toLo ? e.lo : e.hi;
    const Ref<Collider>& otherRef = toLo ? e.hi : e.lo;
    Collider* self = selfRef.Get();
    Collider* other = otherRef.Get();
    // Checked for each side and event, since an earlier callback may have disabled or destroyed
    // either collider.
    if (!self || !other || !self->body_ || !other->body_ || Doomed(*self) || Doomed(*other))
        return; // gone, out of the world or doomed meanwhile
    const Ref<GameObject> target(&self->gameObject());

    Collision collision;
    if (!e.trigger) {
        collision.collider = otherRef;
        collision.rigidbody = Ref<Rigidbody>(other->attachedRigidbody());
        collision.contactCount = e.contactCount;
        for (int c = 0; c < e.contactCount; ++c) {
            const RawContact& rc = e.contacts[c];
            // Each side gets the points on the other's surface and a normal towards itself, so hi
            // receives the stored normal reversed.
            collision.contacts[size_t(c)] = {toLo ? rc.onHi : rc.onLo, toLo ? rc.normalToLo : -rc.normalToLo,
                                             rc.separation};
        }
    }
    // Counted before the first call, so a component that a callback adds does not get this event.
    const size_t count = target->components().size();
    for (size_t i = 0; i < count; ++i) {
        // A callback may have destroyed or switched off the object or removed components, so all
        // of this is looked up again before each call.
        GameObject* object = target.Get();
        if (!object || !object->activeInHierarchy() || i >= object->components().size())
            return;
        other = otherRef.Get();
        if (!other || !other->body_ || Doomed(*other) || Doomed(*self))
            return;
        Component& c = *object->components()[i];
        if (e.trigger) {
            switch (e.type) {
            case EventType::Enter:
                c.OnTriggerEnter(*other);
                break;
            case EventType::Stay:
                c.OnTriggerStay(*other);
                break;
            case EventType::Exit:
                c.OnTriggerExit(*other);
                break;
            }
        } else {
            switch (e.type) {
            case EventType::Enter:
                c.OnCollisionEnter(collision);
                break;
            case EventType::Stay:
                c.OnCollisionStay(collision);
                break;
            case EventType::Exit:
                c.OnCollisionExit(collision);
                break;
            }
        }
    }
}

// ---------------------------------------------------------------- queries

namespace {

// Tests the exact geometry of each collider the broadphase offers. best starts as the ray's length
// and shrinks with each nearer hit, which also limits the later tests.
struct RayCollector final : btBroadphaseRayCallback {
    Vector3 origin, direction;
    uint32_t mask = 0;
    float best = 0;
    uint32_t bestId = 0;
    const ColliderBody* hit = nullptr;
    Vector3 normal;

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ColliderBody* b = BodyOf(object);
        if (!b || !InMask(*b->owner, mask) || Doomed(*b->collider))
            return true;
        const btTransform& frame = object->getWorldTransform();
        const Vector3 localOrigin = FromBt(frame.invXform(Bt(origin)));
        // A vector times a matrix uses the transpose, which for a rotation is the inverse: the
        // world direction is turned into the shape's frame without being moved.
        const Vector3 localDirection = FromBt(Bt(direction) * frame.getBasis());
        float t;
        Vector3 n;
        if (!b->geometry.Raycast(localOrigin, localDirection, best, t, n))
            return true;
        // Makes the result independent of the order the tree is walked in: with ids 7 and 4 both
        // hit at distance 3, 4 wins either way. hit is tested first because bestId means nothing
        // before the first hit.
        if (!hit || t < best || b->id < bestId) { // t <= best here; equal distances go by order
            best = t;
            bestId = b->id;
            hit = b;
            normal = FromBt(frame.getBasis() * Bt(n));
        }
        return true;
    }
};

// The broadphase search is by box, which reaches farther than the sphere at its corners. For
// radius 1, the point (0.9, 0.9, 0.9) lies in the box but about 1.56 from the centre, and the
// distance test drops it.
struct BoxCollector final : btBroadphaseAabbCallback {
    Vector3 center;
    float radius = 0;
    uint32_t mask = 0;
    std::vector<const ColliderBody*> found;

    bool process(const btBroadphaseProxy* proxy) override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ColliderBody* b = BodyOf(object);
        if (!b || !InMask(*b->owner, mask) || Doomed(*b->collider))
            return true;
        const Vector3 local = FromBt(object->getWorldTransform().invXform(Bt(center)));
        if (b->geometry.Distance(local) <= radius)
            found.push_back(b);
        return true;
    }
};

struct SweepCollector final : btCollisionWorld::ConvexResultCallback {
    const ColliderBody* self = nullptr;
    const Transform* selfTransform = nullptr;
    Vector3 normal;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ColliderBody* b = BodyOf(proxy);
        // Triggers do not stop a controller, and its own shape would block it at the start.
        if (!b || b == self || b->trigger)
            return false;
        return !b->owner->transform().IsChildOf(*selfTransform); // never its own object or children
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        if (result.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        // A lower fraction lets Bullet pass over farther candidates, and hasHit reports true once
        // it is below 1.
        m_closestHitFraction = result.m_hitFraction;
        // Bullet may give the normal in the frame of the object that was hit, in which case it is
        // turned into world space.
        const btVector3 n = normalInWorldSpace ? result.m_hitNormalLocal
                                               : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                     result.m_hitNormalLocal;
        normal = FromBt(n);
        return m_closestHitFraction;
    }
};

} // namespace

std::optional<RaycastHit> PhysicsScene::Raycast(Vector3 origin, Vector3 unitDirection, float maxDistance,
                                                uint32_t layerMask) {
    SettleFresh();
    // An infinite length times a zero component of the direction would make the end point NaN, so
    // the ray is cut.
    const float length = std::min(maxDistance, kMaxRayLength);
    RayCollector ray;
    ray.origin = origin;
    ray.direction = unitDirection;
    ray.mask = layerMask;
    ray.best = length;
    const btVector3 d = Bt(unitDirection);
    // The tree test multiplies by the inverse direction, so a zero component gets a huge number in
    // place of 1/0. The signs mark the negative axes: direction (0, -1, 0) gives 0, 1, 0.
    ray.m_rayDirectionInverse =
        btVector3(d.x() == 0 ? BT_LARGE_FLOAT : 1 / d.x(), d.y() == 0 ? BT_LARGE_FLOAT : 1 / d.y(),
                  d.z() == 0 ? BT_LARGE_FLOAT : 1 / d.z());
    ray.m_signs[0] = ray.m_rayDirectionInverse.x() < 0;
    ray.m_signs[1] = ray.m_rayDirectionInverse.y() < 0;
    ray.m_signs[2] = ray.m_rayDirectionInverse.z() < 0;
    ray.m_lambda_max = length;
    broadphase_->rayTest(Bt(origin), Bt(origin + unitDirection * length), ray);
    if (!ray.hit)
        return std::nullopt;
    RaycastHit hit;
    hit.distance = ray.best;
    hit.point = origin + unitDirection * ray.best;
    hit.normal = ray.normal.normalized();
    hit.collider = Ref<Collider>(ray.hit->collider);
    return hit;
}

void PhysicsScene::OverlapSphere(Vector3 center, float radius, uint32_t layerMask,
                                 std::vector<Ref<Collider>>& out) {
    SettleFresh();
    BoxCollector box;
    box.center = center;
    box.radius = radius;
    box.mask = layerMask;
    const Vector3 r{radius, radius, radius};
    broadphase_->aabbTest(Bt(center - r), Bt(center + r), box);
    // The tree returns colliders in an order that depends on its layout; sorting by id gives the
    // order of registration.
    std::sort(box.found.begin(), box.found.end(),
              [](const ColliderBody* a, const ColliderBody* b) { return a->id < b->id; });
    for (const ColliderBody* b : box.found)
        out.emplace_back(b->collider);
}

bool PhysicsScene::SweepController(const ColliderBody& body, Vector3 from, Vector3 to, SweepHit& hit) {
    SettleFresh();
    // A controller without a usable shape has nothing to sweep, and its path counts as free.
    if (!body.btShape || !body.btShape->isConvex())
        return false;
    SweepCollector sweep;
    sweep.self = &body;
    sweep.selfTransform = &body.owner->transform();
    // No offset is added, so from and to are places of the shape's centre, not of the object. The
    // rotation is identity in both, so the shape is swept upright.
    const btTransform a(btQuaternion::getIdentity(), Bt(from));
    const btTransform b(btQuaternion::getIdentity(), Bt(to));
    dynamics_->convexSweepTest(static_cast<const btConvexShape*>(body.btShape.get()), a, b, sweep, 0);
    if (!sweep.hasHit())
        return false;
    // A share of the way, not a distance: 0.25 on a sweep of length 2 means contact after 0.5.
    hit.fraction = sweep.m_closestHitFraction;
    hit.normal = sweep.normal.normalized();
    return true;
}

} // namespace engine
