// The counting operator new of the tool's executable (see AllocationLimit.h). Freed blocks are
// measured with malloc_usable_size, so sized and unsized deletes count alike.
#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace fracture::tool::AllocationLimit {
// These are defined in AllocationState.cpp and declared here by hand, so the types must be kept
// the same in both places.
extern std::atomic<std::int64_t> gLive;
extern std::atomic<std::int64_t> gLimit;
extern std::atomic<bool> gExceeded;
}  // namespace fracture::tool::AllocationLimit

namespace {

namespace limit = fracture::tool::AllocationLimit;

void* Allocate(std::size_t size, bool nothrow) {
  const std::int64_t cap = limit::gLimit.load(std::memory_order_relaxed);
  if (cap >= 0 && limit::gLive.load(std::memory_order_relaxed) + static_cast<std::int64_t>(size) > cap) {
    // The flag lets WasExceeded tell a refusal by the limit from a real shortage of memory, which
    // leaves it unset.
    limit::gExceeded = true;
    if (nothrow) return nullptr;
    throw std::bad_alloc();
  }
  // malloc may return null for size 0, which would look like a failure, so one byte is asked for.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) {
    if (nothrow) return nullptr;
    throw std::bad_alloc();
  }
  // The usable size, which may exceed the request, is counted because Release can read the same
  // number back from the block.
  limit::gLive.fetch_add(static_cast<std::int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
  return block;
}

void Release(void* block) {
  if (block == nullptr) return;
  // The block must be measured before it is freed. Blocks older than the last Arm can take the
  // count below zero, so it is signed.
  limit::gLive.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(block)), std::memory_order_relaxed);
  std::free(block);
}

}  // namespace

// These overloads are replaced together, so that what one of them adds to the count a matching
// delete subtracts.
void* operator new(std::size_t size) { return Allocate(size, false); }
void* operator new[](std::size_t size) { return Allocate(size, false); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, true); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size, true); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
