#pragma once
// Runs a loop body over [0, count) on up to `threads` threads (the calling one included, never
// more than the machine runs at once). Each index runs exactly once; which thread runs it is not
// fixed, so the body must only write what belongs to its index. With threads <= 1 or a single
// index it is a plain loop. An exception from the body is rethrown after every thread has ended.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace fracture {

/// How many threads to start for `jobs` pieces of work when `requested` were asked for.
inline std::size_t WorkerCount(int requested, std::size_t jobs) {
  const std::size_t machine = std::max(1u, std::thread::hardware_concurrency());
  return std::min({static_cast<std::size_t>(std::max(requested, 1)), jobs, machine});
}

template <class Body>
void ParallelFor(std::size_t count, int threads, Body&& body) {
  const std::size_t workers = WorkerCount(threads, count);
  if (workers <= 1) {
    for (std::size_t i = 0; i < count; ++i) body(i);
    return;
  }
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureMutex;
  const auto work = [&] {
    for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
      try {
        body(i);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(failureMutex);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  {
    std::vector<std::jthread> pool;
    pool.reserve(workers - 1);
    for (std::size_t w = 1; w < workers; ++w) pool.emplace_back(work);
    work();
  }  // joined here
  if (failure) std::rethrow_exception(failure);
}

}  // namespace fracture
