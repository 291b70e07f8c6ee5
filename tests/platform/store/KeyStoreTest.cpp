/*
 * Exercises a key-value store kept in an SQLite file, first in memory alone and then in a
 * temporary data folder. The file tests follow one loop: write through a KeyStore, flush it or let
 * it go, then look at the result through another Open or a separate SQLite connection. Two
 * parameterized suites prepare a bad or unreachable file at the store's path before Open meets it,
 * and check both the log and what is left on disk. A LogCapture is created just before the step
 * whose errors are counted, so that set-up work stays out of the count.
 */
#include "platform/store/KeyStore.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "tests/platform/store/StoreTestSupport.h"

namespace platform {
namespace {

using KeyStoreFileTest = testing::TempDataDir;

// Counts entries of level Error and passes over other levels, so a warning or a note logged in the
// same capture does not upset a test that expects an exact number.
int ErrorCount(const LogCapture& log) {
  int count = 0;
  for (const auto& entry : log.Entries()) count += entry.level == LogLevel::Error ? 1 : 0;
  return count;
}

// Works without Open, on the values in memory. A read with the wrong type gives zero and never a
// conversion: World holds the int 3, yet GetFloat returns 0.0 and not 3.0.
TEST(KeyStoreTypeRules, EachKeyHoldsTheTypeOfItsLastWrite) {
  KeyStore store;
  EXPECT_EQ(store.GetInt("Never"), 0);
  EXPECT_EQ(store.GetFloat("Never"), 0.0f);
  EXPECT_FALSE(store.HasKey("Never"));

  store.SetInt("World", 3);
  store.SetFloat("Cash", 12.5f);
  EXPECT_EQ(store.GetInt("World"), 3);
  EXPECT_EQ(store.GetFloat("World"), 0.0f) << "an int key read as float";
  EXPECT_EQ(store.GetFloat("Cash"), 12.5f);
  EXPECT_EQ(store.GetInt("Cash"), 0) << "a float key read as int";

  store.SetFloat("World", 2.0f);  // a float written under an int key replaces it
  EXPECT_EQ(store.GetInt("World"), 0);
  EXPECT_EQ(store.GetFloat("World"), 2.0f);
  store.SetInt("World", 5);
  EXPECT_EQ(store.GetInt("World"), 5);
  EXPECT_EQ(store.GetFloat("World"), 0.0f);
  EXPECT_TRUE(store.HasKey("World"));
  // Pending counts keys and not writes: World was set three times and Cash once, four writes in
  // total, which leaves 2.
  EXPECT_EQ(store.PendingCount(), 2);
}

TEST_F(KeyStoreFileTest, ReopenKeepsValuesAndTypes) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const std::vector<std::pair<std::string, std::int32_t>> ints = {
      {"Progress", 12}, {"Min", std::numeric_limits<std::int32_t>::min()},
      {"Max", std::numeric_limits<std::int32_t>::max()}, {"Zero", 0}};
  // Whole is a float without a fraction. It must come back as a float, so the loop over floats
  // below also expects GetInt to give 0 for it.
  const std::vector<std::pair<std::string, float>> floats = {
      {"Cash", 1234.56f}, {"Tiny", std::numeric_limits<float>::denorm_min()}, {"Neg", -0.1f},
      {"Inf", kInf}, {"NegInf", -kInf}, {"Whole", 400.0f}};
  {
    // The inner scope destroys this store before the second one opens the same file, so what is
    // read later has to come from disk.
    KeyStore store;
    ASSERT_TRUE(store.Open(Dir()));
    for (const auto& [key, value] : ints) store.SetInt(key, value);
    for (const auto& [key, value] : floats) store.SetFloat(key, value);
    // NaN stays out of the floats table because it compares unequal even to itself: the EXPECT_EQ
    // loop would fail on a correct value. It is written here and checked with isnan instead.
    store.SetFloat("NaN", kNaN);
    store.Close();
    EXPECT_EQ(store.GetInt("Progress"), 12) << "values stay readable after Close";
  }
  KeyStore reopened;
  LogCapture log;
  ASSERT_TRUE(reopened.Open(Dir()));
  EXPECT_EQ(ErrorCount(log), 0);
  for (const auto& [key, value] : ints) {
    EXPECT_EQ(reopened.GetInt(key), value) << key;
    // Zero from the other getter shows that the type was restored together with the value.
    EXPECT_EQ(reopened.GetFloat(key), 0.0f) << key;
  }
  for (const auto& [key, value] : floats) {
    EXPECT_EQ(reopened.GetFloat(key), value) << key;
    EXPECT_EQ(reopened.GetInt(key), 0) << key;
  }
  EXPECT_TRUE(std::isnan(reopened.GetFloat("NaN")));
  // Values loaded from the file are not writes, so nothing waits to be flushed after Open.
  EXPECT_EQ(reopened.PendingCount(), 0);
}

TEST_F(KeyStoreFileTest, KeysThatLookLikeSqlRoundTripAsPlainText) {
  // The key with an embedded NUL is built with an explicit length of 10: three letters, the NUL
  // and six more letters. Without the length the string would end at the NUL and become the key
  // "nul", which the last check expects to be absent.
  const std::vector<std::string> keys = {
      "it's",  "say \"hi\"", "a;b;c", "'); DROP TABLE store; --", "\"; DELETE FROM store; --",
      "x' OR '1'='1", "", "%_*?", "Ünïcödé ключ", std::string("nul\0inside", 10), std::string(4096, 'k')};
  {
    KeyStore store;
    ASSERT_TRUE(store.Open(Dir()));
    // Values start at 1 because a missing key reads as 0, which would look like a hit for the
    // first key.
    for (std::size_t i = 0; i < keys.size(); ++i) store.SetInt(keys[i], static_cast<std::int32_t>(i + 1));
    // An ordinary key beside the odd ones: if the text of one of them ran as SQL, its DROP or
    // DELETE could take this row along.
    store.SetInt("Bystander", 99);
    ASSERT_TRUE(store.Flush());
  }
  KeyStore reopened;
  ASSERT_TRUE(reopened.Open(Dir()));
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(reopened.GetInt(keys[i]), static_cast<std::int32_t>(i + 1)) << "key #" << i;
  }
  EXPECT_EQ(reopened.GetInt("Bystander"), 99);
  EXPECT_EQ(reopened.GetInt("nul"), 0) << "a key is not cut at an embedded NUL";
}

