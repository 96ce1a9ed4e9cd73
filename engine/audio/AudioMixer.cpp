/*
 * Builds a block of stereo sound by adding voices into one zeroed buffer: first the clips and
 * one-shots of active, unpaused sources, then the attached streams, with the sum clamped at the
 * end. Clip positions are worked out afresh from the source's clock for each block. Streams
 * instead carry a phase and a last sample from one Render to the next, so their blocks have to
 * follow one another in order.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/media/AudioListener.h"

namespace engine {

namespace {

const AudioListener* ActiveListener(const World& world) {
    for (AudioListener* l : world.FindObjectsOfType<AudioListener>())
        if (l->isActiveAndEnabled())
            return l;
    return nullptr;
}

// The clip's channels c (0 left, 1 right) at fractional frame `at`, linearly between its neighbours.
float ClipSample(const AudioClip& clip, double at, int c, bool loop) {
    // Needs 0 <= at < frames, which AddClip ensures. A mono clip gives its one channel to both
    // sides. The last frame blends into the first when looping and otherwise holds its own value.
    // At 10.25, between samples 0.2 and 0.6, the result is 0.3.
    const int frames = clip.samples();
    const int channels = clip.channels();
    const int channel = std::min(c, channels - 1);
    const int i0 = int(std::floor(at));
    const float frac = float(at - i0);
    int i1 = i0 + 1;
    if (i1 >= frames)
        i1 = loop ? 0 : i0;
    const auto& data = clip.data();
    const float a = data[size_t(i0) * size_t(channels) + size_t(channel)];
    const float b = data[size_t(i1) * size_t(channels) + size_t(channel)];
    return a + (b - a) * frac;
}

} // namespace

void AudioMixer::Attach(AudioSource& source, std::weak_ptr<AudioStream> stream) {
    // Keeps one stream per source: attaching a second replaces the first.
    Detach(source);
    streams_.push_back({Ref<AudioSource>(&source), std::move(stream)});
}

void AudioMixer::Detach(const AudioSource& source) {
    std::erase_if(streams_, [&](const StreamSlot& s) { return !s.source || s.source.Get() == &source; });
}

float AudioMixer::Gain(const AudioSource& source, const AudioListener* listener) const {
    if (source.mute)
        return 0;
    float gain = source.volume();
    const float blend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
    if (listener && blend > 0) {
        const Vector3 d = source.transform().position() - listener->transform().position();
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // The max avoids dividing by zero and keeps close sources from being amplified. At
        // distance 4 fade is 0.25, so a blend of 0.5 scales the volume by 0.5 + 0.125 = 0.625.
        const float fade = kReferenceDistance / std::max(distance, kReferenceDistance);
        gain *= 1 - blend + blend * fade;
    }
    return gain;
}

void AudioMixer::AddClip(const AudioClip& clip, double endSeconds, bool loop, float gain, int frames,
                         int frequency, float timeScale, std::span<float> out) const {
    if (gain <= 0)
        return;
    const double length = clip.length();
    // Clip seconds per output frame; a timeScale of 0.5 plays clips at half speed.
    const double step = double(timeScale) / frequency;
    for (int i = 0; i < frames; ++i) {
        // Counts back from the block's end. With 480 frames at 48000 Hz and endSeconds 0.005, t
        // starts at -0.005, so the first 240 frames stay silent and the sound begins mid-block.
        double t = endSeconds - (frames - i) * step;
        if (t < 0)
            continue; // before the sound began
        if (loop)
            t = std::fmod(t, length);
        else if (t >= length)
            break;
        const double at = t * clip.frequency();
        out[size_t(i) * 2] += gain * ClipSample(clip, at, 0, loop);
        out[size_t(i) * 2 + 1] += gain * ClipSample(clip, at, 1, loop);
    }
}

void AudioMixer::AddStream(StreamSlot& slot, float gain, int frames, int frequency, std::span<float> out) {
    // Render drops expired streams just before calling this, so the lock gives a stream.
    const std::shared_ptr<AudioStream> stream = slot.stream.lock();
    const double step = double(stream->frequency()) / frequency;
    // From 16000 to 48000 Hz, 800 frames advance 266.67 input samples from phase 0: 266 are pulled
    // and about 0.67 stays as the next phase.
    const double end = slot.phase + frames * step;
    const size_t count = size_t(std::floor(end));
    // pulled_[0] is the last sample of the previous frame, so interpolation runs across the seam.
    pulled_.resize(count + 1);
    pulled_[0] = slot.previous;
    stream->Read(std::span<float>(pulled_).subspan(1));
    for (int i = 0; i < frames; ++i) {
        const double at = slot.phase + i * step;
        const size_t i0 = size_t(at);
        const float frac = float(at - double(i0));
        const float a = pulled_[i0];
        // The last frames can fall beyond the final pulled sample, which is then held rather than
        // read past.
        const float b = pulled_[std::min(i0 + 1, count)];
        const float v = gain * (a + (b - a) * frac);
        out[size_t(i) * 2] += v;
        out[size_t(i) * 2 + 1] += v;
    }
    // Phase and previous belong together: the next block starts this far past the sample saved
    // here.
    slot.phase = end - double(count);
    slot.previous = pulled_[count];
}

void AudioMixer::Render(int frames, int frequency, std::vector<float>& out) {
    out.assign(size_t(std::max(frames, 0)) * 2, 0.0f);
    if (frames <= 0)
        return;
    const AudioListener* listener = ActiveListener(world_);
    // Goes to clips alone; streams keep their own pace whatever the time scale.
    const float timeScale = world_.time.timeScale;
    for (AudioSource* source : world_.FindObjectsOfType<AudioSource>()) {
        if (source->isPaused() || !source->isActiveAndEnabled())
            continue;
        const float gain = Gain(*source, listener);
        const double now = source->Clock();
        // A negative elapsed time means there is no clip to mix, and source->clip is not touched.
        if (const double elapsed = source->ClipElapsed(); elapsed >= 0)
            AddClip(*source->clip, elapsed, source->loop, gain, frames, frequency, timeScale, out);
        for (const AudioSource::OneShot& shot : source->oneShots())
            AddClip(*shot.clip, now - shot.start, false, gain * shot.volumeScale, frames, frequency,
                    timeScale, out);
    }
    // Has to come before the loop, which dereferences both source and stream unchecked.
    std::erase_if(streams_, [](const StreamSlot& s) { return !s.source || s.stream.expired(); });
    for (StreamSlot& slot : streams_) {
        const AudioSource& source = *slot.source;
        const bool audible = source.isActiveAndEnabled() && !source.isPaused();
        // A silent stream is still drained, so it does not fall behind while its speaker is muted or hidden.
        AddStream(slot, audible ? Gain(source, listener) : 0.0f, frames, frequency, out);
    }
    // Clamped after everything is added, so two voices at 0.7 give 1.0 rather than 1.4.
    for (float& v : out)
        v = std::clamp(v, -1.0f, 1.0f);
}

} // namespace engine
