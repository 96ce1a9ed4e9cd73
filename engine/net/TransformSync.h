#pragma once
// Keeps a networked object's pose in step: the client that controls its NetworkView sends the position,
// the rotation and, when childName is set, that child's local rotation (a first-person camera's pitch)
// about sendRate times a second, unreliably; the other clients play the poses back interpolationDelay
// seconds behind, blending between the two that surround the playback time.

#include <deque>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/net/wire/WireProtocol.h"

namespace engine {

class NetworkView;

class TransformSync final : public Component {
public:
    std::string childName; // path below this object ("Camera", "Head/Camera"); empty: none
    float sendRate = 20;
    float interpolationDelay = 0.1f;

    void Update() override;
    void LateUpdate() override;

    // A pose from the view's controller, stamped with the sender's clock.
    void OnPose(const WirePose& pose);
    size_t bufferedPoses() const { return poses_.size(); }

private:
    struct Snapshot {
        double time;
        Vector3 position;
        Quaternion rotation;
        bool hasChild;
        Quaternion childRotation;
    };
    NetworkView* view() const;
    Transform* child() const;
    void Apply(const Snapshot& s);

    std::deque<Snapshot> poses_;
    double playback_ = 0;
    float sendTimer_ = 0;
    bool sentOnce_ = false;
    bool warnedNonFinite_ = false; // a broken pose is reported once, until the pose is whole again
};

} // namespace engine
