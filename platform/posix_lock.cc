// The lock file beside a control file on a POSIX host: created exclusively, holding the process id,
// with an exclusive flock for as long as it is held, and removed by an interrupt; a stale one is
// taken over by the rule for the leftovers of runs killed outright.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/platform.h"
#include "platform/posix_host.h"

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

// The process id that a lock file holds, 0 when it holds none (yet): decimal digits, then a line
// end.
std::uint32_t holder_of(const std::string& path) {
  const int handle = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (handle < 0) return 0;
  char text[16];
  const ssize_t count = read(handle, text, sizeof text);
  close(handle);
  std::uint64_t value = 0;
  for (ssize_t i = 0; i < count; ++i) {
    if (text[i] == '\n') return static_cast<std::uint32_t>(value);
    if (text[i] < '0' || text[i] > '9' || value > UINT32_MAX / 10) return 0;
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  return 0;
}

// Writes the process id and its line end into the new lock file. Returns 0 or the error.
int write_process_id(int handle) {
  const std::string text = std::to_string(getpid()) + "\n";
  const ssize_t written = write(handle, text.data(), text.size());
  if (written < 0) return errno;
  return static_cast<std::size_t>(written) == text.size() ? 0 : ENOSPC;
}

// One attempt: 0 when the lock is taken, EEXIST when another holds it, or the error.
int try_lock(const std::string& path, LockFile& lock) {
  const int handle =
      open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0644);
  if (handle < 0) return errno;
  // Without flock (a file system without locks), the process id and the age still protect it.
  flock(handle, LOCK_EX | LOCK_NB);
  std::memcpy(lock_path, path.c_str(), path.size() + 1);
  lock_held = 1;
  if (const int error = write_process_id(handle)) {
    unlink(path.c_str());
    lock_held = 0;
    close(handle);
    return error;
  }
  lock.handle = handle;
  return 0;
}

void pause_a_while() {
  const timespec pause{0, retry_milliseconds * 1000000L};
  nanosleep(&pause, nullptr);
}

}  // namespace

std::string lock_file_name(std::string_view dos_name) {
  return host_path(dos_name).value_or(std::string(dos_name)) + ".lock";
}

int take_lock_file(std::string_view dos_name, int wait_milliseconds, LockFile& lock,
                   LockHolder& holder) {
  const std::string path = lock_file_name(dos_name);
  if (path.size() >= sizeof lock_path) return ENAMETOOLONG;
  guard_interrupts();
  for (int waited = 0;; waited += retry_milliseconds) {
    const int error = try_lock(path, lock);
    if (error != EEXIST) {
      if (error != 0) restore_interrupts();
      return error;
    }
    holder.process_id = holder_of(path);
    holder.runs = posix::process_runs(holder.process_id);
    const int folder = open(posix::folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool removed =
        folder >= 0 &&
        posix::remove_stale_leftover_in(folder, posix::leaf_of(path).c_str(), holder.process_id);
    if (folder >= 0) close(folder);
    if (removed) continue;
    if (waited >= wait_milliseconds) {
      restore_interrupts();
      return EEXIST;
    }
    pause_a_while();
  }
}

void release_lock_file(LockFile& lock) {
  if (lock.handle < 0) return;
  // Removed while the flock is held, so that nobody takes the name for a stale lock meanwhile.
  unlink(lock_path);
  lock_held = 0;
  close(static_cast<int>(lock.handle));
  lock.handle = -1;
  restore_interrupts();
}

}  // namespace tarn::platform
