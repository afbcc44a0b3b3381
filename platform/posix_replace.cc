// Replacing a file atomically on a POSIX host: a temporary file beside it (unnamed where the file
// system allows it), one write, fsync, rename, fsync of the folder. An interrupt while the
// temporary file has a name removes it before the program ends; what a run killed outright left
// is removed by a later one.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix_host.h"
#include "platform/temporary_names.h"

namespace tarn::platform {
namespace posix {
namespace {

constexpr int link_limit = 40;

// The kernel's protected_symlinks rule, applied whatever the kernel's setting: in a sticky
// world-writable folder such as /tmp, anyone may plant a link, so one is followed only when it
// belongs to the user running or to the folder's owner. Returns 0 or the error.
int check_link_owner(const struct stat& link, const std::string& folder) {
  struct stat info;
  if (stat(folder.c_str(), &info) != 0) return errno;
  const bool shared = (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
  if (!shared || link.st_uid == geteuid() || link.st_uid == info.st_uid) return 0;
  return EACCES;
}

}  // namespace

int follow_links(std::string& path) {
  for (int depth = 0; depth < link_limit; ++depth) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(info.st_mode)) return 0;
    if (const int error = check_link_owner(info, folder_of(path))) return error;
    char target[4096];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) == sizeof target) return ENAMETOOLONG;
    target[length] = '\0';
    // A bare name's link leads to a name in the same folder, which stays bare.
    const bool bare = path.find('/') == std::string::npos;
    path = target[0] == '/' || bare ? std::string(target) : folder_of(path) + "/" + target;
  }
  return ELOOP;
}

}  // namespace posix

