#pragma once
// One remote player's voice on this client: a small jitter buffer of the Opus frames that arrived, played
// out as the mixer pulls samples. Frames are put back in sequence order; a frame that comes after its turn
// was played is dropped; a gap (a lost frame, or one still late when its turn comes) is filled by Opus's
// loss concealment. Playing starts once kStartFrames frames are waiting (or the first has waited
// kStartDelay), stops after kMaxConcealed frames in a row with nothing to play, and skips ahead when more
// than kMaxQueued frames wait, so delay never builds up.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/audio/AudioStream.h"
#include "engine/core/Time.h"
#include "engine/voice/VoiceCodec.h"

namespace engine {

class VoiceStream final : public AudioStream {
public:
    explicit VoiceStream(const Time& clock) : clock_(clock) {}

    static constexpr int kStartFrames = 3;
    static constexpr double kStartDelay = 0.06;
    static constexpr int kMaxConcealed = 3;
    static constexpr int kMaxQueued = 8;

    // A packet as it came off the network; malformed ones are counted and dropped.
    void Push(std::span<const uint8_t> packet);

    int frequency() const override { return voice::kSampleRate; }
    void Read(std::span<float> out) override;

    bool playing() const { return playing_; }
    int queued() const { return queued_; }

    struct Counts {
        int received = 0;
        int decoded = 0;
        int concealed = 0;
        int late = 0; // arrived after their turn
        int duplicate = 0;
        int skipped = 0; // dropped to catch up
        int malformed = 0;
        int undecodable = 0;
    };
    const Counts& counts() const { return counts_; }

private:
    static constexpr int kSlots = 16;
    struct Slot {
        bool filled = false;
        uint16_t sequence = 0;
        std::vector<uint8_t> opus;
    };

    Slot& SlotOf(uint16_t sequence) { return slots_[sequence % kSlots]; }
    void Store(uint16_t sequence, std::span<const uint8_t> opus);
    void Clear();
    int Oldest() const; // the earliest queued sequence, or -1
    bool TryStart();
    void NextFrame(); // decodes or conceals the frame whose turn it is into pcm_
    void CatchUp();

    const Time& clock_;
    std::array<Slot, kSlots> slots_;
    int queued_ = 0;
    bool playing_ = false;
    uint16_t next_ = 0; // sequence whose turn is next, while playing
    bool haveLastDecoded_ = false;
    uint16_t lastDecoded_ = 0; // the last frame that was really heard (not concealed)
    double firstWaiting_ = -1; // when the first frame of a new talk spurt arrived
    int concealedRun_ = 0;
    VoiceDecoder decoder_;
    std::vector<float> pcm_;
    size_t pcmAt_ = 0;
    Counts counts_;
};

} // namespace engine