// OnDisk reads through its own read-only connection and so sees committed rows, whatever this
// store still holds in memory.
TEST_F(KeyStoreFileTest, OnlyFlushedWritesReachTheDisk) {
  KeyStore store;
  ASSERT_TRUE(store.Open(Dir()));
  store.SetInt("Progress", 4);
  store.SetFloat("Cash", 10.0f);
  EXPECT_EQ(OnDisk(StorePath(), "Progress"), std::nullopt);
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(OnDisk(StorePath(), "Progress"), "4");
  // OnDisk returns text, and SQLite writes the real 10.0 as "10.0" but the integer 4 as "4". The
  // strings therefore also tell which kind of number was stored.
  EXPECT_EQ(OnDisk(StorePath(), "Cash"), "10.0");

  store.SetInt("Progress", 5);
  store.SetInt("World", 2);
  // The flush above emptied the pending set, so just the two keys written since then count.
  EXPECT_EQ(store.PendingCount(), 2);
  EXPECT_EQ(OnDisk(StorePath(), "Progress"), "4");
  EXPECT_EQ(OnDisk(StorePath(), "World"), std::nullopt);
  // Discard must drop the two pending writes. If it kept them, the next Open would show Progress
  // as 5, since writes made before Open win over the file.
  store.Discard();  // the program dies before the next flush

  ASSERT_TRUE(store.Open(Dir()));
  EXPECT_EQ(store.GetInt("Progress"), 4);
  EXPECT_FALSE(store.HasKey("World"));
  EXPECT_EQ(store.GetFloat("Cash"), 10.0f);
}

TEST_F(KeyStoreFileTest, WritesMadeBeforeOpenWinOverTheFileAndStayPending) {
  {
    // No Flush or Close is called on this store: its rows reach the file when it is destroyed at
    // the end of the scope. MakeStoreWithRows relies on the same thing.
    KeyStore earlier;
    ASSERT_TRUE(earlier.Open(Dir()));
    earlier.SetInt("Progress", 7);
    earlier.SetInt("World", 3);
  }
  KeyStore store;
  store.SetInt("Progress", 8);
  ASSERT_TRUE(store.Open(Dir()));
  EXPECT_EQ(store.GetInt("Progress"), 8);
  EXPECT_EQ(store.GetInt("World"), 3);
  // Progress alone is pending, because World came from the file. Close then writes 8 over the 7
  // stored there.
  EXPECT_EQ(store.PendingCount(), 1);
  store.Close();
  EXPECT_EQ(OnDisk(StorePath(), "Progress"), "8");
}