namespace {

constexpr int interrupt_signals[] = {SIGINT, SIGTERM, SIGHUP};

// What the interrupt handler removes: the temporary file's name in the folder open as
// `temporary_folder`, while `temporary_exists` is set.
char temporary_name[4096];
int temporary_folder = -1;
volatile std::sig_atomic_t temporary_exists = 0;
// The handlers that were there before the guard's, each of which gets the signal next.
struct sigaction earlier_actions[std::size(interrupt_signals)];

// Hands the signal on to the handler that was there before (the one of a held lock file, which
// removes it in turn), or to the default, which ends the program.
void pass_on(int signal_number) {
  for (std::size_t i = 0; i < std::size(interrupt_signals); ++i) {
    if (interrupt_signals[i] != signal_number) continue;
    const auto handler = earlier_actions[i].sa_handler;
    if ((earlier_actions[i].sa_flags & SA_SIGINFO) == 0 && handler != SIG_DFL &&
        handler != SIG_IGN) {
      sigaction(signal_number, &earlier_actions[i], nullptr);
      std::raise(signal_number);
      return;
    }
  }
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

extern "C" void remove_temporary_and_stop(int signal_number) {
  if (temporary_exists) unlinkat(temporary_folder, temporary_name, 0);
  pass_on(signal_number);
}

// Installs the interrupt handlers for as long as it lives, and restores the earlier ones.
class InterruptGuard {
 public:
  InterruptGuard() {
    struct sigaction action {};
    action.sa_handler = remove_temporary_and_stop;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(interrupt_signals); ++i) {
      sigaction(interrupt_signals[i], &action, &earlier_actions[i]);
    }
  }
  ~InterruptGuard() {
    for (std::size_t i = 0; i < std::size(interrupt_signals); ++i) {
      sigaction(interrupt_signals[i], &earlier_actions[i], nullptr);
    }
  }
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;
};

// The folder in which the file is replaced, open for as long as it lives: every step names the
// file relative to it, so that all of them act in the same folder whatever is renamed meanwhile.
class Folder {
 public:
  explicit Folder(const std::string& path) {
    handle_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#ifdef O_PATH
    // A folder that may be written but not listed can still be written in; only its flush to the
    // disk is then out of reach.
    if (handle_ < 0 && errno == EACCES) {
      handle_ = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
      readable_ = false;
    }
#endif
    error_ = handle_ < 0 ? errno : 0;
  }
  ~Folder() {
    if (handle_ >= 0) close(handle_);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  int handle() const { return handle_; }
  int error() const { return error_; }

  /// Flushes the folder's entries to the disk. Returns 0 or the error; a file system that cannot
  /// flush a folder, or a folder that cannot be read, has nothing to report.
  int flush() const {
    if (!readable_ || fsync(handle_) == 0) return 0;
    return errno == EINVAL || errno == ENOTSUP ? 0 : errno;
  }

 private:
  int handle_ = -1;
  int error_ = 0;
  bool readable_ = true;
};

// What stands at the name that is replaced. Returns 0 or the error; `old` is set when an ordinary
// file is there. A folder is left to the rename to report.
int examine_target(const Folder& folder, const std::string& leaf, std::optional<struct stat>& old) {
  struct stat info;
  if (fstatat(folder.handle(), leaf.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? 0 : errno;
  }
  if (S_ISDIR(info.st_mode)) return 0;
  // A device, FIFO or socket is never replaced; nor is a link, which can only have appeared here
  // since the links were followed.
  if (!S_ISREG(info.st_mode)) return NOT_AN_ORDINARY_FILE;
  if (faccessat(folder.handle(), leaf.c_str(), W_OK, 0) != 0) return errno;
  old = info;
  return 0;
}

// Gives the new file the owner, group and permissions of the one it replaces, as far as the
// process may: a user who may not give a file away keeps at least its group when it is one of
// theirs, and the file becomes theirs, as with editors. A parameter file is no program and no
// folder: the setuid, setgid and sticky bits are never passed on.
void keep_owner_and_mode(int handle, const std::optional<struct stat>& old) {
  if (!old) return;
  if (fchown(handle, old->st_uid, old->st_gid) != 0) {
    (void)!fchown(handle, static_cast<uid_t>(-1), old->st_gid);
  }
  fchmod(handle, old->st_mode & 0777);
}

// What the extended attributes of the old file became on the new one.
struct CarriedAttributes {
  int access_list_error = 0;  // the access ACL or a user.* attribute that could not be carried
  std::vector<std::string> not_kept;  // the security.* attributes that could not
  bool had_access_list = false;       // whether the old file had an access ACL
};

// The names of a file's extended attributes; none where the file system has none.
std::vector<std::string> attribute_names(const std::string& path, int& error) {
  std::vector<char> list;
  for (;;) {
    const ssize_t size = llistxattr(path.c_str(), nullptr, 0);
    if (size < 0) {
      error = errno == ENOTSUP || errno == ENOENT ? 0 : errno;
      return {};
    }
    list.resize(static_cast<std::size_t>(size));
    const ssize_t got = llistxattr(path.c_str(), list.data(), list.size());
    if (got >= 0) {
      list.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) {
      error = errno;
      return {};
    }
  }
  std::vector<std::string> names;
  for (std::size_t at = 0; at < list.size();) {
    names.emplace_back(list.data() + at);
    at += names.back().size() + 1;
  }
  return names;
}

// The value of one attribute, read by `get` (of the old file's path or the new file's handle).
template <typename Get>
std::optional<std::string> attribute_value(Get get) {
  for (;;) {
    const ssize_t size = get(nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string value(static_cast<std::size_t>(size), '\0');
    const ssize_t got = get(value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return value;
    }
    if (errno != ERANGE) return std::nullopt;
  }
}

// Gives the new file the old one's access ACL, as the opaque attribute that the system keeps it
// in, and its user.* attributes: both say who may use the file, so a replace that cannot carry
// them fails. The security.* attributes (a label that the system may have given the new file
// already) are carried where they differ and the process may set them. Setting the ACL sets the
// group bits of the mode to its mask, which is what they were.
CarriedAttributes carry_attributes(int handle, const std::string& old_path) {
  CarriedAttributes carried;
  int error = 0;
  for (const std::string& name : attribute_names(old_path, error)) {
    const bool access = name == "system.posix_acl_access" || name.starts_with("user.");
    if (name == "system.posix_acl_access") carried.had_access_list = true;
    const bool security = name.starts_with("security.");
    if (!access && !security) continue;
    const auto value = attribute_value([&](char* buffer, std::size_t size) {
      return lgetxattr(old_path.c_str(), name.c_str(), buffer, size);
    });
    if (!value) {
      if (errno == ENODATA) continue;  // removed meanwhile
      if (security) {
        carried.not_kept.push_back(name);
        continue;
      }
      carried.access_list_error = errno;
      return carried;
    }
    if (security) {
      const auto present = attribute_value([&](char* buffer, std::size_t size) {
        return fgetxattr(handle, name.c_str(), buffer, size);
      });
      if (present == value) continue;
    }
    if (fsetxattr(handle, name.c_str(), value->data(), value->size(), 0) == 0) continue;
    if (security) {
      carried.not_kept.push_back(name);
      continue;
    }
    carried.access_list_error = errno;
    return carried;
  }
  if (error != 0) carried.access_list_error = error;
  return carried;
}

// The exclusive lock on the temporary file, held from before it has a name until the rename is
// done, so that a run on another host of a shared folder never takes it for a leftover: a second
// handle of the same open file keeps it while the first is closed and checked.
class HeldLock {
 public:
  HeldLock() = default;
  ~HeldLock() {
    if (handle_ >= 0) close(handle_);
  }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  /// Locks the open file and keeps the lock. Without it (a file system without locks, no handle
  /// left), the age and the process of a leftover still protect the file.
  void take(int handle) {
    if (handle_ >= 0) close(handle_);
    handle_ = flock(handle, LOCK_EX | LOCK_NB) == 0 ? fcntl(handle, F_DUPFD_CLOEXEC, 0) : -1;
  }

 private:
  int handle_ = -1;
};

int write_all_at_once(int handle, std::span<const std::uint8_t> bytes) {
  ssize_t written;
  do {
    written = write(handle, bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) return errno;
  if (static_cast<std::size_t>(written) < bytes.size()) return ENOSPC;
  return 0;
}

// What the new file is to carry of the old one: its status, its path, and what became of its
// extended attributes.
struct OldFile {
  std::optional<struct stat> status;
  std::string path;
  CarriedAttributes carried;
};

// Gives the file its attributes, writes it and flushes it to the disk. Returns 0 or the error.
int fill(int handle, std::span<const std::uint8_t> bytes, OldFile& old) {
  keep_owner_and_mode(handle, old.status);
  if (old.status) {
    old.carried = carry_attributes(handle, old.path);
    if (old.carried.access_list_error != 0) return old.carried.access_list_error;
    // An ACL that the folder's default ACL gave the new file is none that the old one had: it
    // goes, and the mode is the old one's again.
    if (!old.carried.had_access_list && fremovexattr(handle, "system.posix_acl_access") == 0) {
      fchmod(handle, old.status->st_mode & 0777);
    }
  }
  if (const int error = write_all_at_once(handle, bytes)) return error;
  return fsync(handle) == 0 ? 0 : errno;
}

// Sets `temporary_name` to the temporary name of that attempt: .<leaf>.new-<process>-<attempt>.
int choose_temporary_name(const std::string& leaf, int attempt) {
  const std::string name =
      temporary_name_of<char>(leaf, static_cast<std::uint32_t>(getpid()), attempt);
  if (name.size() >= sizeof temporary_name) return ENAMETOOLONG;
  std::memcpy(temporary_name, name.c_str(), name.size() + 1);
  return 0;
}

int close_checked(int handle) { return close(handle) == 0 ? 0 : errno; }

// The fallback: the temporary file is made under its name, written, flushed and closed.
int write_named_temporary(const Folder& folder, const std::string& leaf,
                          std::span<const std::uint8_t> bytes, OldFile& old, HeldLock& lock) {
  for (int attempt = 0; attempt < TEMPORARY_NAME_ATTEMPTS; ++attempt) {
    if (const int error = choose_temporary_name(leaf, attempt)) return error;
    temporary_exists = 1;
    const int handle = openat(folder.handle(), temporary_name,
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (handle < 0) {
      temporary_exists = 0;
      if (errno == EEXIST) continue;
      return errno;
    }
    lock.take(handle);
    int error = fill(handle, bytes, old);
    if (const int closed = close_checked(handle); error == 0) error = closed;
    if (error != 0) {
      unlinkat(folder.handle(), temporary_name, 0);
      temporary_exists = 0;
    }
    return error;
  }
  return EEXIST;
}

#ifdef O_TMPFILE
// Links an unnamed file into the folder under a temporary name. Returns 0 or the error.
int link_unnamed(int handle, const Folder& folder, const std::string& leaf) {
  const std::string self = "/proc/self/fd/" + std::to_string(handle);
  for (int attempt = 0; attempt < TEMPORARY_NAME_ATTEMPTS; ++attempt) {
    if (const int error = choose_temporary_name(leaf, attempt)) return error;
    temporary_exists = 1;
    if (linkat(AT_FDCWD, self.c_str(), folder.handle(), temporary_name, AT_SYMLINK_FOLLOW) == 0 ||
        linkat(handle, "", folder.handle(), temporary_name, AT_EMPTY_PATH) == 0) {
      return 0;
    }
    temporary_exists = 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}
#endif

// The temporary file, written, flushed, closed and named: unnamed until just before the rename
// where the file system allows it, so that a run killed meanwhile leaves nothing behind.
int write_temporary(const Folder& folder, const std::string& leaf,
                    std::span<const std::uint8_t> bytes, OldFile& old, HeldLock& lock) {
#ifdef O_TMPFILE
  const int handle = openat(folder.handle(), ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
  if (handle >= 0) {
    lock.take(handle);
    if (const int error = fill(handle, bytes, old)) {
      close(handle);
      return error;
    }
    if (link_unnamed(handle, folder, leaf) == 0) {
      const int error = close_checked(handle);
      if (error != 0) {
        unlinkat(folder.handle(), temporary_name, 0);
        temporary_exists = 0;
      }
      return error;
    }
    close(handle);
  }
#endif
  return write_named_temporary(folder, leaf, bytes, old, lock);
}

// The file that a replace of that name writes, links followed: its folder's path and its leaf.
// Returns 0 or the error.
int resolve_target(std::string_view dos_name, std::string& folder, std::string& leaf) {
  const auto resolved = host_path(dos_name);
  if (!resolved) return ENOENT;
  std::string target = *resolved;
  if (const int error = posix::follow_links(target)) return error;
  folder = posix::folder_of(target);
  leaf = posix::leaf_of(target);
  return 0;
}

}  // namespace

ReplaceOutcome replace_file(std::string_view dos_name, std::span<const std::uint8_t> bytes) {
  let_oversized_writes_fail();
  std::string folder_path;
  std::string leaf;
  if (const int error = resolve_target(dos_name, folder_path, leaf)) return {error};
  const Folder folder(folder_path);
  if (folder.error() != 0) return {folder.error()};
  OldFile old;
  if (const int error = examine_target(folder, leaf, old.status)) return {error};
  old.path = folder_path + "/" + leaf;
  posix::remove_stale_temporaries_in(folder.handle(), leaf);

  InterruptGuard guard;
  temporary_folder = folder.handle();
  HeldLock lock;
  if (const int error = write_temporary(folder, leaf, bytes, old, lock)) {
    return {.error = error, .access_list_kept = old.carried.access_list_error == 0};
  }
  if (renameat(folder.handle(), temporary_name, folder.handle(), leaf.c_str()) != 0) {
    const int error = errno;
    unlinkat(folder.handle(), temporary_name, 0);
    temporary_exists = 0;
    return {error};
  }
  temporary_exists = 0;
  const int error = folder.flush();
  return {
      .error = error, .new_file_in_place = error != 0, .attributes_not_kept = old.carried.not_kept};
}

int replace_would_fail(std::string_view dos_name) {
  std::string folder_path;
  std::string leaf;
  if (const int error = resolve_target(dos_name, folder_path, leaf)) return error;
  const Folder folder(folder_path);
  if (folder.error() != 0) return folder.error();
  std::optional<struct stat> old;
  if (const int error = examine_target(folder, leaf, old)) return error;
  if (access(folder_path.c_str(), W_OK) != 0) return errno;
  struct stat info;
  if (fstatat(folder.handle(), leaf.c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode)) return EISDIR;
  return 0;
}

bool remove_stale_leftover(std::string_view dos_name, std::uint32_t process_id) {
  const auto path = host_path(dos_name);
  if (!path) return false;
  const Folder folder(posix::folder_of(*path));
  return folder.error() == 0 && posix::remove_stale_leftover_in(
                                    folder.handle(), posix::leaf_of(*path).c_str(), process_id);
}

int remove_stale_temporaries(std::string_view dos_name) {
  std::string folder_path;
  std::string leaf;
  if (resolve_target(dos_name, folder_path, leaf) != 0) return 0;
  const Folder folder(folder_path);
  return folder.error() == 0 ? posix::remove_stale_temporaries_in(folder.handle(), leaf) : 0;
}

}  // namespace tarn::platform
