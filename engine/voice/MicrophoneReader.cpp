/*
 * Reads a device's looping clip as a ring buffer, with a read position that belongs to this reader
 * alone. Open must succeed before Read can deliver.
 */
#include "engine/voice/MicrophoneReader.h"

#include "engine/audio/AudioDevices.h"

namespace engine {

bool MicrophoneReader::Open() {
    if (clip_ && devices_.IsRecording(device_) && devices_.RecordingClip(device_) == clip_)
        return true;
    clip_ = devices_.IsRecording(device_) ? devices_.RecordingClip(device_) : nullptr;
    ownRecording_ = false;
    if (!clip_) {
        clip_ = devices_.StartRecording(device_, true, kLoopSeconds, frequency_);
        ownRecording_ = clip_ != nullptr;
    }
    // Reading starts at the current write position, so older audio in a shared clip is skipped.
    readAt_ = devices_.GetPosition(device_);
    return clip_ != nullptr;
}

bool MicrophoneReader::Read(std::span<float> buffer) {
    if (!clip_ || !devices_.IsRecording(device_) || devices_.RecordingClip(device_) != clip_)
        return false;
    const int length = clip_->samples();
    const int written = devices_.GetPosition(device_);
    // Adding length keeps the difference positive after a wrap: length 16000, read 15800, written
    // 200 gives 400.
    const int available = (written - readAt_ + length) % length;
    if (available < int(buffer.size()))
        return false;
    clip_->GetData(buffer, readAt_);
    readAt_ = (readAt_ + int(buffer.size())) % length;
    return true;
}

void MicrophoneReader::Dispose() {
    // A joined recording belongs to someone else and keeps running.
    if (ownRecording_)
        devices_.EndRecording(device_);
    ownRecording_ = false;
    clip_.reset();
}

} // namespace engine
