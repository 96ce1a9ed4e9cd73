#pragma once
// An event that a UI element raises (a click, a new value, the end of an edit). Listeners run in the
// order they were added; a listener may add or remove listeners while the event runs.

#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <class... A> class UiEvent {
public:
    using Listener = std::function<void(A...)>;

    // Returns an id for RemoveListener; 0 for an empty listener, which is not added.
    int AddListener(Listener listener) {
        if (!listener)
            return 0;
        listeners_.push_back(std::make_unique<Entry>(Entry{nextId_, std::move(listener)}));
        return nextId_++;
    }
    void RemoveListener(int id) {
        for (auto& e : listeners_)
            if (e->id == id)
                e->id = 0;
        Compact();
    }
    void RemoveAllListeners() {
        for (auto& e : listeners_)
            e->id = 0;
        Compact();
    }
    int listenerCount() const {
        int n = 0;
        for (auto& e : listeners_)
            n += e->id != 0;
        return n;
    }

    // Listeners added meanwhile wait for the next Invoke; listeners removed meanwhile are not called.
    void Invoke(A... args) {
        ++depth_;
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n; ++i) {
            Entry& e = *listeners_[i]; // entries stay put while the list grows
            if (e.id != 0)
                e.fn(args...);
        }
        --depth_;
        Compact();
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    void Compact() {
        if (depth_ == 0)
            std::erase_if(listeners_, [](const std::unique_ptr<Entry>& e) { return e->id == 0; });
    }

    std::vector<std::unique_ptr<Entry>> listeners_;
    int nextId_ = 1;
    int depth_ = 0;
};

} // namespace engine
