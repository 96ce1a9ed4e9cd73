/*
 * Computes world poses on demand by walking the parent links, since only values relative to the
 * parent are stored. World setters go the other way: they turn a world value into the parent's
 * space and store that. SetParent keeps the parent pointer and the parent's child list in step,
 * then lets the World update the active state. Nothing is cached, so a read costs one step per
 * ancestor.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

// Example: local (1,0,0) under an unrotated parent at (5,0,0) with scale 2 gives 2 + 5 = 7 on x.
Vector3 Transform::position() const {
    Vector3 p = localPosition_;
    for (const Transform* t = parent_; t; t = t->parent_)
        p = t->localRotation_ * Vector3::Scale(t->localScale_, p) + t->localPosition_;
    return p;
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_)
        q = t->localRotation_ * q;
    return q;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_)
        s = Vector3::Scale(s, t->localScale_);
    return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->parent_)
        p = t->localRotation_ * Vector3::Scale(t->localScale_, p) + t->localPosition_;
    return p;
}

// Takes off translation, then rotation, then scale. An axis with zero scale yields 0 instead of a
// division by zero.
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Vector3 s = lossyScale();
    const Vector3 local = rotation().Inverse() * (world - position());
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(local.x, s.x), div(local.y, s.y), div(local.z, s.z)};
}

void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

void Transform::SetRotation(Quaternion q) {
    localRotation_ = parent_ ? (parent_->rotation().Inverse() * q).normalized() : q;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this)
        return;
    if (parent && parent->IsChildOf(*this))
        return; // would make a cycle
    // Read the world pose while the old parent chain is still linked; after the relink the same
    // calls would answer for the new parent.
    const Vector3 p = position();
    const Quaternion q = rotation();
    if (parent_)
        std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(q);
    }
    // The new parent may differ in active state, so this can lead to OnEnable or OnDisable; a root
    // counts as having an active parent.
    world().RefreshActive(gameObject(), parent_ ? parent_->gameObject().activeInHierarchy() : true);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= int(children_.size()))
        return nullptr;
    return children_[size_t(index)];
}

Transform* Transform::Find(std::string_view childName) const {
    const auto slash = childName.find('/');
    const std::string_view head = childName.substr(0, slash);
    // For "a/b", a child named a without a b below it does not end the search; the next child
    // named a is tried.
    for (Transform* c : children_) {
        if (c->gameObject().name != head)
            continue;
        if (slash == std::string_view::npos)
            return c;
        if (Transform* deeper = c->Find(childName.substr(slash + 1)))
            return deeper;
    }
    return nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor)
            return true;
    return false;
}

} // namespace engine