TEST_F(KeyStoreFileTest, FailedFlushKeepsWritesPendingAndRetries) {
  KeyStore store;
  ASSERT_TRUE(store.Open(Dir()));
  store.SetInt("Progress", 3);
  // Another hand removes the table under the open connection.
  ASSERT_TRUE(Exec(StorePath(), "DROP TABLE store;"));
  LogCapture log;
  EXPECT_FALSE(store.Flush());
  // An assertion and not an expectation, since the next line reads the first entry and would go
  // out of range on an empty log.
  ASSERT_EQ(ErrorCount(log), 1);
  EXPECT_NE(log.Entries()[0].text.find(StorePath()), std::string::npos) << log.Entries()[0].text;
  // A failed flush must lose nothing: the write is still counted and readable, and the retry below
  // puts it on disk without another SetInt.
  EXPECT_EQ(store.PendingCount(), 1);
  EXPECT_EQ(store.GetInt("Progress"), 3);

  // The table is made again from outside while the store stays open, so the second Flush has to
  // succeed on the connection that failed before.
  ASSERT_TRUE(Exec(StorePath(), "CREATE TABLE store (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                                "value) WITHOUT ROWID;"));
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(OnDisk(StorePath(), "Progress"), "3");
  EXPECT_EQ(store.PendingCount(), 0);
}

// Ways a file at the store's path can fail to be a store of ours. Each is moved aside untouched,
// reported with both paths, and replaced by a fresh, working store.
struct BadFileCase {
  const char* name;
  // Puts the bad file at the given path. A plain function pointer is enough because the lambdas in
  // the table capture nothing.
  void (*make)(const std::string& path);
};

// Takes the full path of the file but opens its parent folder, as Open adds the file name itself.
// The rows are written when the local store is destroyed on return. ASSERT_TRUE needs a void
// function and leaves only this helper, not the test that called it.
void MakeStoreWithRows(const std::string& path, int rows) {
  KeyStore store;
  ASSERT_TRUE(store.Open(std::filesystem::path(path).parent_path().string()));
  for (int i = 0; i < rows; ++i) store.SetInt("key-" + std::to_string(i) + std::string(40, 'x'), i);
}

const BadFileCase kBadFiles[] = {
    {"NotADatabase", [](const std::string& path) { testing::TempDataDir::WriteFile(path, "Progress=3\nCash=12\n"); }},
    {"Truncated",
     [](const std::string& path) {
       // The 40 padding letters give the rows some bulk: 400 keys of 45 to 47 characters take
       // 18,690 bytes by themselves. Half of the file therefore still begins with a whole SQLite
       // header but lacks much of the content.
       MakeStoreWithRows(path, 400);
       std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
     }},
    {"HeaderOnly",
     [](const std::string& path) {
       MakeStoreWithRows(path, 10);
       // An SQLite header is 100 bytes long, so a cut at 60 leaves its beginning without the rest.
       std::filesystem::resize_file(path, 60);
     }},
    {"SomeoneElsesDatabase",
     [](const std::string& path) { testing::TempDataDir::Exec(path, "CREATE TABLE notes (body TEXT);"); }},
    {"WrongVersion",
     [](const std::string& path) {
       MakeStoreWithRows(path, 3);
       // Table and rows are as the store made them and the version number alone differs, so this
       // case is caught only if the version is checked.
       testing::TempDataDir::Exec(path, "PRAGMA user_version = 9;");
     }},
    {"MissingColumn",
     [](const std::string& path) {
       // Exec creates the file here. The table has the store's name and key and type columns, but
       // no value column, so the name of the table is not enough to accept the file.
       testing::TempDataDir::Exec(path, "CREATE TABLE store (key TEXT PRIMARY KEY, type INTEGER);"
                                        "PRAGMA user_version = 1;");
     }},
};

// The data folder class is already a gtest fixture, so WithParamInterface adds the parameter
// without bringing in a second Test base.
class KeyStoreBadFileTest : public testing::TempDataDir, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(KeyStoreBadFileTest, IsMovedAsideAndReportedThenAFreshStoreWorks) {
  GetParam().make(StorePath());
  // Taken before Open, for the byte comparison with the moved file. The check for emptiness stops
  // a case that produced no file, where two empty strings would compare equal.
  const std::string original = ReadFile(StorePath());
  ASSERT_FALSE(original.empty());

  KeyStore store;
  LogCapture log;
  // Open succeeds although the file was bad, because a fresh store has taken its place.
  EXPECT_TRUE(store.Open(Dir()));
  ASSERT_EQ(ErrorCount(log), 1);
  const std::string& text = log.Entries()[0].text;
  // The quotes belong to the search: the store's path is also the beginning of the moved file's
  // path, so without the closing quote the longer path would match as well.
  EXPECT_NE(text.find("'" + StorePath() + "'"), std::string::npos) << text;

  // The part of the name after "corrupt-" is not fixed by this test, so the folder is searched by
  // prefix and must hold exactly one match.
  std::vector<std::filesystem::path> aside;
  for (const auto& entry : std::filesystem::directory_iterator(Dir())) {
    if (entry.path().filename().string().starts_with("store.sqlite3.corrupt-")) aside.push_back(entry.path());
  }
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_NE(text.find("'" + aside[0].string() + "'"), std::string::npos) << text;
  EXPECT_EQ(ReadFile(aside[0].string()), original) << "the moved file keeps its bytes";

  EXPECT_TRUE(store.IsOpen());
  EXPECT_FALSE(store.HasKey("Progress"));
  store.SetInt("Progress", 2);
  store.Close();
  // Opening a second time without an error shows that the replacement is itself a valid store and
  // is not moved aside in turn.
  KeyStore reopened;
  LogCapture quiet;
  ASSERT_TRUE(reopened.Open(Dir()));
  EXPECT_EQ(ErrorCount(quiet), 0);
  EXPECT_EQ(reopened.GetInt("Progress"), 2);
}

// The case name becomes part of the test name, so the names in the table must be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Files, KeyStoreBadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A store that exists but cannot be opened is not corrupt: it may hold the player's progress. It
// stays where it is, untouched, and the run goes on in memory without writing over it.
struct UnopenableCase {
  const char* name;
  void (*make)(const std::string& path);
  const char* reason;  ///< part of the reason the error must give
};

// The reason "ermission denied" leaves out the first letter so that it matches with a capital or a
// small p.
const UnopenableCase kUnopenable[] = {
    {"AFolderWithTheStoresName",
     [](const std::string& path) {
       std::filesystem::create_directory(path);
       testing::TempDataDir::WriteFile(path + "/inside", "mine");
     },
     "folder"},
    {"NoReadPermission",
     [](const std::string& path) {
       MakeStoreWithRows(path, 3);
       std::filesystem::permissions(path, std::filesystem::perms::none);
     },
     "ermission denied"},
};

class KeyStoreUnopenableTest : public testing::TempDataDir,
                               public ::testing::WithParamInterface<UnopenableCase> {
 protected:
  // Gives the owner access to the path again before the clean-up. The error code version of the
  // call does not throw when the path is missing.
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::permissions(StorePath(), std::filesystem::perms::owner_all, ignored);
    TempDataDir::TearDown();
  }
  // Every entry of the data folder with its bytes, to tell that nothing was moved or written.
  std::vector<std::string> Listing() const {
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Dir())) {
      entries.push_back(entry.path().string());
      std::error_code ec;
      // A file without read permission is listed by its path alone, as its bytes cannot be hashed.
      // It would still be missed if it were moved away.
      if (entry.is_regular_file(ec) && ::access(entry.path().c_str(), R_OK) == 0) {
        const std::string bytes = ReadFile(entry.path().string());
        entries.back() += " " + std::to_string(bytes.size()) + " bytes, hash " +
                          std::to_string(std::hash<std::string>{}(bytes));
      }
    }
    // Directory iteration has no fixed order, so two listings can be compared only after sorting.
    std::sort(entries.begin(), entries.end());
    return entries;
  }
};

