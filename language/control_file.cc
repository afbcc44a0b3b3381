// The search for the control file.
#include "language/control_file.h"

#include <utility>

#include "common/file_names.h"

namespace tarn {

// Forms the control file's name and opens it, first as given and then through the folders of CTL
// and PATH. The first attempt that succeeds ends the search and fills in both the open file and
// the name that worked.
std::string control_file_name(const std::string& base) { return with_extension(base, "Ctl"); }

namespace {

// A drive alone is enough, so "C:x.ctl" is not searched for, while "sub\x.ctl" is.
bool is_anchored(const std::string& name) {
  return (!name.empty() && (name[0] == '\\' || name[0] == '/')) ||
         (name.size() >= 2 && name[1] == ':');
}

// Tries the name in each folder of a list, left to right, up to its first empty element.
bool open_in_folders(const std::string& list, char separator, const std::string& name,
                     FoundControlFile& found) {
  std::size_t start = 0;
  // For "A;B" start runs 0, 2, 4 and the loop ends, as 4 is past the size of 3.
  while (start <= list.size()) {
    std::size_t end = list.find(separator, start);
    if (end == std::string::npos) end = list.size();
    std::string folder = list.substr(start, end - start);
    if (folder.empty()) break;
    const char last = folder.back();
    // After "C:" no separator is added, which would turn the drive's current folder into its root.
    if (last != '\\' && last != '/' && last != ':') folder += '\\';
    std::string tried = folder + name;
    if (platform::open_for_reading(tried, found.file) == 0) {
      found.name = std::move(tried);
      return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace

int open_control_file(const std::string& name, FoundControlFile& found) {
  // Kept because the errors of the folder attempts are dropped.
  const int first_error = platform::open_for_reading(name, found.file);
  if (first_error == 0) {
    found.name = name;
    return 0;
  }
  if (!is_anchored(name)) {
    const std::pair<const char*, char> lists[] = {{"CTL", ';'},
                                                  {"PATH", platform::path_list_separator()}};
    for (const auto& [variable, separator] : lists) {
      if (const auto value = platform::environment(variable)) {
        if (open_in_folders(*value, separator, name, found)) return 0;
      }
    }
  }
  return first_error;
}

}  // namespace tarn
