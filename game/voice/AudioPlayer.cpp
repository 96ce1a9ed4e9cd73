/*
 * Feeds a playing clip to a reader by following the playback position. `_currentPosition` marks
 * where the last read ended, and GetData() returns the stretch from there to the current position.
 */
#include "game/voice/AudioPlayer.h"

namespace game {

void AudioPlayer::Awake() {
    if (audioSource)
        _audioClip = audioSource->clip;
}

void AudioPlayer::Start() {
    if (_audioClip && !_init) {
        AudioReady.Invoke(*this);
        _init = true;
    }
}

void AudioPlayer::OnStart() {
    if (!audioSource)
        return;
    // A paused source continues where it stood; otherwise playback begins with Play().
    if (_onPause) {
        audioSource->UnPause();
        _onPause = false;
    } else {
        audioSource->Play();
    }
}

void AudioPlayer::OnStop() {
    if (audioSource)
        audioSource->Stop();
    // Forgets the pause, so the next OnStart() plays instead of unpausing.
    _onPause = false;
}

void AudioPlayer::Pause() {
    if (audioSource && audioSource->isPlaying() && !_onPause) {
        audioSource->Pause();
        _onPause = true;
    }
}

std::optional<std::vector<float>> AudioPlayer::GetData() {
    if (!_audioClip || !audioSource)
        return std::nullopt;
    const int position = audioSource->timeSamples();
    int count = position - _currentPosition;
    // With 16000 samples in the clip and the last read at 15000, position 0 gives a count of 1000,
    // the unread tail.
    if (_currentPosition > 0 && position == 0)
        count = _audioClip->samples() - _currentPosition; // the clip ended or started again
    if (count >= 1) {
        std::vector<float> samples(size_t(count) * size_t(_audioClip->channels()));
        _audioClip->GetData(samples, _currentPosition);
        _currentPosition = position;
        return samples;
    }
    _currentPosition = position;
    if (position == 0)
        return std::vector<float>(kSilenceSamples, 0.0f);
    return std::nullopt;
}

} // namespace game
