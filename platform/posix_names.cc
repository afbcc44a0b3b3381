// DOS names on a POSIX host: separators, drive letters and names that differ in case only, and
// what the names stand for, remembered while the folders are.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/code_page.h"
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

// What a RememberedFolders holds: the entries of each folder searched, what each name that was
// looked up stands for, and the host path of each DOS name. A run that spells names in ever new
// ways (a fuzzer) would make them grow without end, so past `remembered_limit` of either they are
// forgotten and read afresh.
constexpr std::size_t remembered_limit = 4096;

struct FolderEntries {
  std::vector<std::string> names;  // sorted by byte value
  bool readable = false;           // false when the folder cannot be listed
};

bool remembering = false;
std::map<std::string, FolderEntries> remembered_folders;
std::map<std::string, std::optional<struct stat>> remembered_names;
std::map<std::string, std::optional<std::string>, std::less<>> remembered_paths;  // by DOS name

FolderEntries read_entries(const std::string& folder) {
  FolderEntries entries;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return entries;
  entries.readable = true;
  while (const dirent* entry = readdir(dir)) entries.names.emplace_back(entry->d_name);
  closedir(dir);
  std::sort(entries.names.begin(), entries.names.end());
  return entries;
}

// The entries of a folder: read afresh into `fresh`, or only once while a RememberedFolders lives.
const FolderEntries& entries_of(const std::string& folder, FolderEntries& fresh) {
  if (!remembering) return fresh = read_entries(folder);
  auto found = remembered_folders.find(folder);
  if (found == remembered_folders.end()) {
    if (remembered_folders.size() >= remembered_limit) remembered_folders.clear();
    found = remembered_folders.emplace(folder, read_entries(folder)).first;
  }
  return found->second;
}

// Whether `name` exists in `folder`, as written (`path` is the two joined). While the folders are
// remembered, a folder that can be listed answers from its entries, without asking the system.
bool exists(const std::string& folder, std::string_view name, const std::string& path) {
  if (remembering) {
    FolderEntries fresh;
    const FolderEntries& entries = entries_of(folder, fresh);
    if (entries.readable) {
      return std::binary_search(entries.names.begin(), entries.names.end(), name);
    }
  }
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// What a host path stands for, links followed; nothing when there is nothing.
std::optional<struct stat> stat_of(const std::string& path) {
  if (remembering) {
    if (const auto found = remembered_names.find(path); found != remembered_names.end()) {
      return found->second;
    }
  }
  struct stat info;
  std::optional<struct stat> result;
  if (stat(path.c_str(), &info) == 0) result = info;
  if (remembering) {
    if (remembered_names.size() >= remembered_limit) remembered_names.clear();
    remembered_names.emplace(path, result);
  }
  return result;
}

// The entry of `folder` that equals `name` but for ASCII case, the first by byte value.
std::optional<std::string> entry_in_other_case(const std::string& folder, std::string_view name) {
  std::optional<std::string> best;
  FolderEntries fresh;
  for (const std::string& candidate : entries_of(folder, fresh).names) {
    if (equal_ignoring_ascii_case(candidate, name) && (!best || candidate < *best)) {
      best = candidate;
    }
  }
  return best;
}

bool has_high_bytes(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// The entry of `folder` that a component stands for when it does not exist as written: the one
// that differs in ASCII case only; and for a DOS name's bytes 128 to 255, the one spelt with
// their code page 437 characters in UTF-8, as written or in another case (a board copied to a
// host whose names are UTF-8).
std::optional<std::string> entry_in_folder(const std::string& folder, std::string_view component) {
  if (auto other = entry_in_other_case(folder, component)) return other;
  if (!has_high_bytes(component)) return std::nullopt;
  const std::string spelt = dos_text_in_utf8(component);
  const std::string path = (folder.empty() || folder.back() == '/' ? folder : folder + "/") + spelt;
  if (exists(folder, spelt, path)) return spelt;
  return entry_in_other_case(folder, spelt);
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
      if (!exists(folder, component, candidate)) {
        if (auto other = entry_in_folder(folder, component)) {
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

std::optional<std::string> find_host_path(std::string_view dos_name) {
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

}  // namespace

RememberedFolders::RememberedFolders() { remembering = true; }

RememberedFolders::~RememberedFolders() {
  remembering = false;
  remembered_folders.clear();
  remembered_names.clear();
  remembered_paths.clear();
}

std::optional<std::string> host_path(std::string_view dos_name, NameCharacters) {
  if (!remembering) return find_host_path(dos_name);
  if (const auto found = remembered_paths.find(dos_name); found != remembered_paths.end()) {
    return found->second;
  }
  if (remembered_paths.size() >= remembered_limit) remembered_paths.clear();
  return remembered_paths.emplace(dos_name, find_host_path(dos_name)).first->second;
}

std::optional<std::uint64_t> ordinary_file_size(std::string_view dos_name, NameCharacters) {
  const auto path = host_path(dos_name);
  if (!path) return std::nullopt;
  const auto info = stat_of(*path);
  if (!info || !S_ISREG(info->st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(info->st_size);
}

// The environment, the separator of its folder lists, and the command line, in the host's own
// characters, as the Windows side has them beside its names too.
std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

char path_list_separator() { return ':'; }

Arguments program_arguments(int argc, char** argv) {
  Arguments arguments;
  arguments.texts.assign(argv, argv + argc);
  for (std::string& text : arguments.texts) arguments.pointers.push_back(text.data());
  arguments.pointers.push_back(nullptr);
  return arguments;
}

}  // namespace tarn::platform
