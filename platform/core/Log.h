#pragma once
// Logging of messages, warnings and errors. Every entry goes to standard error; a LogCapture in
// scope also records the entries so tests can assert what was logged.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class GameObject;

enum class LogLevel { Message, Warning, Error };

struct LogEntry {
  LogLevel level = LogLevel::Message;
  std::string text;
  std::string context;  ///< name of the object the entry is about, empty when none
};

namespace Log {
void Message(std::string_view text, std::string_view context = {});
void Warning(std::string_view text, std::string_view context = {});
void Error(std::string_view text, std::string_view context = {});
/// The same with the object's name as the context ("(none)" for a null object).
void Message(std::string_view text, const GameObject* context);
void Warning(std::string_view text, const GameObject* context);
void Error(std::string_view text, const GameObject* context);
/// Turns printing to standard error on or off (tests may silence expected noise).
void SetEcho(bool echo);
/// Entries of `level` logged since the process started (any thread, captured or not).
long Count(LogLevel level);
}  // namespace Log

/// Records every entry logged while it is alive (innermost capture only). Entries may be logged
/// from any thread; captures are made and read on the main thread.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& Entries() const { return entries_; }
  /// Number of entries of `level` whose text equals `text` exactly.
  int Count(LogLevel level, std::string_view text) const;
  void Clear() { entries_.clear(); }

 private:
  friend void LogWrite(LogLevel, std::string_view, std::string_view);
  std::vector<LogEntry> entries_;
  LogCapture* previous_ = nullptr;
};

}  // namespace platform
