/*
 * Each log call ends in LogWrite, which counts the entry by level, then under a lock appends it to
 * the current capture and, with echo on, prints it to standard error. Captures form a stack: a new
 * one takes over gCapture and hands it back when destroyed, so an entry is recorded in the
 * innermost one alone.
 */
#include "platform/core/Log.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace platform {

namespace {
LogCapture* gCapture = nullptr;
bool gEcho = true;
// Entries may come from worker threads (the fracture library cuts pieces in parallel); one at a
// time keeps the capture list and the lines whole.
std::mutex gWriteMutex;
// Indexed by the numeric value of LogLevel, so adding a level means enlarging this array too.
std::array<std::atomic<long>, 3> gCounts{};

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Message: return "message";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}
}  // namespace

void LogWrite(LogLevel level, std::string_view text, std::string_view context) {
  gCounts[static_cast<std::size_t>(level)].fetch_add(1, std::memory_order_relaxed);
  const std::lock_guard<std::mutex> lock(gWriteMutex);
  if (gCapture) gCapture->entries_.push_back({level, std::string(text), std::string(context)});
  if (!gEcho) return;
  if (context.empty()) {
    // A string_view need not end in a zero byte; the precision given to %.*s bounds the read.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
  } else {
    std::fprintf(stderr, "[%s] %.*s (%.*s)\n", LevelName(level), static_cast<int>(text.size()),
                 text.data(), static_cast<int>(context.size()), context.data());
  }
}

namespace Log {
void Message(std::string_view text, std::string_view context) { LogWrite(LogLevel::Message, text, context); }
void Warning(std::string_view text, std::string_view context) { LogWrite(LogLevel::Warning, text, context); }
void Error(std::string_view text, std::string_view context) { LogWrite(LogLevel::Error, text, context); }
void SetEcho(bool echo) { gEcho = echo; }
long Count(LogLevel level) { return gCounts[static_cast<std::size_t>(level)].load(std::memory_order_relaxed); }
}  // namespace Log

LogCapture::LogCapture() : previous_(gCapture) { gCapture = this; }
// Captures must be destroyed in reverse order of creation, or gCapture would point to one already
// gone.
LogCapture::~LogCapture() { gCapture = previous_; }

int LogCapture::Count(LogLevel level, std::string_view text) const {
  int n = 0;
  for (const auto& e : entries_) n += (e.level == level && e.text == text) ? 1 : 0;
  return n;
}

}  // namespace platform
