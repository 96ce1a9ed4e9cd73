#pragma once
// A first-in-first-out queue between the main thread and the recognizer's worker, holding at most
// `capacity` entries: a push into a full queue drops the oldest entry, so a worker that falls behind or has
// stopped never makes the game's memory grow. Dropped() counts what was lost.

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

namespace game {

template <class T> class BoundedQueue {
public:
    explicit BoundedQueue(std::size_t capacity) : capacity_(capacity ? capacity : 1) {}

    void Enqueue(T value) {
        std::lock_guard lock(mutex_);
        if (items_.size() >= capacity_) {
            items_.pop_front();
            ++dropped_;
        }
        items_.push_back(std::move(value));
    }
    std::optional<T> TryDequeue() {
        std::lock_guard lock(mutex_);
        if (items_.empty())
            return std::nullopt;
        std::optional<T> value(std::move(items_.front()));
        items_.pop_front();
        return value;
    }
    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return items_.size();
    }
    std::size_t Dropped() const {
        std::lock_guard lock(mutex_);
        return dropped_;
    }
    std::size_t capacity() const { return capacity_; }

private:
    mutable std::mutex mutex_;
    std::deque<T> items_;
    const std::size_t capacity_;
    std::size_t dropped_ = 0;
};

} // namespace game