TEST_P(KeyStoreUnopenableTest, IsLeftInPlaceAndReportedAndTheStorePlaysOnInMemory) {
  GetParam().make(StorePath());
  if (std::string(GetParam().name) == "NoReadPermission" && ::access(StorePath().c_str(), R_OK) == 0) {
    GTEST_SKIP() << "this user reads files without read permission (root): the case cannot be made";
  }
  const std::vector<std::string> before = Listing();

  KeyStore store;
  LogCapture log;
  EXPECT_FALSE(store.Open(Dir()));
  ASSERT_EQ(ErrorCount(log), 1);
  const std::string& text = log.Entries()[0].text;
  EXPECT_NE(text.find("'" + StorePath() + "'"), std::string::npos) << text;
  EXPECT_NE(text.find(GetParam().reason), std::string::npos) << text;
  EXPECT_EQ(text.find("moved"), std::string::npos) << text;
  EXPECT_FALSE(store.IsOpen());

  store.SetInt("Progress", 9);
  EXPECT_EQ(store.GetInt("Progress"), 9);
  // With no file open, a flush has nothing to write and counts as a success.
  EXPECT_TRUE(store.Flush());
  store.Close();
  // The second listing is taken after Close, so a write made while closing would show up too.
  EXPECT_EQ(Listing(), before) << "nothing moved aside, nothing written";
}

