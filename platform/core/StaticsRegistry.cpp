#include "platform/core/StaticsRegistry.h"

#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace platform {

namespace {
struct Entry {
  std::string className;
  ResetStaticsFunction reset;
};

// Built on first use, so registrations from static initialisers of any translation unit find it.
std::vector<Entry>& Entries() {
  static std::vector<Entry> entries{{"Random", &Random::ResetStatics},
                                    {"Time", &Time::ResetStatics}};
  return entries;
}
}  // namespace

bool RegisterStatics(std::string_view className, ResetStaticsFunction reset) {
  if (!reset) return false;
  auto& entries = Entries();
  for (const Entry& e : entries) {
    if (e.reset == reset) return true;
  }
  entries.push_back({std::string(className), reset});
  return true;
}

void ResetAllStatics() {
  // By index: a ResetStatics may itself register a class it uses.
  auto& entries = Entries();
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].reset();
}

int RegisteredStaticsCount() { return static_cast<int>(Entries().size()); }

bool IsStaticsRegistered(std::string_view className) {
  for (const Entry& e : Entries()) {
    if (e.className == className) return true;
  }
  return false;
}

}  // namespace platform
