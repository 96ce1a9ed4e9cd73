#pragma once
// The room's voice chat on one client (world.Service<VoiceChat>()): once a frame, after Update and the
// routines, every enabled Recorder reads its input and sends its voiced frames on the voice channel; the
// frames of each other player go into that player's VoiceStream (jitter buffer and decoder), which the
// mixer plays through the Speaker registered for that player. Streams of players who left are dropped.
//
//   avatar.AddComponent<Recorder>().TransmitEnabled = true;   // on every avatar; only the own one sends
//   avatar.AddComponent<AudioSource>(); avatar.AddComponent<Speaker>();   // plays the owner's voice

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Value.h"
#include "engine/core/World.h"
#include "engine/voice/VoiceStream.h"

namespace engine {

class Recorder;
class Speaker;
class NetClient;
class AudioDevices;

class VoiceChat final : public WorldService {
public:
    explicit VoiceChat(World& world);
    ~VoiceChat() override;

    void Add(Recorder& recorder);
    void Remove(Recorder& recorder);
    void Add(Speaker& speaker);
    void Remove(Speaker& speaker);

    // The voice of a player as this client receives it; null before anything of it (frame or speaker).
    const VoiceStream* StreamOf(int actor) const;
    // The speaker is the one that plays its player's voice, and that voice is playing.
    bool Heard(const Speaker& speaker) const;

    static constexpr double kPruneInterval = 1.0; // seconds between looks for players who left

private:
    std::shared_ptr<VoiceStream>& StreamFor(int actor);
    Speaker* HeardSpeaker(int actor) const; // the registered speaker that plays the actor's voice
    void Attach(int actor);
    void OnVoice(int sender, const Bytes& packet);
    void Frame();
    void Prune();

    World& world_;
    NetClient& net_;
    AudioDevices& audio_;
    std::vector<Ref<Recorder>> recorders_;
    std::vector<Ref<Speaker>> speakers_; // in registration order: the first for a player is heard
    std::vector<std::pair<int, std::shared_ptr<VoiceStream>>> streams_;
    int voiceHandler_ = 0, hook_ = 0;
    double nextPrune_ = 0;
};

} // namespace engine
