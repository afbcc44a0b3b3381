// The lock file beside a control file on a POSIX host: made under a temporary name, flocked and
// given the process id, then linked into place; held for as long as its flock is, and removed by
// an interrupt. One whose flock can be had is held by nobody, and is taken over.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

#include "platform/platform.h"
#include "platform/posix_host.h"
#include "platform/temporary_names.h"

namespace tarn::platform {
namespace {

constexpr int interrupt_signals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int retry_milliseconds = 100;

// What the interrupt handler removes while `lock_held` is set.
char lock_path[4096];
volatile std::sig_atomic_t lock_held = 0;
struct sigaction earlier_actions[std::size(interrupt_signals)];

extern "C" void remove_lock_and_stop(int signal_number) {
  if (lock_held) unlink(lock_path);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void guard_interrupts() {
  struct sigaction action {};
  action.sa_handler = remove_lock_and_stop;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(interrupt_signals); ++i) {
    sigaction(interrupt_signals[i], &action, &earlier_actions[i]);
  }
}

void restore_interrupts() {
  for (std::size_t i = 0; i < std::size(interrupt_signals); ++i) {
    sigaction(interrupt_signals[i], &earlier_actions[i], nullptr);
  }
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The process id that an open lock file holds, 0 when it holds none: decimal digits, then a line
// end.
std::uint32_t holder_of(int handle) {
  char text[16];
  const ssize_t count = pread(handle, text, sizeof text, 0);
  std::uint64_t value = 0;
  for (ssize_t i = 0; i < count; ++i) {
    if (text[i] == '\n') return static_cast<std::uint32_t>(value);
    if (text[i] < '0' || text[i] > '9' || value > UINT32_MAX / 10) return 0;
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  return 0;
}

// Writes the process id and its line end over what the lock file held. Returns 0 or the error.
int write_process_id(int handle) {
  const std::string text = std::to_string(getpid()) + "\n";
  const ssize_t written = pwrite(handle, text.data(), text.size(), 0);
  if (written < 0) return errno;
  if (static_cast<std::size_t>(written) != text.size()) return ENOSPC;
  return ftruncate(handle, static_cast<off_t>(text.size())) == 0 ? 0 : errno;
}

// Whether a flock that failed failed because another holds it, rather than for want of flock.
bool held_by_another(int flock_error) { return flock_error == EWOULDBLOCK; }

// The new lock file, made, flocked and written before it has the lock's name: unnamed where the
// file system allows it, else under a temporary name beside it.
class NewLock {
 public:
  NewLock(int folder, std::string leaf) : folder_(folder), leaf_(std::move(leaf)) {}
  ~NewLock() {
    if (!named_.empty()) unlinkat(folder_, named_.c_str(), 0);
    if (handle_ >= 0) close(handle_);
  }
  NewLock(const NewLock&) = delete;
  NewLock& operator=(const NewLock&) = delete;

  /// Makes it, once. Returns 0 or the error.
  int make() {
    if (handle_ >= 0) return 0;
#ifdef O_TMPFILE
    handle_ = openat(folder_, ".", O_RDWR | O_TMPFILE | O_CLOEXEC, 0644);
#endif
    if (handle_ < 0) {
      for (int attempt = 0; handle_ < 0 && attempt < TEMPORARY_NAME_ATTEMPTS; ++attempt) {
        named_ = temporary_name_of<char>(leaf_, static_cast<std::uint32_t>(getpid()), attempt);
        handle_ = openat(folder_, named_.c_str(),
                         O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
        if (handle_ < 0 && errno != EEXIST) break;
      }
      if (handle_ < 0) {
        const int error = errno;
        named_.clear();
        return error;
      }
    }
    // Without flock (a file system without locks), the process id and the age still protect it.
    flock(handle_, LOCK_EX | LOCK_NB);
    return write_process_id(handle_);
  }

  /// Links it in under the lock's name, which fails with EEXIST while a lock file is there.
  /// Returns 0 or the error.
  int link_as(const char* name) {
    if (!named_.empty()) {
      if (linkat(folder_, named_.c_str(), folder_, name, 0) != 0) return errno;
      unlinkat(folder_, named_.c_str(), 0);
      named_.clear();
      return 0;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(handle_);
    if (linkat(AT_FDCWD, self.c_str(), folder_, name, AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno == EEXIST) return EEXIST;
    return linkat(handle_, "", folder_, name, AT_EMPTY_PATH) == 0 ? 0 : errno;
  }

  /// Gives the handle away to the lock that holds it.
  int release() { return std::exchange(handle_, -1); }

 private:
  int folder_;
  std::string leaf_;
  int handle_ = -1;
  std::string named_;
};

// What stands at the lock's name when it is no lock file of ours: none when it is one.
std::optional<LockFound> stranger(const struct stat& info) {
  if (S_ISLNK(info.st_mode)) return LockFound::symbolic_link;
  if (S_ISDIR(info.st_mode)) return LockFound::folder;
  if (!S_ISREG(info.st_mode)) return LockFound::special_file;
  if (info.st_uid != geteuid()) return LockFound::another_users_file;
  return std::nullopt;
}

// Opens the lock file that stands at the name, never what a link points to: for writing the
// process id when that is allowed, else for reading, which is enough for its flock.
int open_existing(int folder, const char* name) {
  for (const int access : {O_RDWR, O_RDONLY}) {
    const int handle =
        openat(folder, name, access | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle >= 0 || errno != EACCES) return handle;
  }
  return -1;
}

// How one look at a lock file that is there ended.
enum class Existing { taken, held, gone, refused, failed };

// Judges the lock file at the name: flocks it, and takes it over when the flock is had at once
// and the name still stands for the file flocked. Sets `holder` when another holds it.
Existing judge_existing(int folder, const char* name, LockFile& lock, LockHolder& holder,
                        int& error) {
  struct stat named;
  if (fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0) {
    error = errno;
    return errno == ENOENT ? Existing::gone : Existing::failed;
  }
  holder = LockHolder{};
  holder.owner = named.st_uid;
  const auto found = stranger(named);
  if (found && *found != LockFound::another_users_file) {
    holder.found = *found;
    return Existing::refused;
  }
  const int handle = open_existing(folder, name);
  if (handle < 0) {
    error = errno;
    if (errno == ENOENT) return Existing::gone;
    if (found) holder.found = *found;
    return found || errno == ELOOP ? Existing::refused : Existing::failed;
  }
  struct stat opened;
  if (fstat(handle, &opened) != 0 || !same_file(opened, named)) {
    close(handle);
    return Existing::gone;
  }
  holder.process_id = holder_of(handle);
  holder.runs = posix::process_runs(holder.process_id);
  if (flock(handle, LOCK_EX | LOCK_NB) != 0) {
    const int flock_error = errno;
    close(handle);
    if (held_by_another(flock_error)) return Existing::held;
    // No flock here: the old rule of the process and the age.
    holder.by_age = true;
    if (found) {
      holder.found = *found;
      return Existing::refused;
    }
    return posix::remove_stale_leftover_in(folder, name, holder.process_id) ? Existing::gone
                                                                            : Existing::held;
  }
  if (found) {
    close(handle);
    holder.found = *found;
    return Existing::refused;
  }
  // Taken over only while the name still stands for the file flocked: a holder that released it
  // meanwhile removed it first.
  struct stat again;
  if (fstatat(folder, name, &again, AT_SYMLINK_NOFOLLOW) != 0 || !same_file(again, opened)) {
    close(handle);
    return Existing::gone;
  }
  if ((fcntl(handle, F_GETFL) & O_ACCMODE) == O_RDWR) write_process_id(handle);
  lock.handle = handle;
  return Existing::taken;
}

void pause_a_while() {
  const timespec pause{0, retry_milliseconds * 1000000L};
  nanosleep(&pause, nullptr);
}

// The host path of the lock file: beside the file that a replace replaces.
int lock_path_of(std::string_view dos_name, std::string& path) {
  const auto resolved = host_path(dos_name);
  if (!resolved) return ENOENT;
  path = *resolved;
  if (const int error = posix::follow_links(path)) return error;
  path += ".lock";
  return path.size() < sizeof lock_path ? 0 : ENAMETOOLONG;
}

// The folder of the lock file, open for as long as it lives.
class LockFolder {
 public:
  explicit LockFolder(const std::string& path)
      : handle_(open(posix::folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~LockFolder() {
    if (handle_ >= 0) close(handle_);
  }
  LockFolder(const LockFolder&) = delete;
  LockFolder& operator=(const LockFolder&) = delete;
  int handle() const { return handle_; }

 private:
  int handle_;
};

void mark_held(const std::string& path) {
  std::memcpy(lock_path, path.c_str(), path.size() + 1);
  lock_held = 1;
}

}  // namespace

std::string lock_file_name(std::string_view dos_name) {
  std::string path;
  if (lock_path_of(dos_name, path) == 0) return path;
  return host_path(dos_name).value_or(std::string(dos_name)) + ".lock";
}

int take_lock_file(std::string_view dos_name, int wait_milliseconds, LockFile& lock,
                   LockHolder& holder) {
  std::string path;
  if (const int error = lock_path_of(dos_name, path)) return error;
  const LockFolder folder(path);
  if (folder.handle() < 0) return errno;
  const std::string leaf = posix::leaf_of(path);
  posix::remove_stale_temporaries_in(folder.handle(), leaf);
  NewLock made(folder.handle(), leaf);
  guard_interrupts();
  for (int waited = 0;;) {
    int error = made.make();
    if (error == 0) error = made.link_as(leaf.c_str());
    if (error == 0) {
      lock.handle = made.release();
      mark_held(path);
      return 0;
    }
    if (error != EEXIST) {
      restore_interrupts();
      return error;
    }
    switch (judge_existing(folder.handle(), leaf.c_str(), lock, holder, error)) {
      case Existing::taken:
        mark_held(path);
        return 0;
      case Existing::gone:
        continue;
      case Existing::refused:
        restore_interrupts();
        return NOT_A_LOCK_FILE;
      case Existing::failed:
        restore_interrupts();
        return error;
      case Existing::held:
        break;
    }
    if (waited >= wait_milliseconds) {
      restore_interrupts();
      return EEXIST;
    }
    pause_a_while();
    waited += retry_milliseconds;
  }
}

void release_lock_file(LockFile& lock) {
  if (lock.handle < 0) return;
  // Removed while the flock is held, so that whoever flocks it next sees that its name is gone.
  unlink(lock_path);
  lock_held = 0;
  close(static_cast<int>(lock.handle));
  lock.handle = -1;
  restore_interrupts();
}

}  // namespace tarn::platform