INSTANTIATE_TEST_SUITE_P(Files, KeyStoreUnopenableTest, ::testing::ValuesIn(kUnopenable),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(KeyStoreFileTest, RowsThatBreakTheTypeRulesAreSkippedAndTheRestKept) {
  // Zero rows still give a file with the store's table, which the INSERT below needs.
  MakeStoreWithRows(StorePath(), 0);
  ASSERT_TRUE(Exec(StorePath(), "INSERT INTO store VALUES ('Progress', 0, 5), ('Cash', 1, 2.5), "
                                "('Words', 0, 'lots'), ('Huge', 0, 9000000000), ('Null', 0, NULL), "
                                "(x'00ff', 0, 1);"));
  KeyStore store;
  LogCapture log;
  ASSERT_TRUE(store.Open(Dir()));
  // One error for each bad row: text under an int type, 9,000,000,000 above the 32-bit limit of
  // 2,147,483,647, a NULL, and a blob used as the key. The loop below looks for the first three by
  // name; the blob key shows in the count alone.
  EXPECT_EQ(ErrorCount(log), 4);
  for (const char* key : {"'Words'", "'Huge'", "'Null'"}) {
    EXPECT_TRUE(std::any_of(log.Entries().begin(), log.Entries().end(),
                            [&](const LogEntry& entry) { return entry.text.find(key) != std::string::npos &&
                                                                entry.text.find(StorePath()) != std::string::npos; }))
        << key;
  }
  EXPECT_EQ(store.GetInt("Progress"), 5);
  EXPECT_EQ(store.GetFloat("Cash"), 2.5f);
  EXPECT_FALSE(store.HasKey("Words"));
  store.SetInt("Words", 1);  // writing the key again repairs its row
  store.Close();
  LogCapture second;
  ASSERT_TRUE(store.Open(Dir()));
  // Words now has a good row, so 4 - 1 = 3 errors remain. That also shows that skipped rows are
  // left in the file and not deleted.
  EXPECT_EQ(ErrorCount(second), 3);
  EXPECT_EQ(store.GetInt("Words"), 1);
}

TEST_F(KeyStoreFileTest, RepeatedCorruptionNeverOverwritesAnEarlierMovedFile) {
  for (int round = 0; round < 3; ++round) {
    WriteFile(StorePath(), "garbage round " + std::to_string(round));
    // Destroyed at the end of each round, so the next WriteFile replaces the file of a closed
    // store.
    KeyStore store;
    LogCapture log;
    ASSERT_TRUE(store.Open(Dir()));
  }
  std::vector<std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(Dir())) {
    if (entry.path().filename().string().starts_with("store.sqlite3.corrupt-")) {
      contents.push_back(ReadFile(entry.path().string()));
    }
  }
  std::sort(contents.begin(), contents.end());
  // Each round writes a different text, so a name used twice would show as a missing entry.
  EXPECT_EQ(contents, (std::vector<std::string>{"garbage round 0", "garbage round 1", "garbage round 2"}));
}

TEST_F(KeyStoreFileTest, UnusableFolderLeavesTheStoreInMemory) {
  // A regular file stands where a parent folder would be needed, so the folder below it cannot be
  // created, whatever rights the user has.
  WriteFile(Dir() + "/plain-file", "x");
  KeyStore store;
  LogCapture log;
  EXPECT_FALSE(store.Open(Dir() + "/plain-file/sub"));
  ASSERT_EQ(ErrorCount(log), 1);
  EXPECT_NE(log.Entries()[0].text.find("plain-file/sub/store.sqlite3"), std::string::npos);
  EXPECT_FALSE(store.IsOpen());
  store.SetInt("Progress", 6);
  EXPECT_EQ(store.GetInt("Progress"), 6);
  EXPECT_TRUE(store.Flush());
}

}  // namespace
}  // namespace platform
