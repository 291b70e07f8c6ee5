/*
 * Keeps typed values in an in-memory table and copies them to and from one SQLite file. Open()
 * checks the path, opens the file, verifies or creates the schema and loads the rows into a
 * temporary table, which replaces the live one only when each step succeeded. Setters mark entries
 * dirty; Flush() writes the dirty ones in one transaction and clears the marks after the commit.
 * Failures carry a flag that tells a bad file, which is renamed and replaced, from trouble around
 * it, which leaves the file alone.
 */
#include "platform/store/KeyStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"

namespace platform {

namespace {

constexpr const char* kCreateSchema =
    "CREATE TABLE store ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  type INTEGER NOT NULL CHECK (type IN (0, 1)),"
    "  value"  // no declared type: no affinity, so a REAL stays REAL and an INTEGER stays INTEGER
    ") WITHOUT ROWID;";
constexpr const char* kSelectRows = "SELECT key, type, value FROM store;";
constexpr const char* kUpsertRow =
    "INSERT INTO store (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value;";
constexpr int kBusyTimeoutMs = 2000;

// Codes that blame the bytes of a file SQLite could read. "Cannot open" is not one of them: it
// speaks of permissions, folders and locks, and says nothing about what the file holds.
bool IsBadFileCode(int code) {
  // Extended codes carry the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
  // 0xff gives 11, SQLITE_CORRUPT. A busy or I/O error gives false, so the file stays in place.
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// Why something that exists at `path` cannot be read as the store file; empty when it can, or
// when nothing is there yet.
std::string UnreadableReason(const std::string& path) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  // Tested before ec, because status() may report a missing file through ec as well, and a missing
  // file is fine here.
  if (status.type() == std::filesystem::file_type::not_found) return {};
  if (ec) return "cannot look at it: " + ec.message();
  if (std::filesystem::is_directory(status)) return "it is a folder, not a file";
  if (!std::filesystem::is_regular_file(status)) return "it is not a regular file";
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return "cannot read it: " + std::generic_category().message(errno);
  ::close(fd);
  return {};
}

// The connection keeps only its latest error, so this must run before another call on db, a
// ROLLBACK included. db is null when SQLite could not allocate a connection.
std::string SqliteError(sqlite3* db, int code) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  return text + " (code " + std::to_string(code) + ")";
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// A name next to `path` that does not exist yet, so an earlier moved-aside file is never replaced.
std::string AsideName(const std::string& path) {
  const std::string base = path + ".corrupt-" + UtcStamp();
  std::string candidate = base;
  std::error_code ec;
  // Two moves in the same second collide: the second gets "-2", the next "-3". If exists() itself
  // fails it returns false, which ends the loop.
  for (int n = 2; std::filesystem::exists(candidate, ec); ++n) candidate = base + "-" + std::to_string(n);
  return candidate;
}

}  // namespace

KeyStore::~KeyStore() { Close(); }

bool KeyStore::Open(const std::string& dataDir) {
  // Pending writes go to the old file first. Those that fail to commit stay dirty and are carried
  // into the new one.
  Close();
  const std::string path = (std::filesystem::path(dataDir) / kFileName).string();
  // It may hold the player's progress: only a file that can be read, and is not a store, is
  // ever moved aside.
  if (const std::string reason = UnreadableReason(path); !reason.empty()) {
    Log::Error("store: cannot use '" + path + "': " + reason +
               "; it is left as it is and this run's progress is kept in memory only, not saved");
    return false;
  }
  std::error_code ec;
  // Taken before OpenFile(), which may create the file; a file created by this call is not moved
  // aside.
  const bool existed = std::filesystem::exists(path, ec);
  Failure failure = OpenFile(path);
  if (!failure.error.empty() && failure.fileIsBad && existed) {
    if (!MoveAside(path, failure.error)) return false;
    failure = OpenFile(path);
  }
  if (!failure.error.empty()) {
    Log::Error("store: cannot use '" + path + "': " + failure.error +
               "; the store keeps its values in memory only");
    return false;
  }
  return true;
}

KeyStore::Failure KeyStore::OpenFile(const std::string& path) {
  // SQLITE_OPEN_NOMUTEX drops the connection's mutex, so two threads must not use this store at
  // the same time.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  // Content is not read yet: a file that is no database usually passes here and fails in
  // PrepareSchema(). On failure db_ may still hold a handle, which CloseHandle() below releases.
  int code = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  Failure failure;
  if (code != SQLITE_OK) {
    failure = {"cannot open it: " + SqliteError(db_, code), IsBadFileCode(code)};
  } else {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    failure = PrepareSchema();
  }
  Table loaded;
  if (failure.error.empty()) failure = LoadRows(path, loaded);
  if (failure.error.empty()) {
    code = sqlite3_prepare_v3(db_, kUpsertRow, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (code != SQLITE_OK) failure = {"cannot prepare the write: " + SqliteError(db_, code), false};
  }
  if (!failure.error.empty()) {
    CloseHandle();
    return failure;
  }
  // Writes not yet committed anywhere are newer than the file: they win and stay pending.
  for (auto& [key, value] : values_) {
    // With a = 3 in the file and a = 7 dirty in memory, loaded ends with a = 7, still dirty. A
    // clean key that is only in memory is dropped by the move below.
    if (value.dirty) loaded[key] = value;
  }
  values_ = std::move(loaded);
  path_ = path;
  return {};
}

// Creates the table in a new file; checks that an existing file is an intact store of ours.
KeyStore::Failure KeyStore::PrepareSchema() {
  auto fail = [this](const std::string& what, int code) {
    return Failure{what + ": " + SqliteError(db_, code), IsBadFileCode(code)};
  };
  // This setting belongs to the connection, not the file, so it is set on each open.
  int code = Exec(db_, "PRAGMA synchronous = FULL;");
  if (code != SQLITE_OK) return fail("cannot read it", code);

  sqlite3_stmt* statement = nullptr;
  code = sqlite3_prepare_v2(db_, "PRAGMA quick_check;", -1, &statement, nullptr);
  if (code != SQLITE_OK) return fail("cannot read it", code);
  code = sqlite3_step(statement);
  // quick_check gives a single row "ok" for a sound file and otherwise rows that describe the
  // damage. The text belongs to the statement, so it is compared before the finalize.
  const bool intact = code == SQLITE_ROW &&
      std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) == "ok";
  sqlite3_finalize(statement);
  if (code != SQLITE_ROW && code != SQLITE_DONE) return fail("cannot read it", code);
  if (!intact) return {"its integrity check failed", true};

  int version = -1;
  int objects = -1;
  for (auto [sql, out] : {std::pair{"PRAGMA user_version;", &version},
                          std::pair{"SELECT count(*) FROM sqlite_master;", &objects}}) {
    code = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    // A step that yields no row leaves code different from SQLITE_OK, so the -1 defaults are not
    // judged as real values.
    if (code == SQLITE_OK && (code = sqlite3_step(statement)) == SQLITE_ROW) {
      *out = sqlite3_column_int(statement, 0);
      code = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    if (code != SQLITE_OK) return fail("cannot read it", code);
  }
  // A new file and an existing zero-length one both look like this, so both get the table.
  if (objects == 0 && version == 0) {
    const std::string create = std::string("BEGIN IMMEDIATE;") + kCreateSchema + "PRAGMA user_version = " +
                               std::to_string(kSchemaVersion) + "; COMMIT;";
    code = Exec(db_, create.c_str());
    if (code != SQLITE_OK) {
      Failure failure = fail("cannot create the table", code);
      // sqlite3_exec stops at the first failing statement, which can leave the transaction open.
      // The failure text is taken first, since the rollback may overwrite it.
      Exec(db_, "ROLLBACK;");
      return failure;
    }
    return {};
  }
  // A file with tables but version 0 is rejected here. Version 1 without the table passes and is
  // caught when LoadRows() prepares its SELECT.
  if (version != kSchemaVersion) {
    return {"wrong schema: version " + std::to_string(version) + ", expected " + std::to_string(kSchemaVersion),
            true};
  }
  return {};
}

// Reads every row. A row that does not fit the type rules (edited by hand, say) is skipped and
// reported; it stays in the file and the rest of the player's progress is kept.
KeyStore::Failure KeyStore::LoadRows(const std::string& path, Table& loaded) {
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v2(db_, kSelectRows, -1, &statement, nullptr);
  if (code != SQLITE_OK) {
    // A plain SQLITE_ERROR here is a missing table or column: someone else's file.
    return {"wrong schema: " + SqliteError(db_, code), code == SQLITE_ERROR || IsBadFileCode(code)};
  }
  while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
    std::string problem;
    std::string key;
    const Value value = ReadRow(statement, key, problem);
    if (problem.empty()) {
      loaded[key] = value;
    } else {
      Log::Error("store: '" + path + "': " + problem + "; the row is skipped");
    }
  }
  Failure failure;
  if (code != SQLITE_DONE) failure = {"cannot read the rows: " + SqliteError(db_, code), IsBadFileCode(code)};
  sqlite3_finalize(statement);
  return failure;
}

KeyStore::Value KeyStore::ReadRow(sqlite3_stmt* statement, std::string& key, std::string& problem) {
  Value value;
  // The type is asked first: reading a column as text converts it.
  const bool keyIsText = sqlite3_column_type(statement, 0) == SQLITE_TEXT;
  const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  if (!keyIsText || !keyText) {
    problem = "a row has a key that is not text";
    return value;
  }
  key.assign(keyText, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
  const int type = sqlite3_column_int(statement, 1);
  const int valueKind = sqlite3_column_type(statement, 2);
  if (type == static_cast<int>(ValueType::Int) && valueKind == SQLITE_INTEGER) {
    const sqlite3_int64 stored = sqlite3_column_int64(statement, 2);
    // 2147483647 is accepted, 2147483648 is reported. The cast below then still runs, but
    // LoadRows() discards the value once problem is set.
    if (stored < std::numeric_limits<std::int32_t>::min() || stored > std::numeric_limits<std::int32_t>::max()) {
      problem = "key '" + key + "': int value " + std::to_string(stored) + " is out of the 32-bit range";
    }
    value.type = ValueType::Int;
    value.intValue = static_cast<std::int32_t>(stored);
  } else if (type == static_cast<int>(ValueType::Float) &&
             (valueKind == SQLITE_FLOAT || valueKind == SQLITE_INTEGER || valueKind == SQLITE_NULL)) {
    // An integer is accepted as a float, so a hand-written 3 loads as 3.0f; the reverse, 3.5 under
    // the int type, is rejected.
    value.type = ValueType::Float;
    value.floatValue = valueKind == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                : static_cast<float>(sqlite3_column_double(statement, 2));
  } else {
    problem = "key '" + key + "': type " + std::to_string(type) + " does not fit its value";
  }
  return value;
}

bool KeyStore::MoveAside(const std::string& path, const std::string& reason) {
  const std::string aside = AsideName(path);
  std::error_code ec;
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    Log::Error("store: '" + path + "' is not a usable store (" + reason + ") and could not be moved to '" +
               aside + "': " + ec.message() + "; the store keeps its values in memory only");
    return false;
  }
  // A journal left beside a broken file belongs to it; it must not be replayed into the new one.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    std::error_code ignored;
    if (std::filesystem::exists(path + suffix, ignored)) {
      std::filesystem::rename(path + suffix, aside + suffix, ignored);
    }
  }
  Log::Error("store: '" + path + "' is not a usable store (" + reason + "); moved it to '" + aside +
             "' and started a fresh store");
  return true;
}

