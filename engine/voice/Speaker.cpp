/*
 * Works out whose voice a speaker plays and through which source, and keeps it registered with
 * VoiceChat while enabled.
 */
#include "engine/voice/Speaker.h"

#include "engine/core/World.h"
#include "engine/net/NetworkView.h"
#include "engine/voice/VoiceChat.h"

namespace engine {

int Speaker::actor() const {
    // An explicit owner wins over the NetworkView's, so a speaker can play a player who does not
    // own the object.
    if (ownerActor != 0)
        return ownerActor;
    const NetworkView* view = GetComponent<NetworkView>();
    return view ? view->ownerActorNumber() : 0;
}

AudioSource* Speaker::output() const {
    return source ? source.Get() : GetComponent<AudioSource>();
}

bool Speaker::isPlaying() const {
    const VoiceChat* chat = world().FindService<VoiceChat>();
    return chat && chat->Heard(*this);
}

void Speaker::OnEnable() {
    world().Service<VoiceChat>().Add(*this);
}

void Speaker::OnDisable() {
    if (VoiceChat* chat = world().FindService<VoiceChat>())
        chat->Remove(*this);
}

} // namespace engine
