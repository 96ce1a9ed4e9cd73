#pragma once
// Base of everything a world owns by handle (game objects and components), and the checked handle Ref<T>.

#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class World;

struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool operator==(const Handle&) const = default;
};

class Object;

// Reaching through a Ref that reads empty is a programmer error. Debug builds stop there, naming the
// type; release builds check nothing.
#ifdef NDEBUG
inline constexpr bool kCheckedRefs = false;
#else
inline constexpr bool kCheckedRefs = true;
#endif

// Writes "Ref<type>: target destroyed" (or "Ref<type>: empty" for a handle that never had a target) to
// stderr and aborts.
[[noreturn]] void RefTargetMissing(const std::type_info& type, bool hadTarget);

// The table that resolves handles; a slot's generation moves on when its object is destroyed.
class ObjectTable {
public:
    Object* Resolve(Handle h) const {
        if (h.index == 0 || h.index >= slots_.size())
            return nullptr;
        const Slot& s = slots_[h.index];
        return s.generation == h.generation ? s.object : nullptr;
    }

protected:
    Handle Insert(Object* object);
    void Remove(Handle h);

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    std::vector<Slot> slots_{Slot{}};
    std::vector<uint32_t> free_;
};

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    World& world() const { return *world_; }
    Handle handle() const { return handle_; }
    // Destroy was called without a delay (or a delayed one came due): the object goes away at the end of
    // the frame.
    bool destroyRequested() const { return destroyRequested_; }

private:
    friend class World;
    template <class T> friend class Ref;
    World* world_ = nullptr;
    const ObjectTable* table_ = nullptr;
    Handle handle_;
    bool destroyRequested_ = false;
    bool dying_ = false; // being torn down right now
};

// A weak, checked handle: reads as empty once its target is destroyed.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Assign(target); }
    Ref(T& target) { Assign(&target); }
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) { Assign(other.Get()); }

    T* Get() const {
        if (!table_)
            return nullptr;
        return static_cast<T*>(table_->Resolve(handle_));
    }
    // Checked in debug builds: the target must be there.
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    // Downcast: empty if the target is not a U.
    template <class U> Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(Get())); }

    void Reset() {
        table_ = nullptr;
        handle_ = {};
    }

private:
    T* Checked() const {
        T* target = Get();
        if constexpr (kCheckedRefs) {
            if (!target)
                RefTargetMissing(typeid(T), table_ != nullptr);
        }
        return target;
    }
    void Assign(T* target) {
        if (!target)
            return;
        const Object* o = target;
        table_ = o->table_;
        handle_ = o->handle_;
    }
    const ObjectTable* table_ = nullptr;
    Handle handle_;
};

} // namespace engine