void KeyStore::Close() {
  if (!db_) return;
  Flush();
  CloseHandle();
}

void KeyStore::Discard() {
  CloseHandle();
  values_.clear();
}

void KeyStore::CloseHandle() {
  // The statement goes first: sqlite3_close_v2() keeps a connection alive until its last statement
  // is finalized. Null members are skipped, so this also cleans up after a partial open.
  if (upsert_) sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  path_.clear();
}

bool KeyStore::Flush() {
  if (!db_ || PendingCount() == 0) return true;
  const std::string error = WriteDirtyRows();
  if (error.empty()) {
    for (auto& entry : values_) entry.second.dirty = false;
    return true;
  }
  Log::Error("store: cannot commit " + std::to_string(PendingCount()) + " writes to '" + path_ + "': " + error +
             "; they stay pending for the next flush");
  return false;
}

std::string KeyStore::WriteDirtyRows() {
  int code = Exec(db_, "BEGIN IMMEDIATE;");
  if (code != SQLITE_OK) return SqliteError(db_, code);
  for (const auto& [key, value] : values_) {
    if (!value.dirty) continue;
    // SQLITE_STATIC makes SQLite keep the pointer instead of a copy. It stays valid because
    // values_ does not change before the bindings are cleared.
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, static_cast<int>(value.type));
    if (value.type == ValueType::Int) {
      sqlite3_bind_int(upsert_, 3, value.intValue);
    } else {
      sqlite3_bind_double(upsert_, 3, static_cast<double>(value.floatValue));
    }
    code = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (code != SQLITE_DONE) {
      std::string error = SqliteError(db_, code);
      Exec(db_, "ROLLBACK;");
      return error;
    }
  }
  code = Exec(db_, "COMMIT;");
  if (code != SQLITE_OK) {
    std::string error = SqliteError(db_, code);
    // A failed COMMIT, on a busy file for instance, can leave the transaction open, and the next
    // BEGIN would then fail.
    Exec(db_, "ROLLBACK;");
    return error;
  }
  return {};
}

