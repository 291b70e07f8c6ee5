// The test helper that gives each test a fresh folder of its own.
#include "platform/core/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(TempFolder, EachIsFreshAndUniqueAndGoesWithEverythingInIt) {
  // Declared outside the block so the path is still known once both folders have been destroyed.
  fs::path first;
  {
    const testing::TempFolder a("tb-same-prefix");
    const testing::TempFolder b("tb-same-prefix");
    first = a.path();
    ASSERT_TRUE(fs::is_directory(a.path()));
    ASSERT_TRUE(fs::is_directory(b.path()));
    EXPECT_NE(a.path(), b.path()) << "one prefix, two folders";
    EXPECT_TRUE(fs::is_empty(a.path()));
    EXPECT_TRUE(fs::equivalent(a.path().parent_path(), fs::temp_directory_path()));
    fs::create_directories(a.path() / "nested" / "deeper");
    // The stream is a temporary, closed at the end of the statement, so no open file stands in the
    // way of the folder's removal.
    std::ofstream(a.File("nested/deeper/file.txt")) << "x";
    std::ofstream(a.File("top.raw")) << "y";
  }
  // Removal has to be recursive: the folder held a file at the top and another two levels down.
  EXPECT_FALSE(fs::exists(first));
}

}  // namespace
}  // namespace platform
