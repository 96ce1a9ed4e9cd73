/*
 * Counts heap allocations for the whole program by replacing the global operator new and delete,
 * and on request Bullet's allocator too. Each form of new ends in Allocate, which bumps one shared
 * atomic counter before it takes memory from the C heap; frees leave the counter alone. A caller
 * therefore reads the running total before and after a stretch of work and subtracts.
 */
#include "bench/match/CountingAllocator.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized, so allocations made by other files' static initializers already find it
// ready.
std::atomic<long> gAllocations{0};

// Every replaced operator new comes here, and every operator delete goes to Release: one pair, malloc or
// aligned_alloc in, free out.
void* Allocate(std::size_t size, std::size_t alignment) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which AllocateOrThrow would take for exhausted memory.
    if (size == 0)
        size = 1;
    if (alignment <= alignof(std::max_align_t))
        return std::malloc(size);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc requires: 100 bytes
    // at 64 become 163 / 64 * 64 = 128.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
    if (void* p = Allocate(size, alignment))
        return p;
    throw std::bad_alloc();
}

void Release(void* p) noexcept {
    std::free(p);
}

void* BulletAlloc(std::size_t size, int alignment) {
    return AllocateOrThrow(size, std::size_t(alignment < 16 ? 16 : alignment));
}

} // namespace

namespace bench {

long AllocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}

void CountBulletAllocations() {
    // Must run before Bullet allocates anything: a block from its previous allocator would
    // otherwise end in std::free.
    btAlignedAllocSetCustomAligned(BulletAlloc, Release);
}

} // namespace bench

// ---------------------------------------------------------------- the global allocation functions

void* operator new(std::size_t size) {
    // Alignment 0 selects the malloc branch.
    return AllocateOrThrow(size, 0);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size, 0);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // Null reports failure here; a throw would leave a noexcept function and terminate.
    return Allocate(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, std::size_t(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, std::size_t(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, std::size_t(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, std::size_t(alignment));
}

void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
// free also accepts aligned_alloc blocks, so the alignment can be ignored.
void operator delete(void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(p);
}
