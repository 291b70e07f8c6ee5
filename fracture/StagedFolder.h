#pragma once
// Writes a set of files into a folder all at once or not at all: the files go into a hidden
// staging folder beside the target, which takes the target's place only when every file has been
// written. If anything fails, or Commit() is never reached, the staging folder is removed and the
// target is left as it was. A program that owns its signals (a command-line tool) may ask for
// interrupts to be caught: while the staging folder exists, SIGINT and SIGTERM then only mark the
// run as interrupted, the next write throws Interrupted, and the folder is removed on the way out.
// The folder gets the permissions the umask gives a new folder; a target that is a symbolic link to
// an empty folder is written through the link (the link stays).

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fracture {

/// A file or folder that could not be written; the message names it.
class WriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The run was interrupted (SIGINT or SIGTERM) while files were being staged; the staging folder
/// is removed as the exception unwinds. `signal` is the signal that arrived.
class Interrupted : public WriteError {
 public:
  explicit Interrupted(int signalNumber)
      : WriteError("interrupted; nothing was written"), signal(signalNumber) {}
  int signal;
};

class StagedFolder {
 public:
  /// Whether SIGINT and SIGTERM are caught while staging (see above) or left to their handlers.
  enum class Interrupts { Leave, Catch };

  /// Throws WriteError when the target exists and is not an empty folder, or the staging folder
  /// cannot be made.
  explicit StagedFolder(std::filesystem::path target, Interrupts interrupts = Interrupts::Leave);
  ~StagedFolder();
  StagedFolder(const StagedFolder&) = delete;
  StagedFolder& operator=(const StagedFolder&) = delete;

  /// Checks that `target` may receive the output: absent, or an empty folder (or a link to one).
  static void CheckTarget(const std::filesystem::path& target);

  void WriteFile(const std::string& name, std::string_view bytes);
  /// Moves the staged files into place; throws WriteError when that fails.
  void Commit();

 private:
  std::filesystem::path target_;
  std::filesystem::path staging_;
  bool committed_ = false;
  bool catching_ = false;
  void (*previousInt_)(int) = nullptr;
  void (*previousTerm_)(int) = nullptr;
};

}  // namespace fracture
