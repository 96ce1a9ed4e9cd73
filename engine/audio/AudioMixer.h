#pragma once
// Mixes what a world plays into stereo frames: every playing AudioSource (its clip, its one-shots) and every
// stream attached to a source, at the source's volume, muted and paused sources silent, and sources with a
// spatialBlend fading with their distance to the enabled AudioListener (inverse distance beyond
// kReferenceDistance; no panning). Clips and streams at other rates are resampled linearly.
//
// Render(n) makes the n frames that end at this moment of the world's clock: a source is heard from where
// it stood n frames ago up to where it stands now.

#include <memory>
#include <span>
#include <vector>

#include "engine/audio/AudioStream.h"
#include "engine/core/Object.h"
#include "engine/media/AudioSource.h"

namespace engine {

class World;
class AudioListener;

class AudioMixer {
public:
    explicit AudioMixer(World& world) : world_(world) {}

    // The stream plays through `source` (its volume, mute, pause, place) until either is gone or Detach.
    void Attach(AudioSource& source, std::weak_ptr<AudioStream> stream);
    void Detach(const AudioSource& source);

    // Writes frames * 2 interleaved samples at `frequency` into out (resized), clipped to [-1, 1].
    void Render(int frames, int frequency, std::vector<float>& out);

    static constexpr float kReferenceDistance = 1.0f; // metres heard at full volume

private:
    struct StreamSlot {
        Ref<AudioSource> source;
        std::weak_ptr<AudioStream> stream;
        double phase = 0; // between the previous input sample and the next, 0..1
        float previous = 0;
    };

    float Gain(const AudioSource& source, const AudioListener* listener) const;
    void AddClip(const AudioClip& clip, double endSeconds, bool loop, float gain, int frames, int frequency,
                 float timeScale, std::span<float> out) const;
    void AddStream(StreamSlot& slot, float gain, int frames, int frequency, std::span<float> out);

    World& world_;
    std::vector<StreamSlot> streams_;
    std::vector<float> pulled_; // reused between frames
};

} // namespace engine
