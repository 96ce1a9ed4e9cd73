/*
 * Stores tweens in a list ordered by id and advances them from a hook in the world's tween phase.
 * Every public maker ends in the same Add, which stamps id, creation time and duration; Update
 * then passes each live tween to Advance, which writes the eased value and calls Finish at the
 * end. Ending a tween only sets its done flag, and Prune later removes flagged entries. That split
 * matters because setters and callbacks may add or kill tweens while the list is being walked.
 */
#include "engine/tween/TweenService.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Float time steps (0.02 s is a little under 0.02) must not cost a tween an extra frame.
constexpr double kTimeEpsilon = 1e-5;

// Starts from the current value, so axes outside the mask keep whatever other tweens or game code
// gave them. At the end the target value is returned as is, since a + (b - a) can miss b by
// rounding.
Vector3 Mix(Vector3 current, Vector3 from, Vector3 to, float share, uint8_t axes, bool end) {
    auto mix = [&](float a, float b) { return end ? b : a + (b - a) * share; };
    if (axes & 1)
        current.x = mix(from.x, to.x);
    if (axes & 2)
        current.y = mix(from.y, to.y);
    if (axes & 4)
        current.z = mix(from.z, to.z);
    return current;
}

} // namespace

TweenService::TweenService(World& world) : world_(world) {
    // The hook captures this, so the destructor has to remove it.
    hook_ = world_.AddPhaseHook(Phase::Tweens, [this] { Update(); });
}

TweenService::~TweenService() {
    world_.RemovePhaseHook(hook_);
}

// ---------------------------------------------------------------- making tweens

TweenHandle TweenService::Add(std::unique_ptr<Tween> tween, float duration) {
    // Growing ids appended at the back keep the list sorted, which the binary search in Find
    // depends on.
    tween->id = nextId_++;
    tween->createdAt = world_.time.time;
    // Negative, infinite and NaN durations become 0. Such a tween ends at its first update, before
    // the division by duration could be reached.
    tween->duration = std::isfinite(duration) && duration > 0 ? duration : 0.0f;
    const uint32_t id = tween->id;
    tweens_.push_back(std::move(tween));
    return TweenHandle(this, id);
}

TweenHandle TweenService::Add(Kind kind, Transform& target, uint8_t axes, Vector3 to, float duration) {
    auto tween = std::make_unique<Tween>();
    tween->kind = kind;
    tween->axes = axes;
    tween->target = Ref<Object>(&target);
    tween->toV = to;
    return Add(std::move(tween), duration);
}

TweenHandle TweenService::Move(Transform& t, Vector3 to, float d) {
    return Add(Kind::Position, t, kXYZ, to, d);
}
TweenHandle TweenService::MoveX(Transform& t, float x, float d) {
    // The zeros are placeholders: the axis mask keeps them from being applied.
    return Add(Kind::Position, t, kX, {x, 0, 0}, d);
}
TweenHandle TweenService::MoveY(Transform& t, float y, float d) {
    return Add(Kind::Position, t, kY, {0, y, 0}, d);
}
TweenHandle TweenService::MoveZ(Transform& t, float z, float d) {
    return Add(Kind::Position, t, kZ, {0, 0, z}, d);
}

TweenHandle TweenService::LocalMove(Transform& t, Vector3 to, float d) {
    return Add(Kind::LocalPosition, t, kXYZ, to, d);
}
TweenHandle TweenService::LocalMoveX(Transform& t, float x, float d) {
    return Add(Kind::LocalPosition, t, kX, {x, 0, 0}, d);
}
TweenHandle TweenService::LocalMoveY(Transform& t, float y, float d) {
    return Add(Kind::LocalPosition, t, kY, {0, y, 0}, d);
}
TweenHandle TweenService::LocalMoveZ(Transform& t, float z, float d) {
    return Add(Kind::LocalPosition, t, kZ, {0, 0, z}, d);
}

TweenHandle TweenService::LocalRotate(Transform& target, Quaternion to, float duration) {
    auto tween = std::make_unique<Tween>();
    tween->kind = Kind::LocalRotation;
    tween->target = Ref<Object>(&target);
    tween->toQ = to.normalized();
    return Add(std::move(tween), duration);
}

TweenHandle TweenService::LocalRotate(Transform& target, Vector3 toEulerDegrees, float duration) {
    return LocalRotate(target, Quaternion::Euler(toEulerDegrees), duration);
}

TweenHandle TweenService::Scale(Transform& t, Vector3 to, float d) {
    return Add(Kind::LocalScale, t, kXYZ, to, d);
}

TweenHandle TweenService::Value(float from, float to, float duration, std::function<void(float)> setter,
                                Object* link) {
    auto tween = std::make_unique<Tween>();
    tween->kind = Kind::Value;
    // Records whether a link was given, because an absent link and a destroyed one both read as a
    // null target later.
    tween->linked = link != nullptr;
    tween->target = Ref<Object>(link);
    tween->fromF = from;
    tween->toF = to;
    tween->setter = std::move(setter);
    return Add(std::move(tween), duration);
}

// ---------------------------------------------------------------- running

void TweenService::Update() {
    if (tweens_.empty())
        return;
    const double now = world_.time.time;
    // While this is above zero Prune removes nothing, so a kill from a callback cannot free the
    // tween being advanced or shift the indices. A counter also covers an Update called from
    // within a callback.
    ++updating_;
    // Tweens made by a callback during this pass start at the next update.
    const size_t count = tweens_.size();
    // Walks by index because a callback that adds a tween may reallocate the vector, which would
    // invalidate iterators.
    for (size_t i = 0; i < count; ++i) {
        Tween& tween = *tweens_[i];
        if (!tween.done)
            Advance(tween, now);
    }
    --updating_;
    Prune();
}

