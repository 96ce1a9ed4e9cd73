/*
 * Sends this object's pose when its view is controlled here and plays back received poses when it
 * is not. On the sending side LateUpdate paces the sends. On the receiving side OnPose fills a
 * time-ordered buffer, and Update moves a playback clock through it and blends the two poses
 * around it. That clock runs in the sender's time, so the two machines' clocks need not agree.
 */
#include "engine/net/TransformSync.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"

namespace engine {

namespace {
constexpr size_t kMaxPoses = 32;
constexpr double kResyncGap = 0.25; // playback further than this from where it should be jumps there
} // namespace

NetworkView* TransformSync::view() const {
    return GetComponent<NetworkView>();
}

Transform* TransformSync::child() const {
    return childName.empty() ? nullptr : transform().Find(childName);
}

void TransformSync::LateUpdate() {
    NetworkView* v = view();
    if (!v || !v->isMine() || v->viewId() == 0 || sendRate <= 0)
        return;
    NetClient& net = world().Service<NetClient>();
    if (!net.inRoom())
        return;
    sendTimer_ += world().time.unscaledDeltaTime;
    const float interval = 1.0f / sendRate;
    if (sentOnce_ && sendTimer_ < interval)
        return;
    // Keeps the remainder so the average rate holds: at sendRate 20 the interval is 0.05 s, and a
    // timer of 0.06 leaves 0.01 towards the next send. A long frame still sends one pose, with no
    // catching up.
    sendTimer_ = sentOnce_ ? std::fmod(sendTimer_, interval) : 0.0f;
    sentOnce_ = true;
    WirePose pose{.viewId = v->viewId(),
                  .sendTime = float(world().time.unscaledTime),
                  .position = transform().position(),
                  .rotation = transform().rotation()};
    if (Transform* c = child()) {
        pose.hasChild = true;
        pose.childRotation = c->localRotation();
    }
    // The relay disconnects a peer that sends a pose with NaN or infinity in it: keep such a pose home.
    if (!pose.position.IsFinite() || !pose.rotation.IsFinite() || !pose.childRotation.IsFinite()) {
        // The timer was already wound back above, so the next try comes an interval later, not on
        // the next frame.
        if (!warnedNonFinite_)
            world().log.Warning("TransformSync on " + gameObject().name + ": pose is not finite; not sent");
        warnedNonFinite_ = true;
        return;
    }
    warnedNonFinite_ = false;
    net.SendPose(pose);
}

void TransformSync::OnPose(const WirePose& pose) {
    const Snapshot s{pose.sendTime, pose.position, pose.rotation, pose.hasChild, pose.childRotation};
    if (poses_.empty()) {
        // The first pose shows at once; playback then runs one delay behind the newest.
        poses_.push_back(s);
        playback_ = s.time - interpolationDelay;
        Apply(s);
        return;
    }
    // Unreliable packets can arrive late or twice. Dropping equal times too keeps the buffer
    // strictly rising, which the search and blend in Update rely on.
    if (s.time <= poses_.back().time)
        return; // older than what we have
    poses_.push_back(s);
    while (poses_.size() > kMaxPoses)
        poses_.pop_front();
}

void TransformSync::Update() {
    NetworkView* v = view();
    if (!v || v->isMine() || poses_.empty())
        return;
    // Advances on the local frame time, then is checked against the newest pose. With the newest
    // at 10.0 and a delay of 0.1 the target is 9.9: playback at 9.7 runs on, at 9.6 it jumps to
    // 9.9.
    playback_ += world().time.unscaledDeltaTime;
    const double target = poses_.back().time - interpolationDelay;
    if (std::fabs(playback_ - target) > kResyncGap)
        playback_ = target;
    // Playback never passes the newest pose, so the object holds there when packets stop instead
    // of being extrapolated.
    playback_ = std::min(playback_, poses_.back().time);

    // Drops poses until the first two surround the playback time, always leaving two. With times
    // 1.00, 1.05, 1.10 and playback at 1.07, the pose at 1.00 goes and the blend is 0.4 of the way
    // from 1.05 to 1.10.
    while (poses_.size() > 2 && poses_[1].time <= playback_)
        poses_.pop_front();
    const Snapshot& a = poses_.front();
    if (poses_.size() == 1 || playback_ <= a.time)
        return Apply(a);
    const Snapshot& b = poses_[1];
    const float t = float(std::clamp((playback_ - a.time) / std::max(1e-6, b.time - a.time), 0.0, 1.0));
    // The child turns only when both poses carry its rotation; otherwise Apply leaves it as it is.
    Apply({playback_, Vector3::Lerp(a.position, b.position, t), Quaternion::Slerp(a.rotation, b.rotation, t),
           a.hasChild && b.hasChild, Quaternion::Slerp(a.childRotation, b.childRotation, t)});
}

void TransformSync::Apply(const Snapshot& s) {
    transform().SetPosition(s.position);
    transform().SetRotation(s.rotation);
    if (s.hasChild)
        if (Transform* c = child())
            c->SetLocalRotation(s.childRotation);
}

} // namespace engine
