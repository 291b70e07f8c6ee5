/*
 * Exercises StagedFolder against a real directory tree: files are written to a staging place and
 * show up at the target on Commit, while destruction without Commit removes them. Inner scopes
 * matter throughout, because the destructor has to run before the root's entries are counted.
 * Refused targets, permissions, symbolic links and SIGINT are covered as well.
 */
#include "fracture/StagedFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <optional>

namespace fracture {
namespace {

namespace fs = std::filesystem;

class StagedFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Test name and process id keep concurrent runs apart; a leftover folder with the same name is
    // cleared first.
    root_ = fs::path(::testing::TempDir()) /
            ("staged_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }
  // Counts direct children, hidden ones included, so a staging folder left in the root would show
  // up.
  int EntriesIn(const fs::path& dir) const {
    return static_cast<int>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
  }
  fs::path root_;
};

TEST_F(StagedFolderTest, FilesAppearOnlyOnCommit) {
  const fs::path target = root_ / "out";
  {
    StagedFolder folder(target);
    folder.WriteFile("a.txt", "one");
    // The explicit length is needed because the data starts with a zero byte, where a plain C
    // string would end.
    folder.WriteFile("b.bin", std::string_view("\0\1", 2));
    EXPECT_FALSE(fs::exists(target));
    folder.Commit();
  }
  EXPECT_EQ(EntriesIn(target), 2);
  EXPECT_EQ(fs::file_size(target / "b.bin"), 2u);
  EXPECT_EQ(EntriesIn(root_), 1);  // no staging folder left beside it
}

TEST_F(StagedFolderTest, AnAbandonedRunLeavesNothing) {
  // An empty target that existed beforehand must survive the abandoned run, still empty; one that
  // did not exist must not appear.
  for (const bool targetExists : {false, true}) {
    SCOPED_TRACE(targetExists);
    const fs::path target = root_ / "out";
    fs::remove_all(target);
    if (targetExists) fs::create_directory(target);
    {
      StagedFolder folder(target);
      folder.WriteFile("fragment_000.obj", "v 0 0 0\n");
      // Destroyed before Commit, as when a later fragment fails.
    }
    EXPECT_EQ(fs::exists(target), targetExists);
    if (targetExists) {
      EXPECT_EQ(EntriesIn(target), 0);
    }
    EXPECT_EQ(EntriesIn(root_), targetExists ? 1 : 0);
  }
}

TEST_F(StagedFolderTest, RefusesTargetsThatHoldSomething) {
  const fs::path full = root_ / "full";
  fs::create_directory(full);
  std::ofstream(full / "keep.txt") << "mine";
  EXPECT_THROW(StagedFolder folder(full), WriteError);
  std::ofstream(root_ / "plain") << "file";
  EXPECT_THROW(StagedFolder folder(root_ / "plain"), WriteError);
  EXPECT_THROW(StagedFolder folder(root_ / "missing" / "deeper"), WriteError);

  // Filled by someone else while the files were being written: the commit refuses.
  const fs::path late = root_ / "late";
  // Construction succeeds since the target does not exist yet, so the refusal has to come from a
  // second check in Commit.
  StagedFolder folder(late);
  folder.WriteFile("x", "1");
  fs::create_directory(late);
  std::ofstream(late / "other.txt") << "theirs";
  EXPECT_THROW(folder.Commit(), WriteError);
  EXPECT_EQ(EntriesIn(late), 1);
  EXPECT_TRUE(fs::exists(full / "keep.txt"));
}

TEST_F(StagedFolderTest, OutputFollowsTheUmaskAndLinkedTargetsAreWrittenThrough) {
  // The umask is process-wide, so it is set before staging begins and restored afterwards; 0777
  // without 022 gives the 0755 expected below.
  const mode_t previous = umask(022);
  {
    StagedFolder folder(root_ / "plain");
    folder.WriteFile("a.txt", "one");
    folder.Commit();
  }
  umask(previous);
  EXPECT_EQ(fs::status(root_ / "plain").permissions() & fs::perms::all,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                fs::perms::others_read | fs::perms::others_exec);

  // A link to an empty folder: the files land in that folder and the link stays a link.
  fs::create_directory(root_ / "real");
  fs::create_directory_symlink(root_ / "real", root_ / "link");
  {
    StagedFolder folder(root_ / "link");
    folder.WriteFile("b.txt", "two");
    folder.Commit();
  }
  // Renaming the staging folder over the link itself would replace it, and this check would fail.
  EXPECT_TRUE(fs::is_symlink(root_ / "link"));
  EXPECT_TRUE(fs::exists(root_ / "real" / "b.txt"));
  // A link to nothing is refused.
  fs::create_directory_symlink(root_ / "gone", root_ / "dangling");
  EXPECT_THROW(StagedFolder(root_ / "dangling"), WriteError);
}

TEST_F(StagedFolderTest, InterruptWhileStagingRemovesTheStagingFolder) {
  const fs::path target = root_ / "out";
  try {
    StagedFolder folder(target, StagedFolder::Interrupts::Catch);
    folder.WriteFile("a.txt", "one");
    std::raise(SIGINT);  // only noted while the folder stages
    folder.WriteFile("b.txt", "two");
    FAIL() << "the write after the interrupt went through";
  } catch (const Interrupted& stop) {
    // Unwinding has already destroyed the folder by the time this handler runs, so the checks
    // below see the cleaned-up state.
    EXPECT_EQ(stop.signal, SIGINT);
  }
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(EntriesIn(root_), 0);  // no hidden staging folder left
}

}  // namespace
}  // namespace fracture
