#pragma once

#include <cstdint>

namespace rw::bench {

// Heap allocations made by this process so far (operator new replaced in alloc_counter.cpp).
uint64_t AllocationCount();

}  // namespace rw::bench
