// Replacing a file atomically on a POSIX host: a temporary file beside it, one write, fsync,
// rename. An interrupt while the temporary file exists removes it before the program ends.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace tarn::platform {
namespace {

constexpr int interrupt_signals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int link_limit = 40;

char temporary_name[4096];
volatile std::sig_atomic_t temporary_exists = 0;

extern "C" void remove_temporary_and_stop(int signal_number) {
  if (temporary_exists) unlink(temporary_name);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

// Installs the interrupt handlers for as long as it lives, and restores the earlier ones.
class InterruptGuard {
 public:
  InterruptGuard() {
    struct sigaction action {};
    action.sa_handler = remove_temporary_and_stop;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < std::size(interrupt_signals); ++i) {
      sigaction(interrupt_signals[i], &action, &saved_[i]);
    }
  }
  ~InterruptGuard() {
    for (std::size_t i = 0; i < std::size(interrupt_signals); ++i) {
      sigaction(interrupt_signals[i], &saved_[i], nullptr);
    }
  }
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

 private:
  struct sigaction saved_[std::size(interrupt_signals)];
};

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

// Follows symbolic links to the file that is really replaced (or made, when a link dangles).
int follow_links(std::string& path) {
  for (int depth = 0; depth < link_limit; ++depth) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(info.st_mode)) return 0;
    char target[4096];
    const ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
    if (length < 0) return errno;
    target[length] = '\0';
    path = target[0] == '/' ? std::string(target) : folder_of(path) + "/" + target;
  }
  return ELOOP;
}

int open_temporary(const std::string& target, int& handle) {
  const std::string stem = folder_of(target) + "/." + leaf_of(target) + ".new-" +
                           std::to_string(static_cast<long>(getpid())) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = stem + std::to_string(attempt);
    if (name.size() >= sizeof temporary_name) return ENAMETOOLONG;
    std::memcpy(temporary_name, name.c_str(), name.size() + 1);
    temporary_exists = 1;
    handle = open(temporary_name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (handle >= 0) return 0;
    temporary_exists = 0;
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int write_all_at_once(int handle, std::span<const std::uint8_t> bytes) {
  ssize_t written;
  do {
    written = write(handle, bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) return errno;
  if (static_cast<std::size_t>(written) < bytes.size()) return ENOSPC;
  return 0;
}

void flush_folder(const std::string& folder) {
  const int handle = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return;
  fsync(handle);
  close(handle);
}

// Writes, flushes and closes the open temporary file. Returns 0 or the first error.
int fill_temporary(int handle, std::span<const std::uint8_t> bytes, const struct stat* old) {
  if (old != nullptr) fchmod(handle, old->st_mode & 07777);
  int error = write_all_at_once(handle, bytes);
  if (error == 0 && fsync(handle) != 0) error = errno;
  if (close(handle) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace

int replace_file(std::string_view dos_name, std::span<const std::uint8_t> bytes) {
  let_oversized_writes_fail();
  auto resolved = host_path(dos_name);
  if (!resolved) return ENOENT;
  std::string target = *resolved;
  if (const int error = follow_links(target)) return error;

  struct stat old;
  const bool replacing = stat(target.c_str(), &old) == 0;
  if (replacing && access(target.c_str(), W_OK) != 0) return errno;

  InterruptGuard guard;
  int handle = -1;
  if (const int error = open_temporary(target, handle)) return error;
  int error = fill_temporary(handle, bytes, replacing ? &old : nullptr);
  if (error == 0 && rename(temporary_name, target.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary_name);
  } else {
    flush_folder(folder_of(target));
  }
  temporary_exists = 0;
  return error;
}

}  // namespace tarn::platform
