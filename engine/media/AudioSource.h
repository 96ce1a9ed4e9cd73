#pragma once
// A sound player on an object: its clip, play / stop / pause, one-shot sounds on top, volume, loop and
// mute. Playback runs on game time: a clip that does not loop ends (isPlaying false, position back to 0)
// once its length has passed; a paused source keeps its place. Disabling the source or hiding its object
// stops it; with playOnAwake it plays each time it becomes enabled.

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/media/AudioClip.h"

namespace engine {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    // 0: heard the same everywhere (menu sounds); 1: fades with the distance to the listener.
    float spatialBlend = 0;

    float volume() const { return volume_; }
    void SetVolume(float volume); // clamped to [0, 1]

    // Plays the clip from its start (also when it is already playing or paused). Without a clip nothing
    // plays. A disabled or hidden source cannot play; the first such call is logged as a warning.
    void Play();
    void Stop(); // the clip and the one-shots
    void Pause();
    void UnPause();
    // Plays a clip once on top of the source's own clip, at volume() * volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1);

    bool isPlaying() const; // the clip or a one-shot is sounding (false while paused)
    bool isPaused() const { return paused_; }
    float time() const;      // position in the clip, seconds
    int timeSamples() const; // position in the clip, frames
    // How many times Play or PlayOneShot started a sound, for tests and the playback back end.
    int playCount() const { return playCount_; }

    void OnEnable() override;
    void OnDisable() override { Stop(); }

    // What the mixer reads to render the source.
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        double start = 0; // on Clock()
        float volumeScale = 1;
    };
    const std::vector<OneShot>& oneShots() const { return oneShots_; }
    double Clock() const; // game time that stands still while paused
    // Seconds on Clock() since Play started the clip, also past the end of a clip that does not loop;
    // negative when the clip is not playing.
    double ClipElapsed() const;

private:
    bool CanPlay();
    double Position() const; // seconds into the clip; negative when the clip is not playing

    float volume_ = 1;
    bool playing_ = false;
    bool paused_ = false;
    bool warned_ = false;
    double pausedClock_ = 0, pausedTotal_ = 0;
    double startClock_ = 0;
    std::vector<OneShot> oneShots_;
    int playCount_ = 0;
};

} // namespace engine
