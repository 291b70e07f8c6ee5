#pragma once
// A fresh folder of one test's own under the system's temporary folder ($TMPDIR, else /tmp). Its
// name is made unique by mkdtemp, so test runs side by side on one machine never share a file, and
// it is removed with everything in it when the TempFolder goes.
//
//   TempFolder folder("audio");
//   const std::string path = folder.File("out.raw");

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace platform::testing {

class TempFolder {
 public:
  /// Makes "<tmp>/<prefix>-XXXXXX"; a failure fails the current test.
  explicit TempFolder(std::string_view prefix = "tb-test") {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
      ADD_FAILURE() << "cannot make a temporary folder like " << pattern;
      return;
    }
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  /// The path of `name` inside the folder (nothing is created).
  std::string File(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace platform::testing
