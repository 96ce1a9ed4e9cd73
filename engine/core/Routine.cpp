/*
 * Runs coroutines in step with the world's frames. Start takes over a coroutine and runs it to its
 * first co_await, where await_suspend notes the awaiter and the frame; ResumeReady later polls
 * that awaiter and resumes the coroutine once it is ready. Ending, failing and being stopped all
 * lead to Finish, which destroys the coroutine but leaves its entry in the list. Entries are
 * erased only at the end of ResumeReady, so references to them hold throughout a pass.
 */
#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

void RoutineAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) {
    RoutineEntry& e = *h.promise().entry;
    e.waiting = this;
    e.suspendFrame = e.world->time.frameCount;
    OnSuspend(e);
}

// The deadline is fixed once, on the chosen clock. At time scale 0.5, Wait(5) therefore lasts ten
// real seconds, while WaitRealtime(5) still lasts five.
void WaitSeconds::OnSuspend(RoutineEntry& self) {
    const Time& t = self.world->time;
    wakeAt_ = (realtime_ ? t.unscaledTime : t.time) + seconds_;
}

bool WaitSeconds::Ready(RoutineEntry& self) {
    const Time& t = self.world->time;
    // A small tolerance so that waits of whole frames land on the frame they name.
    return (realtime_ ? t.unscaledTime : t.time) + 1e-6 >= wakeAt_;
}

void WaitRoutine::OnSuspend(RoutineEntry& self) {
    // Cleared before Start, because the child may run to its end inside that call and set it. An
    // empty or already ended child returns null, and the parent then goes on in the next frame.
    self.childFinished = false;
    RoutineEntry* child = self.world->routines().Start(*self.owner, std::move(child_), {}, &self);
    if (!child)
        self.childFinished = true;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e->handle)
            e->handle.destroy();
}

RoutineEntry* RoutineScheduler::Start(Component& owner, Routine routine, std::string name,
                                      RoutineEntry* parent) {
    if (!routine.valid())
        return nullptr;
    auto entry = std::make_unique<RoutineEntry>();
    RoutineEntry& e = *entry;
    // Ownership passes to the entry here; otherwise the Routine's destructor would destroy the
    // coroutine as well.
    e.handle = routine.Release();
    e.world = &world_;
    e.owner = &owner;
    e.name = std::move(name);
    e.handle.promise().entry = &e;
    if (parent) {
        e.parent = parent;
        parent->child = &e;
    }
    // The links, the count and the list entry must be in place before Resume, since the routine
    // may end inside it and Finish undoes them.
    ++owner.routineCount_;
    entries_.push_back(std::move(entry));
    // Runs at once up to its first wait, like a call.
    Resume(e);
    return e.finished ? nullptr : &e;
}

void RoutineScheduler::Resume(RoutineEntry& e) {
    // The awaiter lives inside the coroutine and is gone once it moves on, so the pointer is
    // dropped first.
    e.waiting = nullptr;
    e.running = true;
    e.handle.resume();
    e.running = false;
    // The local copy keeps the exception alive. It is logged and goes no further: a waiting parent
    // resumes as if the child had ended normally.
    if (auto ex = e.handle.promise().exception) {
        e.handle.promise().exception = nullptr;
        try {
            std::rethrow_exception(ex);
        } catch (const std::exception& err) {
            world_.log.Error("Routine " + (e.name.empty() ? std::string("(unnamed)") : e.name) + " on " +
                             e.owner->name() + " failed: " + err.what());
        } catch (...) {
            world_.log.Error("Routine " + e.name + " failed");
        }
        Finish(e);
        return;
    }
    if (e.handle.done() || e.cancelled)
        Finish(e);
}

void RoutineScheduler::Finish(RoutineEntry& e) {
    if (e.finished)
        return;
    // Set first, so that a destructor run by destroy() below that stops this routine again finds
    // nothing to do.
    e.finished = true;
    dirty_ = true;
    if (e.parent) {
        e.parent->childFinished = true;
        e.parent->child = nullptr;
        e.parent = nullptr;
    }
    if (e.child) {
        e.child->parent = nullptr;
        e.child = nullptr;
    }
    // The owner must still exist here, so its routines have to end before it is deleted.
    --e.owner->routineCount_;
    e.handle.destroy();
    e.handle = {};
}

void RoutineScheduler::Kill(RoutineEntry& e) {
    if (e.finished)
        return;
    // A coroutine may be destroyed only while suspended. One that stops itself is just marked, and
    // Resume finishes it when control returns.
    if (e.running) {
        e.cancelled = true; // ends at its next wait
        return;
    }
    Finish(e);
}

void RoutineScheduler::Stop(const Component& owner, std::string_view name) {
    // Goes by index because destroying a coroutine runs its locals' destructors, which may start
    // routines and grow the list. Every routine of that name is stopped, not just the first.
    for (size_t i = 0; i < entries_.size(); ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.owner == &owner && !e.finished && e.name == name)
            Kill(e);
    }
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        RoutineEntry& e = *entries_[i];
        if (e.owner == &owner && !e.finished)
            Kill(e);
    }
}

bool RoutineScheduler::IsRunning(const Component& owner, std::string_view name) const {
    for (auto& e : entries_)
        if (e->owner == &owner && !e->finished && !e->cancelled && e->name == name)
            return true;
    return false;
}

// Still counts a cancelled routine that has not reached its next wait, which IsRunning already
// leaves out.
size_t RoutineScheduler::runningCount() const {
    return size_t(std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->finished; }));
}

void RoutineScheduler::ResumeReady() {
    const uint64_t frame = world_.time.frameCount;
    const size_t n = entries_.size(); // routines started during this pass wait for the next frame
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *entries_[i];
        // A wait begun in frame 10 is first polled in frame 11. A child stands after its parent in
        // the list, so if it ends during the pass of frame 20, the parent resumes in frame 21.
        if (e.finished || !e.waiting || e.suspendFrame >= frame)
            continue;
        if (!e.waiting->Ready(e))
            continue;
        Resume(e);
    }
    if (dirty_) {
        std::erase_if(entries_, [](const std::unique_ptr<RoutineEntry>& e) { return e->finished; });
        dirty_ = false;
    }
}

} // namespace engine
