#pragma once
// Where a remote player's voice is heard: the avatar's audio source. A speaker on the avatar registers with
// the voice chat under its owner's actor number (ownerActor, or the owner of the object's NetworkView) and
// the mixer plays that player's decoded voice through `source` (the AudioSource on the same object when
// not set), at its volume and place. One speaker per player is heard; a second for the same player waits
// until the first goes.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/media/AudioSource.h"

namespace engine {

class Speaker final : public Component {
public:
    Ref<AudioSource> source;
    int ownerActor = 0;

    // The player whose voice this speaker plays (0: none).
    int actor() const;
    AudioSource* output() const;
    // That player's voice is playing here now.
    bool isPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
