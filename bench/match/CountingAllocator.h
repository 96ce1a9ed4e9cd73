#pragma once
// Counts the benchmark's heap allocations: every form of the global operator new, and Bullet's aligned
// allocator once routed here. The operators live in their own file, so the compiler never inlines a
// replaced delete into a caller and mistakes our free() for a mismatch.

namespace bench {

// Allocations since the program started.
long AllocationCount();

// Sends Bullet's aligned allocations through the counter (call before any Bullet object exists).
void CountBulletAllocations();

} // namespace bench
