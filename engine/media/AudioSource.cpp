/*
 * Tracks what a source is playing by remembering start times rather than advancing anything per
 * frame. Play and PlayOneShot stamp a start on Clock(), which is game time minus the time spent
 * paused, and position and end follow by subtraction. Clip and one-shots share that clock, so one
 * pause freezes them together.
 */
#include "engine/media/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {
constexpr double kEpsilon = 1e-6;
}

void AudioSource::SetVolume(float volume) {
    if (std::isnan(volume))
        return;
    volume_ = Mathf::Clamp01(volume);
}

double AudioSource::Clock() const {
    return paused_ ? pausedClock_ : world().time.time - pausedTotal_;
}

bool AudioSource::CanPlay() {
    if (isActiveAndEnabled())
        return true;
    if (!warned_) {
        warned_ = true;
        log().Warning("AudioSource on " + name() + ": cannot play while disabled or inactive");
    }
    return false;
}

void AudioSource::Play() {
    if (!CanPlay())
        return;
    // Resumes before the clip check, so a paused source without a clip still continues its
    // one-shots.
    UnPause();
    if (!clip)
        return;
    playing_ = true;
    startClock_ = Clock();
    ++playCount_;
}

void AudioSource::Stop() {
    playing_ = false;
    // Dropping the pause without updating pausedTotal_ makes Clock() jump, but no sound is left
    // measured on it.
    paused_ = false;
    oneShots_.clear();
}

void AudioSource::Pause() {
    if (paused_)
        return;
    pausedClock_ = Clock();
    paused_ = true;
}

void AudioSource::UnPause() {
    if (!paused_)
        return;
    // Makes Clock() resume at pausedClock_. Paused at 10 and resumed at 13, the total is 3; paused
    // again at 20 (clock 17) and resumed at 25, it is 8, the earlier pause included.
    pausedTotal_ = world().time.time - pausedClock_;
    paused_ = false;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        log().Warning("AudioSource on " + name() + ": PlayOneShot without a clip");
        return;
    }
    if (!CanPlay())
        return;
    const double now = Clock();
    // Finished one-shots are dropped here, not when they end, so oneShots() can still list some
    // that are over.
    std::erase_if(oneShots_,
                  [now](const OneShot& s) { return s.start + s.clip->length() <= now + kEpsilon; });
    oneShots_.push_back({std::move(oneShot), now, volumeScale});
    ++playCount_;
}

double AudioSource::ClipElapsed() const {
    return playing_ && clip ? Clock() - startClock_ : -1;
}

double AudioSource::Position() const {
    if (!playing_ || !clip)
        return -1;
    const double elapsed = Clock() - startClock_;
    const double length = clip->length();
    if (loop)
        return std::fmod(elapsed, length);
    // playing_ stays true past the end of the clip; the negative result is what marks it as over.
    return elapsed < length - kEpsilon ? elapsed : -1;
}

bool AudioSource::isPlaying() const {
    if (paused_)
        return false;
    if (Position() >= 0)
        return true;
    const double now = Clock();
    return std::any_of(oneShots_.begin(), oneShots_.end(),
                       [now](const OneShot& s) { return s.start + s.clip->length() > now + kEpsilon; });
}

float AudioSource::time() const {
    return float(std::max(0.0, Position()));
}

int AudioSource::timeSamples() const {
    const double p = Position();
    if (p < 0)
        return 0;
    return std::min(int(p * clip->frequency()), clip->samples() - 1);
}

void AudioSource::OnEnable() {
    if (playOnAwake)
        Play();
}

} // namespace engine
