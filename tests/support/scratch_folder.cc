// Temporary folders for tests.
#include "support/scratch_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tarn::test {

namespace fs = std::filesystem;

// Gives each test a private folder on disk and the helpers that fill, read and list it. The
// constructor makes the folder and keeps its path in path_, which the member functions prefix to
// the names they get, and the destructor removes the whole tree. The free functions at the end
// take full paths, apart from unprivileged_user, which opens a folder to another user.
ScratchFolder::ScratchFolder() {
  std::string pattern = (fs::temp_directory_path() / "tarn-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // A folder that a test locked is opened here before increment tries to descend into it. Links
    // are passed over because chmod would follow them and change the target, perhaps outside the
    // tree.
    if (!it->is_symlink()) chmod(it->path().c_str(), 0700);
  }
  chmod(path_.c_str(), 0700);
  fs::remove_all(path_, ignored);
}

std::string ScratchFolder::write(const std::string& name, const std::string& bytes) const {
  const fs::path file = fs::path(path_) / name;
  fs::create_directories(file.parent_path());
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!stream) throw std::runtime_error("cannot write " + file.string());
  return file.string();
}

std::string ScratchFolder::make_folder(const std::string& name) const {
  const fs::path folder = fs::path(path_) / name;
  fs::create_directories(folder);
  return folder.string();
}

std::optional<std::string> ScratchFolder::read(const std::string& name) const {
  return read_file((fs::path(path_) / name).string());
}

std::vector<std::string> ScratchFolder::list(const std::string& name) const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(path_) / name)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no set order, so the sort makes results comparable.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<unsigned> unprivileged_user(const ScratchFolder& folder, unsigned mode) {
  if (geteuid() != 0) return std::nullopt;
  // mkdtemp makes the folder with mode 0700, which would shut the other user out.
  chmod(folder.path().c_str(), mode);
  return 65534u;
}

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(stream), {});
}

std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code missing;
  // With the error code, a folder that cannot be opened gives an empty loop instead of an
  // exception, unlike list.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, missing)) {
    if (entry.is_regular_file()) files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::uint8_t> as_bytes(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace tarn::test
