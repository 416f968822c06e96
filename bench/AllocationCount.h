// The heap allocations the benchmark program has made so far, counted by its one
// replacement of the global operator new (UiEventBench.cpp).
#pragma once

#include <cstdint>

namespace benchsupport {

std::uint64_t AllocationCount();

}  // namespace benchsupport
