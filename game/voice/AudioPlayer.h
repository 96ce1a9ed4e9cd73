#pragma once
// A prepared clip in place of the microphone, for trying the recognizer in the speech test scene: it
// plays the clip of `audioSource` and hands the recognizer what the player has played since the last read.
// Stopped at the clip's start it hands 256 samples of silence on every read.

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "game/voice/AudioProvider.h"

namespace game {

class AudioPlayer : public engine::Component, public Kavrin::IAudioProvider {
public:
    static constexpr int kSilenceSamples = 256;

    engine::Ref<engine::AudioSource> audioSource;
    Kavrin::AudioReadyEvent AudioReady;

    float Frequency() const override { return _audioClip ? float(_audioClip->frequency()) : 0.0f; }
    std::optional<std::vector<float>> GetData() override;
    virtual void OnStart();
    virtual void OnStop();
    void Pause();

    void Awake() override;
    void Start() override;

private:
    std::shared_ptr<engine::AudioClip> _audioClip;
    int _currentPosition = 0;
    bool _init = false;
    bool _onPause = false;
};

} // namespace game
