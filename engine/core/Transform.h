/*
 * Stores a pose relative to the parent and derives world values from it through the parent chain.
 * Local setters write the fields directly, while world setters convert first, so a world value set
 * here is not held when an ancestor moves later. Parent and child links are plain pointers that
 * own nothing; the World owns the objects.
 */
#pragma once
// Position, rotation and scale of a game object, relative to its parent; the ordered list of children.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform final : public Component {
public:
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    void SetLocalRotation(Quaternion q) { localRotation_ = q; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 deg) { localRotation_ = Quaternion::Euler(deg); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    // The order is free: both setters read the parent's pose, not each other's result.
    void SetPositionAndRotation(Vector3 p, Quaternion q) {
        SetPosition(p);
        SetRotation(q);
    }
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }

    // Moves along world axes, since the delta is added to the world position.
    void Translate(Vector3 delta) { SetPosition(position() + delta); }
    // The new turn is multiplied on the right, so it is about the object's own axes, unlike
    // Translate.
    void Rotate(Vector3 eulerDeg) { localRotation_ = localRotation_ * Quaternion::Euler(eulerDeg); }
    void LookAt(Vector3 target) { SetRotation(Quaternion::LookRotation(target - position())); }

    Transform* parent() const { return parent_; }
    // Keeps the world pose when worldPositionStays (the default), else keeps the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    Transform* Find(std::string_view childName) const; // direct child by name, "a/b" walks down
    Transform& root();
    bool IsChildOf(const Transform& ancestor) const;

private:
    // CreateObject and DestroyNow in World edit the links directly, without SetParent.
    friend class World;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    Transform* parent_ = nullptr;
    // Direct children in the order they were attached; reparenting puts a child at the end of the
    // new list.
    std::vector<Transform*> children_;
};

} // namespace engine