int KeyStore::PendingCount() const {
  int count = 0;
  for (const auto& entry : values_) count += entry.second.dirty ? 1 : 0;
  return count;
}

// The string_view lookup builds no std::string, so only a new key allocates. A new slot is a clean
// int 0, so the caller must fill it in.
KeyStore::Value& KeyStore::Slot(std::string_view key) {
  auto found = values_.find(key);
  if (found != values_.end()) return found->second;
  return values_.emplace(std::string(key), Value{}).first->second;
}

std::int32_t KeyStore::GetInt(std::string_view key) const {
  auto found = values_.find(key);
  return found != values_.end() && found->second.type == ValueType::Int ? found->second.intValue : 0;
}

float KeyStore::GetFloat(std::string_view key) const {
  auto found = values_.find(key);
  return found != values_.end() && found->second.type == ValueType::Float ? found->second.floatValue : 0.0f;
}

void KeyStore::SetInt(std::string_view key, std::int32_t value) {
  Value& slot = Slot(key);
  // Replaces the whole entry, which changes the type and clears the float. It is marked dirty even
  // when the value is the same as before.
  slot = Value{ValueType::Int, value, 0.0f, true};
}

void KeyStore::SetFloat(std::string_view key, float value) {
  Value& slot = Slot(key);
  slot = Value{ValueType::Float, 0, value, true};
}

bool KeyStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

// visit must not add keys, since an insertion can rehash the table and invalidate the loop. A
// float key passes 0 as its int.
void KeyStore::ForEachValue(const std::function<void(std::string_view, bool, std::int32_t, float)>& visit) const {
  for (const auto& [key, value] : values_) visit(key, value.type == ValueType::Float, value.intValue, value.floatValue);
}

}  // namespace platform
