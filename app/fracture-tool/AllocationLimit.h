#pragma once
// A limit on the memory that operator new hands out while it is armed, so that a small file that
// declares billions of elements is refused instead of taking the machine's memory. The counting
// operator new lives in AllocationLimit.cpp, which only the tool's executable links; elsewhere
// (the tests' library use) arming has no effect.

#include <cstdint>

namespace fracture::tool::AllocationLimit {

/// Allocations beyond `bytes` live bytes (counted from now) throw std::bad_alloc until Disarm.
void Arm(std::uint64_t bytes);
void Disarm();
/// Whether an allocation was refused since the last Arm.
bool WasExceeded();

}  // namespace fracture::tool::AllocationLimit
