#pragma once
// A place and facing in the world, and the check that every pose read from a room message passes before it
// moves anything: a pose with a NaN or an infinity in it would be sent on to every client by the avatar's
// own synchronization, and the relay drops a player whose poses are not finite.

#include <cmath>
#include <optional>

#include "engine/core/Math.h"

namespace game {

struct Pose {
    engine::Vector3 position;
    engine::Quaternion rotation;
};

// A pose from the floats of a room message, or none when a value is not finite or the rotation has no
// length. The rotation comes back of unit length (worked out in double, so huge finite values do not
// overflow on the way).
inline std::optional<Pose> PoseFromNetwork(float px, float py, float pz, float rx, float ry, float rz,
                                           float rw) {
    const engine::Vector3 position(px, py, pz);
    if (!position.IsFinite())
        return std::nullopt;
    const double x = rx, y = ry, z = rz, w = rw;
    const double length = std::sqrt(x * x + y * y + z * z + w * w);
    if (!std::isfinite(length) || length < 1e-6)
        return std::nullopt;
    return Pose{position, engine::Quaternion(float(x / length), float(y / length), float(z / length),
                                             float(w / length))};
}

inline bool IsFinite(const engine::Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

inline bool IsFinite(const Pose& pose) {
    return pose.position.IsFinite() && IsFinite(pose.rotation);
}

} // namespace game