void TweenService::Advance(Tween& tween, double now) {
    Object* target = tween.target.Get();
    if (tween.linked && !target) {
        tween.done = true; // the target is gone: end quietly
        return;
    }
    // Every kind but Value targets a transform; a value tween's link may be any object.
    Transform* transform = tween.kind == Kind::Value ? nullptr : static_cast<Transform*>(target);
    // The start value is read after earlier tweens in this pass have been applied, so it includes
    // their changes.
    if (!tween.started) {
        tween.started = true;
        switch (tween.kind) {
        case Kind::Position:
            tween.fromV = transform->position();
            break;
        case Kind::LocalPosition:
            tween.fromV = transform->localPosition();
            break;
        case Kind::LocalRotation:
            tween.fromQ = transform->localRotation();
            break;
        case Kind::LocalScale:
            tween.fromV = transform->localScale();
            break;
        case Kind::Value:
            break;
        }
    }
    const double elapsed = now - tween.createdAt;
    // Five steps of 0.02f sum to slightly less than 0.1; the tolerance lets a 0.1 s tween end on
    // the fifth step instead of the sixth.
    const bool end = elapsed + kTimeEpsilon >= tween.duration;
    const float share = end ? 1.0f : ApplyEase(tween.ease, float(elapsed / tween.duration));
    switch (tween.kind) {
    case Kind::Position:
        transform->SetPosition(Mix(transform->position(), tween.fromV, tween.toV, share, tween.axes, end));
        break;
    case Kind::LocalPosition:
        transform->SetLocalPosition(
            Mix(transform->localPosition(), tween.fromV, tween.toV, share, tween.axes, end));
        break;
    case Kind::LocalRotation:
        transform->SetLocalRotation(end ? tween.toQ : Quaternion::Slerp(tween.fromQ, tween.toQ, share));
        break;
    case Kind::LocalScale:
        transform->SetLocalScale(
            Mix(transform->localScale(), tween.fromV, tween.toV, share, tween.axes, end));
        break;
    case Kind::Value:
        if (tween.setter)
            tween.setter(end ? tween.toF : tween.fromF + (tween.toF - tween.fromF) * share);
        break;
    }
    // The setter may have killed this tween.
    if (end && !tween.done)
        Finish(tween);
}

void TweenService::Finish(Tween& tween) {
    // Set before the callback runs, so code inside it already sees this tween as inactive, and
    // killing the target there does not count it.
    tween.done = true;
    // Moved to a local, so whatever the callback captured is released when this function returns,
    // not when the entry is pruned.
    std::function<void()> callback = std::move(tween.onComplete);
    tween.onComplete = nullptr;
    if (callback)
        callback();
}

void TweenService::Prune() {
    // Does nothing during a pass; Update calls it again once its own pass is over.
    if (updating_ == 0)
        std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->done; });
}

// ---------------------------------------------------------------- handles and queries

TweenService::Tween* TweenService::Find(uint32_t id) const {
    auto it = std::lower_bound(tweens_.begin(), tweens_.end(), id,
                               [](const std::unique_ptr<Tween>& t, uint32_t key) { return t->id < key; });
    // A finished tween can stay in the list until the pass ends, so done entries are treated as
    // not found.
    if (it == tweens_.end() || (*it)->id != id || (*it)->done)
        return nullptr;
    return it->get();
}

void TweenService::SetEase(uint32_t id, Ease ease) {
    if (Tween* t = Find(id))
        t->ease = ease;
}

void TweenService::SetOnComplete(uint32_t id, std::function<void()> callback) {
    if (Tween* t = Find(id))
        t->onComplete = std::move(callback);
}

bool TweenService::IsActive(uint32_t id) const {
    const Tween* t = Find(id);
    // A linked tween whose target was destroyed is inactive at once, even before the next update
    // marks it done.
    return t && (!t->linked || t->target);
}

void TweenService::Kill(uint32_t id) {
    if (Tween* t = Find(id)) {
        // If the tween's own setter calls this on its last step, Advance sees the flag and skips
        // Finish, so no completion callback runs.
        t->done = true;
        Prune();
    }
}

bool TweenService::Matches(const Tween& tween, const Object& target) const {
    const Object* current = tween.target.Get();
    if (!current)
        return false;
    if (current == &target)
        return true;
    // Transform tweens store the Transform, so a GameObject passed in is also compared through its
    // transform. The reverse does not hold: a value tween linked to a GameObject is not matched by
    // that object's transform.
    const auto* object = dynamic_cast<const GameObject*>(&target);
    return object && current == &object->transform();
}

int TweenService::Kill(const Object& target) {
    int killed = 0;
    // Flags first and prunes once afterwards, so the list does not change under the loop.
    for (auto& t : tweens_)
        if (!t->done && Matches(*t, target)) {
            t->done = true;
            ++killed;
        }
    Prune();
    return killed;
}

void TweenService::KillAll() {
    // Called during a pass, this also stops tweens not yet reached, since Update skips done
    // entries.
    for (auto& t : tweens_)
        t->done = true;
    Prune();
}

bool TweenService::IsTweening(const Object& target) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const std::unique_ptr<Tween>& t) { return !t->done && Matches(*t, target); });
}

int TweenService::activeCount() const {
    // Uses the same test as IsActive, leaving out tweens that lost their target but have not been
    // updated since.
    return int(std::count_if(tweens_.begin(), tweens_.end(), [](const std::unique_ptr<Tween>& t) {
        return !t->done && (!t->linked || t->target);
    }));
}

} // namespace engine
