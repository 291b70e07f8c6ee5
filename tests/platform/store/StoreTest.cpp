/*
 * Checks the static front of the key-value store and the choice of the data folder. The store's
 * values are shared by the whole program, so its fixture resets them before and after each test.
 * The folder tests change environment variables through a guard object that restores them, then
 * compare the chosen path or the text of the error.
 */
#include "platform/store/Store.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/StaticsRegistry.h"
#include "platform/store/DataDirectory.h"
#include "tests/platform/store/StoreTestSupport.h"

namespace platform {
namespace {

class StoreFacadeTest : public testing::TempDataDir {
 protected:
  void SetUp() override {
    TempDataDir::SetUp();
    Store::ResetStatics();
  }
  void TearDown() override {
    // Runs while the temporary folder still exists: the folder is a member of the base fixture and
    // is removed only with it.
    Store::ResetStatics();
    TempDataDir::TearDown();
  }
};

TEST_F(StoreFacadeTest, WorksInMemoryWithoutAFileAndResetsToProgramStart) {
  EXPECT_FALSE(Store::IsOpen());
  Store::SetInt("SubStage", 4);
  Store::SetFloat("Coins", 3.5f);
  EXPECT_EQ(Store::GetInt("SubStage"), 4);
  EXPECT_EQ(Store::GetFloat("Coins"), 3.5f);
  EXPECT_EQ(Store::GetFloat("Cash"), 0.0f) << "Cash and Coins are independent";
  EXPECT_TRUE(Store::Flush());
  Store::ResetStatics();
  EXPECT_FALSE(Store::HasKey("SubStage"));
  EXPECT_EQ(Store::GetFloat("Coins"), 0.0f);
}

TEST_F(StoreFacadeTest, OpenFlushAndCloseGoThroughToTheFile) {
  ASSERT_TRUE(Store::Open(Dir()));
  EXPECT_EQ(Store::FilePath(), StorePath());
  Store::SetInt("Progress", 9);
  EXPECT_TRUE(Store::Flush());
  EXPECT_EQ(OnDisk(StorePath(), "Progress"), "9");
  Store::SetFloat("Cash", 2.0f);
  // Cash has not been flushed, so the value found on disk below must have been written by Close.
  Store::Close();
  EXPECT_FALSE(Store::IsOpen());
  EXPECT_EQ(OnDisk(StorePath(), "Cash"), "2.0");

  // Forgets the values held in memory, so the reads after the next Open must be answered from the
  // file.
  Store::ResetStatics();
  ASSERT_TRUE(Store::Open(Dir()));
  EXPECT_EQ(Store::GetInt("Progress"), 9);
  EXPECT_EQ(Store::GetFloat("Cash"), 2.0f);
}

TEST_F(StoreFacadeTest, TheEngineWideResetClearsTheStore) {
  // ResetAllStatics does not name the store; it can reach it only through this registration.
  EXPECT_TRUE(IsStaticsRegistered("Store"));
  Store::SetInt("Progress", 3);
  ResetAllStatics();
  EXPECT_FALSE(Store::HasKey("Progress"));
}

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // The old value is copied before the change, since setenv may invalidate the pointer from
  // getenv. A value of nullopt removes the variable, while an empty string leaves it set but
  // empty; the cases below use both.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, at a moment that nobody expects.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Holds the pointer and not a copy, so the name must outlive the object. The callers here pass
  // string literals.
  const char* name_;
  std::optional<std::string> old_;
};

using DataDirectoryTest = testing::TempDataDir;

TEST_F(DataDirectoryTest, ChoosesOverrideThenXdgThenHomeAndCreatesTheFolder) {
  struct Case {
    const char* name;
    std::string overrideDir;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string expected;
  };
  const std::string root = Dir();
  // The override is used exactly as given, while the other two sources get subfolders added. A
  // relative or empty XDG value counts as not set, so those rows end in the same folder as the
  // plain home row.
  const Case cases[] = {
      {"override wins", root + "/given/deep", root + "/xdg", root + "/home", root + "/given/deep"},
      {"xdg", "", root + "/xdg", root + "/home", root + "/xdg/townbuster"},
      {"relative xdg is ignored", "", "relative/xdg", root + "/home", root + "/home/.local/share/townbuster"},
      {"empty xdg is ignored", "", "", root + "/home", root + "/home/.local/share/townbuster"},
      {"home", "", std::nullopt, root + "/home", root + "/home/.local/share/townbuster"},
  };
  for (const Case& c : cases) {
    // Created inside the loop, so each case starts from the real environment again.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    const DataDirectoryResult result = ResolveDataDirectory(c.overrideDir);
    EXPECT_TRUE(result.Ok()) << c.name << ": " << result.error;
    EXPECT_EQ(result.path, c.expected) << c.name;
    EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << c.name;
  }
}

TEST_F(DataDirectoryTest, ReportsWhatCannotBeUsed) {
  WriteFile(Dir() + "/taken", "a file, not a folder");
  {
    const DataDirectoryResult result = ResolveDataDirectory(Dir() + "/taken");
    EXPECT_FALSE(result.Ok());
    EXPECT_NE(result.error.find(Dir() + "/taken"), std::string::npos) << result.error;
  }
  {
    // Here the file stands in the place of a parent folder, where the case before had it at the
    // very path asked for.
    const DataDirectoryResult result = ResolveDataDirectory(Dir() + "/taken/below");
    EXPECT_FALSE(result.Ok());
    EXPECT_NE(result.error.find(Dir() + "/taken/below"), std::string::npos) << result.error;
  }
  {
    ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    ScopedEnv home("HOME", std::nullopt);
    // No override and neither variable leaves nothing to choose from, so the error has to name the
    // option that lets the user give a folder.
    const DataDirectoryResult result = ResolveDataDirectory("");
    EXPECT_FALSE(result.Ok());
    EXPECT_NE(result.error.find("--data-dir"), std::string::npos) << result.error;
  }
}

}  // namespace
}  // namespace platform
