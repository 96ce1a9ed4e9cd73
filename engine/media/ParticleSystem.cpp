/*
 * Works out whether the effect is running from its start time, with no per-frame update.
 */
#include "engine/media/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

void ParticleSystem::Play() {
    if (!gameObject().activeInHierarchy() || isPlaying())
        return;
    playing_ = true;
    startedAt_ = world().time.time;
    ++playCount_;
}

void ParticleSystem::Stop() {
    playing_ = false;
}

bool ParticleSystem::isPlaying() const {
    if (!playing_)
        return false;
    // playing_ stays true after a one-off effect ends; the end shows only here, and Play can then
    // start it again.
    return loop || world().time.time - startedAt_ < double(duration) - 1e-6;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake)
        Play();
}

} // namespace engine
