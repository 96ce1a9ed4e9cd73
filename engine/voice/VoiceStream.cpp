#include "engine/voice/VoiceStream.h"

#include <algorithm>

namespace engine {

namespace {

// Signed distance from a to b on the wrapping sequence numbers.
int Ahead(uint16_t a, uint16_t b) {
    return int16_t(uint16_t(b - a));
}

} // namespace

void VoiceStream::Push(std::span<const uint8_t> packet) {
    const std::optional<VoicePacket> p = ReadVoicePacket(packet);
    if (!p) {
        ++counts_.malformed;
        return;
    }
    ++counts_.received;
    const uint16_t sequence = p->sequence;
    if (playing_) {
        const int ahead = Ahead(next_, sequence);
        if (ahead < 0) {
            ++counts_.late;
            return;
        }
        if (ahead >= kSlots) {
            // Far ahead of what we play (a long gap, or the sender started again): start over from it.
            counts_.skipped += queued_;
            Clear();
            playing_ = false;
        }
    } else if (haveLastDecoded_ && Ahead(lastDecoded_, sequence) <= 0 &&
               Ahead(lastDecoded_, sequence) > -kSlots) {
        ++counts_.late; // the tail of a talk spurt that was already given up
        return;
    }
    if (!playing_ && queued_ == 0)
        firstWaiting_ = clock_.unscaledTime;
    if (!playing_ && queued_ > 0) {
        // Waiting to start: keep only frames within one buffer's reach of the oldest.
        const int oldest = Oldest();
        if (oldest >= 0 && std::abs(Ahead(uint16_t(oldest), sequence)) >= kSlots) {
            counts_.skipped += queued_;
            Clear();
            firstWaiting_ = clock_.unscaledTime;
        }
    }
    Store(sequence, p->opus);
}

void VoiceStream::Store(uint16_t sequence, std::span<const uint8_t> opus) {
    Slot& slot = SlotOf(sequence);
    if (slot.filled) {
        if (slot.sequence == sequence) {
            ++counts_.duplicate;
            return;
        }
        ++counts_.skipped; // an old frame still sitting in the slot
        --queued_;
    }
    slot.filled = true;
    slot.sequence = sequence;
    slot.opus.assign(opus.begin(), opus.end());
    ++queued_;
}

void VoiceStream::Clear() {
    for (Slot& s : slots_)
        s.filled = false;
    queued_ = 0;
}

int VoiceStream::Oldest() const {
    int oldest = -1;
    for (const Slot& s : slots_)
        if (s.filled && (oldest < 0 || Ahead(uint16_t(oldest), s.sequence) < 0))
            oldest = s.sequence;
    return oldest;
}

bool VoiceStream::TryStart() {
    if (queued_ == 0)
        return false;
    if (queued_ < kStartFrames && clock_.unscaledTime - firstWaiting_ < kStartDelay - 1e-9)
        return false;
    playing_ = true;
    next_ = uint16_t(Oldest());
    concealedRun_ = 0;
    return true;
}

void VoiceStream::CatchUp() {
    while (queued_ > kMaxQueued) {
        Slot& s = SlotOf(next_);
        if (s.filled && s.sequence == next_) {
            s.filled = false;
            --queued_;
            ++counts_.skipped;
        }
        ++next_;
    }
}

void VoiceStream::NextFrame() {
    CatchUp();
    Slot& slot = SlotOf(next_);
    if (slot.filled && slot.sequence == next_) {
        if (decoder_.Decode(slot.opus, pcm_))
            ++counts_.decoded;
        else
            ++counts_.undecodable;
        slot.filled = false;
        --queued_;
        concealedRun_ = 0;
        lastDecoded_ = next_;
        haveLastDecoded_ = true;
    } else {
        decoder_.Decode({}, pcm_);
        ++counts_.concealed;
        ++concealedRun_;
    }
    ++next_;
    pcmAt_ = 0;
    if (queued_ == 0 && concealedRun_ >= kMaxConcealed)
        playing_ = false; // the talk spurt is over (or the line went quiet): wait for the next
}

void VoiceStream::Read(std::span<float> out) {
    size_t at = 0;
    while (at < out.size()) {
        if (pcmAt_ < pcm_.size()) {
            const size_t n = std::min(out.size() - at, pcm_.size() - pcmAt_);
            std::copy_n(pcm_.begin() + long(pcmAt_), n, out.begin() + long(at));
            pcmAt_ += n;
            at += n;
            continue;
        }
        if (!playing_ && !TryStart()) {
            std::fill(out.begin() + long(at), out.end(), 0.0f);
            return;
        }
        NextFrame();
    }
}

} // namespace engine
