/*
 * Hands out buffers in rotation, taking one as free when the pool holds its only reference, and
 * makes a new one when none is.
 */
#include "engine/net/wire/PacketPool.h"

namespace engine {

std::shared_ptr<Bytes> PacketPool::Acquire() {
    for (size_t tried = 0; tried < buffers_.size(); ++tried) {
        if (next_ >= buffers_.size())
            next_ = 0;
        std::shared_ptr<Bytes>& buffer = buffers_[next_++];
        if (buffer.use_count() == 1) {
            // clear() alone would keep the large storage.
            if (buffer->capacity() > kKeptCapacity)
                Bytes().swap(*buffer);
            buffer->clear();
            return buffer;
        }
    }
    auto buffer = std::make_shared<Bytes>();
    if (buffers_.size() < kMaxBuffers) {
        buffers_.push_back(buffer);
        // The next search wraps to the front, past the buffer just handed out.
        next_ = buffers_.size();
    }
    return buffer;
}

} // namespace engine
