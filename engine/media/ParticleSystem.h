#pragma once
// A particle effect's state: playing or not, and the start colour whose alpha the game fades. A looping
// system plays until stopped; one that does not loop stops by itself after `duration` seconds of game time.
// Hiding the object stops it; with playOnAwake it starts each time its object becomes active.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class ParticleSystem : public Component {
public:
    Color startColor = Color::white();
    bool loop = true;
    float duration = 5; // seconds of one cycle
    bool playOnAwake = false;

    // Starts the effect; a system already playing goes on. Ignored while the object is inactive.
    void Play();
    void Stop();
    bool isPlaying() const;
    // How many times the effect was started, for tests and the front end.
    int playCount() const { return playCount_; }
    // Game time at which the latest play began (the front end places the particles by the time since).
    double startTime() const { return startedAt_; }

    void OnEnable() override;
    void OnDisable() override { Stop(); }

private:
    bool playing_ = false;
    double startedAt_ = 0;
    int playCount_ = 0;
};

} // namespace engine
