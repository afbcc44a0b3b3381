// DOS names on a POSIX host: separators, drive letters and names that differ in case only.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tarn::platform {
namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  }
  return true;
}

bool exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// The folders read while a RememberedFolders lives, with their entries.
bool remembering = false;
std::map<std::string, std::vector<std::string>> remembered_folders;

std::vector<std::string> read_entries(const std::string& folder) {
  std::vector<std::string> entries;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return entries;
  while (const dirent* entry = readdir(dir)) entries.emplace_back(entry->d_name);
  closedir(dir);
  return entries;
}

// The entries of a folder: read afresh, or only once while a RememberedFolders lives.
std::vector<std::string> entries_of(const std::string& folder) {
  if (!remembering) return read_entries(folder);
  auto found = remembered_folders.find(folder);
  if (found == remembered_folders.end()) {
    found = remembered_folders.emplace(folder, read_entries(folder)).first;
  }
  return found->second;
}

// The entry of `folder` that equals `name` but for ASCII case, the first by byte value.
std::optional<std::string> entry_in_other_case(const std::string& folder, std::string_view name) {
  std::optional<std::string> best;
  for (const std::string& candidate : entries_of(folder)) {
    if (equal_ignoring_ascii_case(candidate, name) && (!best || candidate < *best)) {
      best = candidate;
    }
  }
  return best;
}

// Appends the components of `rest` to `path`, each as it exists on the disk when only its case
// differs. Once a component exists in no case, the remaining ones are kept as written.
std::string resolve_components(std::string path, std::string_view rest) {
  bool resolving = true;
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = rest.find('/', start);
    if (end == std::string_view::npos) end = rest.size();
    const std::string_view component = rest.substr(start, end - start);
    const std::string folder = path;
    if (!path.empty() && path.back() != '/') path += '/';
    if (resolving && !component.empty() && component != "." && component != "..") {
      std::string candidate = path + std::string(component);
      if (!exists(candidate)) {
        if (auto other = entry_in_other_case(folder, component)) {
          candidate = path + *other;
        } else {
          resolving = false;
        }
      }
      path = candidate;
    } else {
      path += component;
    }
    if (end == rest.size()) break;
    start = end + 1;
  }
  return path;
}

}  // namespace

RememberedFolders::RememberedFolders() { remembering = true; }

RememberedFolders::~RememberedFolders() {
  remembering = false;
  remembered_folders.clear();
}

std::optional<std::string> host_path(std::string_view dos_name, NameCharacters) {
  std::string name(dos_name);
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  std::string root;
  std::string_view rest = name;
  if (name.size() >= 2 && name[1] == ':' && is_ascii_letter(name[0])) {
    const std::string variable = std::string("TARN_DRIVE_") + ascii_upper(name[0]);
    const char* folder = std::getenv(variable.c_str());
    if (folder == nullptr) return std::nullopt;
    root = std::string(*folder != '\0' ? folder : "/");
    rest.remove_prefix(2);
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  } else if (!rest.empty() && rest.front() == '/') {
    root = "/";
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  }
  if (rest.empty()) return root.empty() ? std::string(".") : root;
  if (root.empty()) {
    // A relative name: resolve against the current folder, but keep it relative.
    const std::string resolved = resolve_components("./", rest);
    return resolved.substr(2);
  }
  return resolve_components(root, rest);
}

}  // namespace tarn::platform
