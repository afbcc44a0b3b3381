// The leftovers of runs killed outright on a POSIX host, and their removal: only what is surely
// nobody's work any more is removed, since a folder may be shared with other users and hosts.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/posix_host.h"
#include "platform/temporary_names.h"

namespace tarn::platform::posix {

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string leaf_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// One that may not be asked about (EPERM) runs; a number that no process can have runs nowhere; 0
// would ask about our own process group.
bool process_runs(std::uint32_t process_id) {
  if (process_id == 0) return true;
  if (process_id > static_cast<std::uint32_t>(std::numeric_limits<pid_t>::max())) return false;
  return kill(static_cast<pid_t>(process_id), 0) == 0 || errno != ESRCH;
}

namespace {

// What the entry must be before anything else is asked: an ordinary file, not a link, of the user
// running, unchanged for longer than LEFTOVER_AGE_SECONDS. A modification time in the future (a
// clock of another host) is never old.
bool looks_left_behind(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
         std::time(nullptr) - info.st_mtime > LEFTOVER_AGE_SECONDS;
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens the entry itself, never what a link points to, for the lock: for reading, or for writing
// when only that is allowed.
int open_entry(int folder, const char* name) {
  for (const int access : {O_RDONLY, O_WRONLY}) {
    const int handle =
        openat(folder, name, access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle >= 0 || errno != EACCES) return handle;
  }
  return -1;
}

}  // namespace

bool remove_stale_leftover_in(int folder, const char* name, std::uint32_t process_id) {
  struct stat named;
  if (fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !looks_left_behind(named) ||
      process_runs(process_id)) {
    return false;
  }
  const int handle = open_entry(folder, name);
  if (handle < 0) return false;
  bool removed = false;
  struct stat opened;
  if (fstat(handle, &opened) == 0 && same_file(opened, named) && looks_left_behind(opened) &&
      flock(handle, LOCK_EX | LOCK_NB) == 0) {
    // Removed with the lock held, and only while the name still stands for the file judged.
    struct stat again;
    removed = fstatat(folder, name, &again, AT_SYMLINK_NOFOLLOW) == 0 && same_file(again, opened) &&
              unlinkat(folder, name, 0) == 0;
  }
  close(handle);
  return removed;
}

int remove_stale_temporaries_in(int folder, const std::string& leaf) {
  const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return 0;
  DIR* const entries = fdopendir(listing);
  if (entries == nullptr) {
    close(listing);
    return 0;
  }
  std::vector<std::pair<std::string, std::uint32_t>> found;
  while (const dirent* entry = readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (const auto process = temporary_name_process<char>(leaf, name)) {
      found.emplace_back(name, *process);
    }
  }
  closedir(entries);
  int removed = 0;
  for (const auto& [name, process] : found) {
    if (remove_stale_leftover_in(folder, name.c_str(), process)) ++removed;
  }
  return removed;
}

}  // namespace tarn::platform::posix
