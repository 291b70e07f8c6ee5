/*
 * Gives output an all-or-nothing appearance: files go into a temporary folder beside the target,
 * and a rename puts that folder in the target's place. The order is construct, write the files,
 * then commit; destruction without a successful commit removes the temporary folder and what it
 * holds.
 */
#include "app/fracture-tool/StagedFolder.h"

#include <cstdlib>
#include <fstream>
#include <vector>

namespace fracture::tool {

namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

fs::path ParentOf(const fs::path& target) {
  const fs::path parent = fs::absolute(target).lexically_normal().parent_path();
  return parent.empty() ? fs::current_path() : parent;
}

}  // namespace

void StagedFolder::CheckTarget(const fs::path& target) {
  std::error_code error;
  const fs::file_status status = fs::status(target, error);
  if (!fs::exists(status)) return;
  if (!fs::is_directory(status)) throw WriteError(Quoted(target) + " exists and is not a folder");
  // is_empty returns false on an error, so a folder that cannot be listed is refused as well.
  if (!fs::is_empty(target, error) || error) {
    throw WriteError("output folder " + Quoted(target) + " is not empty");
  }
}

StagedFolder::StagedFolder(fs::path target) : target_(std::move(target)) {
  CheckTarget(target_);
  std::string name = target_.filename().string();
  if (name.empty() || name == "." || name == "..") name = "out";
  // Staging beside the target keeps both normally on one filesystem, which rename needs. A target
  // named chair gives .chair.partial- plus six characters that mkdtemp fills in.
  std::string pattern = (ParentOf(target_) / ("." + name + ".partial-XXXXXX")).string();
  // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated buffer.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) {
    throw WriteError("cannot make a staging folder beside " + Quoted(target_) +
                     " (is its parent folder missing or read-only?)");
  }
  staging_ = buffer.data();
}

StagedFolder::~StagedFolder() {
  if (committed_) return;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(staging_, ignored);
}

void StagedFolder::WriteFile(const std::string& name, std::string_view bytes) {
  const fs::path path = staging_ / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing before the check flushes buffered bytes, so a full disk shows up here; a failed open
  // leaves the stream failed too.
  out.close();
  if (!out) throw WriteError("cannot write " + Quoted(target_ / name));
}

void StagedFolder::Commit() {
  CheckTarget(target_);  // someone may have filled it while we worked
  std::error_code error;
  if (fs::exists(target_, error)) fs::remove(target_, error);  // empty: checked above
  if (error) throw WriteError("cannot replace the empty folder " + Quoted(target_) + ": " + error.message());
  fs::rename(staging_, target_, error);
  if (error) throw WriteError("cannot move the output into " + Quoted(target_) + ": " + error.message());
  // Set only after the rename succeeded, so that a failed commit still has its staging folder
  // removed by the destructor.
  committed_ = true;
}

}  // namespace fracture::tool
