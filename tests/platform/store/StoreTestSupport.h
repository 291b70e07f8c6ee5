#pragma once
// A fresh data folder per test, removed after it, and a second connection that reads the store
// file the way another process would, to tell what is really on disk.

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/testing/TempFolder.h"

namespace platform::testing {

class TempDataDir : public ::testing::Test {
 public:
  std::string Dir() const { return folder_.str(); }
  std::string StorePath() const { return folder_.File("store.sqlite3"); }

  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  /// Runs `sql` on the file through its own connection; false on any error.
  static bool Exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
  }
  /// The committed value of `key` as text, nullopt when the row is absent.
  static std::optional<std::string> OnDisk(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<std::string> value;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT value FROM store WHERE key = ?1", -1, &statement, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        value = text ? text : "NULL";
      }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
  }

 private:
  TempFolder folder_{"tb-store"};
};

}  // namespace platform::testing
