#pragma once
// The persisted key store: 32-bit int and float values by string key in one SQLite file.
//
// Type rule: every key holds one value of one type. The last write decides both, so SetInt on a
// key that holds a float replaces it with an int. A read of the other type, and a read of a key
// never written, gives 0 (0.0f for floats).
//
// Reads and writes go to an in-memory table and are visible at once; writes are marked dirty and
// reach the file only at Flush() (or Close()), all dirty keys in one transaction, so a crash loses
// at most the writes since the last flush and never leaves a half-written file. Reads and writes
// of a key that already exists allocate nothing.
//
// Open() loads the file over the in-memory table: keys written since the last flush stay (they
// are newer than anything on disk) and go to the new file at the next flush. A file that is not a
// store of ours (not an SQLite database, truncated, damaged, wrong schema) is moved aside as
// "<file>.corrupt-<UTC time>" with an error in the log naming both paths, and a fresh file takes its
// place. A single row that breaks the type rules is skipped with an error and the rest is kept.
// Only a file that can be read is ever judged: one that exists but cannot be opened (no read
// permission, a folder of that name) or is locked by another process is left exactly where it
// is, with an error naming it and the reason. When no file can be used at all the store goes on
// in memory only and writes to no file.
//
// Floats are stored as SQLite REAL, which keeps every float exactly; a NaN (which SQLite keeps as
// NULL) reads back as a quiet NaN.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class KeyStore {
 public:
  static constexpr const char* kFileName = "store.sqlite3";
  /// Written to PRAGMA user_version; a file with another version is not ours.
  static constexpr int kSchemaVersion = 1;

  KeyStore() = default;
  ~KeyStore();  ///< closes the file, flushing the pending writes
  KeyStore(const KeyStore&) = delete;
  KeyStore& operator=(const KeyStore&) = delete;

  /// Opens (or creates) `dataDir`/store.sqlite3, closing any file open before. Returns false
  /// when no file could be used; the error is logged and the store works in memory.
  bool Open(const std::string& dataDir);
  /// Flushes, then detaches the file. The values stay readable in memory.
  void Close();
  /// Commits every write since the last flush. On failure the writes stay pending (a later
  /// flush retries them), the error is logged and false is returned. True with no file open.
  bool Flush();
  /// Drops the file without committing and clears every value: the state of a program start.
  void Discard();

  bool IsOpen() const { return db_ != nullptr; }
  /// The store file, empty when none is open.
  const std::string& FilePath() const { return path_; }
  /// Number of keys written and not yet committed.
  int PendingCount() const;

  std::int32_t GetInt(std::string_view key) const;
  float GetFloat(std::string_view key) const;
  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  bool HasKey(std::string_view key) const;
  /// Calls `visit` with every key and its value (the int, or the float's bits for a float key)
  /// in no particular order; a caller that needs an order sorts or combines order-free.
  void ForEachValue(const std::function<void(std::string_view key, bool isFloat, std::int32_t intValue,
                                             float floatValue)>& visit) const;

 private:
  enum class ValueType : std::int8_t { Int = 0, Float = 1 };
  struct Value {
    ValueType type = ValueType::Int;
    std::int32_t intValue = 0;
    float floatValue = 0.0f;
    bool dirty = false;
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using Table = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

  /// Why an open failed, and whether the file itself is to blame (it is then moved aside) or its
  /// surroundings are (locked, disk full, folder missing: the file is left alone).
  struct Failure {
    std::string error;  ///< empty on success
    bool fileIsBad = false;
  };

  Value& Slot(std::string_view key);
  Failure OpenFile(const std::string& path);
  Failure PrepareSchema();
  Failure LoadRows(const std::string& path, Table& loaded);
  static Value ReadRow(sqlite3_stmt* statement, std::string& key, std::string& problem);
  std::string WriteDirtyRows();  ///< the error text, empty on success
  bool MoveAside(const std::string& path, const std::string& reason);
  void CloseHandle();

  Table values_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::string path_;
};

}  // namespace platform
