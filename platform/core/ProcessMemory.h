#pragma once
// The process's resident memory as the system sees it now (not its peak), for soak runs that
// watch it stay flat over many scene loads.

#include <cstddef>

namespace platform {

/// Bytes of this process resident in memory now; 0 where the system does not tell.
std::size_t ResidentBytes();

}  // namespace platform
