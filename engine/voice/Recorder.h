#pragma once
// The voice chat recorder of one avatar: the transmit switch the player flips (mute) and the flag that says
// whether the recorder is sending voice right now. Only the state for now; capture, encoding and sending
// come with the voice chat.

#include "engine/core/Component.h"

namespace engine {

class Recorder final : public Component {
public:
    // The player lets the recorder send voice to the room.
    bool TransmitEnabled = false;
    // Voice is being sent at this moment (switch on and sound picked up).
    bool IsTransmitting = false;
};

} // namespace engine
