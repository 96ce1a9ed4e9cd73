#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by the world once a frame, after Update.
//
//   Routine PlayerManager::ShieldV() { shield = true; co_await Wait(5); shield = false; }
//   StartRoutine("ShieldV", &PlayerManager::ShieldV);      // by name: StopRoutine("ShieldV") stops it
//   StartRoutine(Blink(0.2f));                              // by reference
//
// Waits count game time (time scale applies) unless they say otherwise. A routine never resumes in the frame
// in which it suspended. It ends with its object (destroyed or deactivated); disabling the component does not
// stop it.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Component;
class World;
struct RoutineEntry;
struct RoutinePromise;

class Routine {
public:
    using promise_type = RoutinePromise;
    using Handle = std::coroutine_handle<RoutinePromise>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_)
                handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_)
            handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }
    bool valid() const { return bool(handle_); }

    // `co_await Child()` runs the child routine for the same component and resumes when it ends.
    auto operator co_await() &&;

private:
    Handle handle_;
};

// Base of everything a routine can wait on.
class RoutineAwaiter {
public:
    virtual ~RoutineAwaiter() = default;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> h);
    void await_resume() const noexcept {}

    // Called once when the routine suspends here.
    virtual void OnSuspend(RoutineEntry&) {}
    // Polled once a frame (from the frame after the suspension on) until it answers true.
    virtual bool Ready(RoutineEntry& self) = 0;
};

struct RoutinePromise {
    RoutineEntry* entry = nullptr;
    std::exception_ptr exception;

    Routine get_return_object() {
        return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }
};

struct RoutineEntry {
    Routine::Handle handle;
    World* world = nullptr;
    Component* owner = nullptr;
    std::string name; // empty when started by reference
    RoutineAwaiter* waiting = nullptr;
    uint64_t suspendFrame = 0;
    bool running = false;
    bool finished = false;
    bool cancelled = false;
    RoutineEntry* parent = nullptr; // waiting for this one to end
    RoutineEntry* child = nullptr;  // this one waits for it
    bool childFinished = false;
};

// Awaitables.
class WaitSeconds final : public RoutineAwaiter {
public:
    WaitSeconds(double seconds, bool realtime) : seconds_(seconds), realtime_(realtime) {}
    void OnSuspend(RoutineEntry& self) override;
    bool Ready(RoutineEntry& self) override;

private:
    double seconds_;
    bool realtime_;
    double wakeAt_ = 0;
};

class WaitNextFrame final : public RoutineAwaiter {
public:
    bool Ready(RoutineEntry&) override { return true; }
};

class WaitUntil final : public RoutineAwaiter {
public:
    explicit WaitUntil(std::function<bool()> predicate) : predicate_(std::move(predicate)) {}
    bool Ready(RoutineEntry&) override { return predicate_(); }

private:
    std::function<bool()> predicate_;
};

class WaitRoutine final : public RoutineAwaiter {
public:
    explicit WaitRoutine(Routine child) : child_(std::move(child)) {}
    void OnSuspend(RoutineEntry& self) override;
    bool Ready(RoutineEntry& self) override { return self.childFinished; }

private:
    Routine child_;
};

inline auto Routine::operator co_await() && {
    return WaitRoutine(std::move(*this));
}

// Game time (scaled).
inline WaitSeconds Wait(double seconds) {
    return WaitSeconds(seconds, false);
}
// Real time, ignoring the time scale.
inline WaitSeconds WaitRealtime(double seconds) {
    return WaitSeconds(seconds, true);
}
inline WaitNextFrame NextFrame() {
    return {};
}
inline WaitUntil Until(std::function<bool()> predicate) {
    return WaitUntil(std::move(predicate));
}

// The world's list of running routines, in start order.
class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world) : world_(world) {}
    ~RoutineScheduler();

    RoutineEntry* Start(Component& owner, Routine routine, std::string name, RoutineEntry* parent = nullptr);
    void Stop(const Component& owner, std::string_view name);
    void StopAll(const Component& owner);
    // One pass: resumes every routine whose wait is over, then forgets the ended ones.
    void ResumeReady();

    size_t runningCount() const;
    bool IsRunning(const Component& owner, std::string_view name) const;

private:
    void Resume(RoutineEntry& e);
    void Kill(RoutineEntry& e);
    void Finish(RoutineEntry& e);

    World& world_;
    std::vector<std::unique_ptr<RoutineEntry>> entries_;
    bool dirty_ = false;
};

} // namespace engine
