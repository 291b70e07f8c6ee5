#pragma once
// The one persisted key store of the program, as the game components use it: read and write a key
// at the moment it is needed, with no copy of their own. It works in memory from program start;
// the app opens the file of the data directory at start (Open), commits on pause and at other safe
// moments (Flush) and closes it at quit (Close, which commits). The type rules are KeyStore's: each
// key holds one type, the last write sets value and type, a read of the other type gives 0.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/StaticsRegistry.h"
#include "platform/store/KeyStore.h"

namespace platform {

class Store {
 public:
  /// Opens `dataDir`/store.sqlite3 (see KeyStore::Open). False: the error is logged and play goes
  /// on in memory.
  static bool Open(const std::string& dataDir) { return store_.Open(dataDir); }
  /// Commits and detaches the file; the values stay readable.
  static void Close() { store_.Close(); }
  /// Commits every write since the last flush; false (and logged) when that failed.
  static bool Flush() { return store_.Flush(); }
  static bool IsOpen() { return store_.IsOpen(); }
  static const std::string& FilePath() { return store_.FilePath(); }

  static std::int32_t GetInt(std::string_view key) { return store_.GetInt(key); }
  static float GetFloat(std::string_view key) { return store_.GetFloat(key); }
  static void SetInt(std::string_view key, std::int32_t value) { store_.SetInt(key, value); }
  static void SetFloat(std::string_view key, float value) { store_.SetFloat(key, value); }
  static bool HasKey(std::string_view key) { return store_.HasKey(key); }
  static const KeyStore& Values() { return store_; }

  /// Program-start state: the file is dropped without committing and every value is cleared, as
  /// after a crash followed by a fresh install. For tests.
  static void ResetStatics() { store_.Discard(); }

 private:
  static inline KeyStore store_;
};

inline const bool kStoreStatics = RegisterStatics("Store", &Store::ResetStatics);

}  // namespace platform
