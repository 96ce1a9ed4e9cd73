#pragma once
// Where the recognizer driver takes its audio from: the microphone recorder or the clip player. Both are
// scene components; a provider fires its ready event with itself when it can deliver samples.

#include <functional>
#include <optional>
#include <vector>

namespace Kavrin {

class IAudioProvider {
public:
    virtual ~IAudioProvider() = default;
    // The provider's sample rate in Hz.
    virtual float Frequency() const = 0;
    // The samples (one channel) that arrived since this provider's last read, or none.
    virtual std::optional<std::vector<float>> GetData() = 0;
};

// Listeners are bound by the scene; a listener must not outlive what it calls (bind through a Ref).
class AudioReadyEvent {
public:
    using Listener = std::function<void(IAudioProvider&)>;
    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void Invoke(IAudioProvider& provider) const {
        for (const Listener& listener : listeners_)
            listener(provider);
    }

private:
    std::vector<Listener> listeners_;
};

} // namespace Kavrin
