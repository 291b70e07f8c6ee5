// The state of the allocation limit, shared by AllocationLimit.cpp (the executable's operator new)
// and the library functions that arm it.
#include "app/fracture-tool/AllocationLimit.h"

#include <atomic>

namespace fracture::tool::AllocationLimit {

std::atomic<std::int64_t> gLive{0};       // bytes handed out and not yet freed
std::atomic<std::int64_t> gLimit{-1};     // -1: no limit
std::atomic<bool> gExceeded{false};

void Arm(std::uint64_t bytes) {
  gLive = 0;
  gExceeded = false;
  gLimit = static_cast<std::int64_t>(bytes);
}

void Disarm() { gLimit = -1; }

bool WasExceeded() { return gExceeded; }

}  // namespace fracture::tool::AllocationLimit
