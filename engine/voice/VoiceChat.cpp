/*
 * Connects recorders, the network and the mixer. Incoming packets go into one stream per sender,
 * and the first usable speaker of that player has the stream attached to its audio source. Once
 * per frame the recorders transmit, and at intervals streams that nobody needs are dropped.
 */
#include "engine/voice/VoiceChat.h"

#include <algorithm>

#include "engine/audio/AudioDevices.h"
#include "engine/net/NetClient.h"
#include "engine/voice/Recorder.h"
#include "engine/voice/Speaker.h"

namespace engine {

VoiceChat::VoiceChat(World& world)
    : world_(world), net_(world.Service<NetClient>()), audio_(world.Service<AudioDevices>()) {
    voiceHandler_ =
        net_.AddVoiceHandler([this](int sender, const Bytes& packet) { OnVoice(sender, packet); });
    hook_ = world_.AddPhaseHook(Phase::Tweens, [this] { Frame(); });
}

// Both callbacks capture this object, so they must be unregistered before it goes.
VoiceChat::~VoiceChat() {
    net_.RemoveVoiceHandler(voiceHandler_);
    world_.RemovePhaseHook(hook_);
}

void VoiceChat::Add(Recorder& recorder) {
    // Removing first keeps a recorder from being listed twice, which would make it transmit twice
    // a frame.
    Remove(recorder);
    recorders_.emplace_back(&recorder);
}

void VoiceChat::Remove(Recorder& recorder) {
    std::erase_if(recorders_, [&](const Ref<Recorder>& r) { return !r || r.Get() == &recorder; });
}

void VoiceChat::Add(Speaker& speaker) {
    Remove(speaker);
    if (speaker.actor() == 0) {
        world_.log.Warning("Speaker on " + speaker.name() + ": no player to play (no owner)");
        return;
    }
    if (!speaker.output()) {
        world_.log.Warning("Speaker on " + speaker.name() + ": no AudioSource to play through");
        return;
    }
    speakers_.emplace_back(&speaker);
    // Attaches whichever speaker is heard for the player, which is an earlier one if it is still
    // usable.
    Attach(speaker.actor());
}

void VoiceChat::Remove(Speaker& speaker) {
    const auto it = std::find_if(speakers_.begin(), speakers_.end(),
                                 [&](const Ref<Speaker>& s) { return s.Get() == &speaker; });
    if (it == speakers_.end())
        return;
    // Asked before the erase, since HeardSpeaker searches the list. With A and B registered for
    // player 3, removing A hands the voice to B, while removing B attaches nothing new.
    const bool wasHeard = HeardSpeaker(speaker.actor()) == &speaker;
    speakers_.erase(it);
    if (AudioSource* source = speaker.output())
        audio_.mixer().Detach(*source);
    if (wasHeard)
        Attach(speaker.actor()); // the next speaker of that player, if any
}

// List order decides: the earliest registered speaker that is alive and has an output wins.
Speaker* VoiceChat::HeardSpeaker(int actor) const {
    for (const Ref<Speaker>& s : speakers_)
        if (s && s->actor() == actor && s->output())
            return s.Get();
    return nullptr;
}

// Creates the stream on first use, by a packet or by a speaker, so either may come first and both
// share it. The reference points into streams_; do not hold it across a change of that list.
std::shared_ptr<VoiceStream>& VoiceChat::StreamFor(int actor) {
    for (auto& [a, stream] : streams_)
        if (a == actor)
            return stream;
    streams_.emplace_back(actor, std::make_shared<VoiceStream>(world_.time));
    return streams_.back().second;
}

const VoiceStream* VoiceChat::StreamOf(int actor) const {
    for (const auto& [a, stream] : streams_)
        if (a == actor)
            return stream.get();
    return nullptr;
}

bool VoiceChat::Heard(const Speaker& speaker) const {
    const VoiceStream* stream = StreamOf(speaker.actor());
    // The stream may be playing while a second speaker of the same player waits; that one reports
    // false.
    return stream && stream->playing() && HeardSpeaker(speaker.actor()) == &speaker;
}

void VoiceChat::Attach(int actor) {
    if (Speaker* speaker = HeardSpeaker(actor))
        audio_.mixer().Attach(*speaker->output(), StreamFor(actor));
}

void VoiceChat::OnVoice(int sender, const Bytes& packet) {
    StreamFor(sender)->Push(packet);
}

void VoiceChat::Frame() {
    std::erase_if(recorders_, [](const Ref<Recorder>& r) { return !r; });
    const auto recorders = recorders_; // a recorder may go while it sends
    for (const Ref<Recorder>& r : recorders)
        if (r && r->isActiveAndEnabled())
            r->Transmit(net_);
    if (world_.time.unscaledTime >= nextPrune_) {
        nextPrune_ = world_.time.unscaledTime + kPruneInterval;
        Prune();
    }
}

void VoiceChat::Prune() {
    std::erase_if(speakers_, [](const Ref<Speaker>& s) { return !s; });
    // A stream goes only when its player is not found and no speaker is heard for them, so either
    // one keeps it alive.
    std::erase_if(streams_, [&](const auto& entry) {
        return !net_.FindPlayer(entry.first) && !HeardSpeaker(entry.first);
    });
}

} // namespace engine
