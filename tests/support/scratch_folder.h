// A fresh temporary folder for one test, removed with everything in it when the test ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarn::test {

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  /// The folder's absolute path.
  const std::string& path() const { return path_; }

  /// The absolute path of a name inside the folder.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  /// Writes a file (folders on the way are made); returns its absolute path.
  std::string write(const std::string& name, const std::string& bytes) const;

  /// Makes a folder (and those on the way); returns its absolute path.
  std::string make_folder(const std::string& name) const;

  /// The bytes of a file, or nothing when it does not exist.
  std::optional<std::string> read(const std::string& name) const;

  /// The names in the folder, sorted.
  std::vector<std::string> list(const std::string& name = ".") const;

 private:
  std::string path_;
};

/// When the tests run as root, an unprivileged user (nobody) to run a program as, for what only
/// holds for a user other than root; the folder is opened to that user with `mode`. Otherwise
/// nothing: the tests already run as such a user.
std::optional<unsigned> unprivileged_user(const ScratchFolder& folder, unsigned mode = 0755);

/// The bytes of a file, or nothing when it cannot be opened: every test reads files with this.
std::optional<std::string> read_file(const std::string& path);

/// The files of a folder (not those of its sub-folders), sorted by name, or none when there is no
/// such folder.
std::vector<std::string> files_in(const std::string& folder);

/// The bytes of a string as unsigned bytes.
std::vector<std::uint8_t> as_bytes(const std::string& text);

}  // namespace tarn::test
