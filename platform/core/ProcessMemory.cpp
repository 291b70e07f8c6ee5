#include "platform/core/ProcessMemory.h"

#include <unistd.h>

#include <cstdio>

namespace platform {

// /proc/self/statm: total and resident size in pages, first two of its fields.
std::size_t ResidentBytes() {
  FILE* file = std::fopen("/proc/self/statm", "r");
  if (file == nullptr) return 0;
  unsigned long total = 0, resident = 0;
  const int read = std::fscanf(file, "%lu %lu", &total, &resident);
  std::fclose(file);
  const long page = sysconf(_SC_PAGESIZE);
  if (read != 2 || page <= 0) return 0;
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(page);
}

}  // namespace platform
