/*
 * Stages output in a folder made by mkdtemp and publishes it with a rename. The constructor checks
 * and resolves the target, WriteFile fills the staging folder, Commit swaps it in, and the
 * destructor deletes whatever was not committed. With catching on, the handler only records the
 * signal in gSignal, which WriteFile and Commit poll before they act.
 */
#include "fracture/StagedFolder.h"

#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace fracture {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// One flag for the whole process, cleared by each catching constructor, so catching instances must
// not overlap.
volatile std::sig_atomic_t gSignal = 0;

extern "C" void NoteSignal(int signalNumber) { gSignal = signalNumber; }

void ThrowIfInterrupted(bool catching) {
  if (catching && gSignal != 0) throw Interrupted(gSignal);
}

// A link to a folder is written through: the folder it names is the target.
fs::path Resolved(const fs::path& target) {
  std::error_code error;
  if (!fs::is_symlink(fs::symlink_status(target, error))) return target;
  const fs::path resolved = fs::canonical(target, error);
  if (error) throw WriteError(Quoted(target) + " is a link to nothing");
  return resolved;
}

fs::path ParentOf(const fs::path& target) {
  // Made absolute first, because a bare relative name such as out has an empty parent_path.
  const fs::path parent = fs::absolute(target).lexically_normal().parent_path();
  return parent.empty() ? fs::current_path() : parent;
}

}  // namespace

void StagedFolder::CheckTarget(const fs::path& target) {
  std::error_code error;
  const fs::file_status status = fs::status(target, error);
  if (!fs::exists(status)) return;
  if (!fs::is_directory(status)) throw WriteError(Quoted(target) + " exists and is not a folder");
  // A folder that cannot be read is refused like a full one.
  if (!fs::is_empty(target, error) || error) {
    throw WriteError("output folder " + Quoted(target) + " is not empty");
  }
}

StagedFolder::StagedFolder(fs::path target, Interrupts interrupts) : target_(std::move(target)) {
  CheckTarget(target_);
  target_ = Resolved(target_);
  std::string name = target_.filename().string();
  if (name.empty() || name == "." || name == "..") name = "out";
  // A sibling of the target, so that Commit's rename need not cross file systems; mkdtemp
  // overwrites the X's in the buffer.
  std::string pattern = (ParentOf(target_) / ("." + name + ".partial-XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    throw WriteError("cannot make a staging folder beside " + Quoted(target_) +
                     " (is its parent folder missing or read-only?)");
  }
  staging_ = buffer.data();
  // mkdtemp makes the folder private (0700); the output is an ordinary folder.
  const mode_t mask = umask(0);
  // umask returns the mask only by replacing it, so the old one goes straight back.
  umask(mask);
  // A mask of 022 gives 0755.
  chmod(staging_.c_str(), 0777 & ~mask);
  if (interrupts == Interrupts::Leave) return;
  catching_ = true;
  gSignal = 0;
  previousInt_ = std::signal(SIGINT, NoteSignal);
  previousTerm_ = std::signal(SIGTERM, NoteSignal);
}

StagedFolder::~StagedFolder() {
  if (catching_) {
    // SIG_ERR marks a failed installation and is no handler to reinstate.
    std::signal(SIGINT, previousInt_ == SIG_ERR ? SIG_DFL : previousInt_);
    std::signal(SIGTERM, previousTerm_ == SIG_ERR ? SIG_DFL : previousTerm_);
  }
  if (committed_) return;
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(staging_, ignored);
}

void StagedFolder::WriteFile(const std::string& name, std::string_view bytes) {
  ThrowIfInterrupted(catching_);
  const fs::path path = staging_ / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late failure such as a full disk shows in the test below.
  out.close();
  if (!out) throw WriteError("cannot write " + Quoted(target_ / name));
}

void StagedFolder::Commit() {
  ThrowIfInterrupted(catching_);
  CheckTarget(target_);  // someone may have filled it while we worked
  std::error_code error;
  // remove deletes a folder only when empty, so files added since the check make it fail instead
  // of being lost.
  if (fs::exists(target_, error)) fs::remove(target_, error);  // empty: checked above
  if (error) throw WriteError("cannot replace the empty folder " + Quoted(target_) + ": " + error.message());
  fs::rename(staging_, target_, error);
  if (error) throw WriteError("cannot move the output into " + Quoted(target_) + ": " + error.message());
  committed_ = true;
}

}  // namespace fracture
