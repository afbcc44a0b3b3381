// Reading files, the environment and the console test on a POSIX host.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/platform.h"

namespace tarn::platform {

namespace {

bool is_device_fifo_or_socket(mode_t mode) { return !S_ISREG(mode) && !S_ISDIR(mode); }

// Tells an opened name that is no ordinary file apart: 0, EISDIR, NOT_AN_ORDINARY_FILE or the
// error of fstat itself.
int check_ordinary(int handle) {
  struct stat info;
  if (fstat(handle, &info) != 0) return errno;
  if (S_ISDIR(info.st_mode)) return EISDIR;
  if (is_device_fifo_or_socket(info.st_mode)) return NOT_AN_ORDINARY_FILE;
  return 0;
}

}  // namespace

int open_for_reading(std::string_view dos_name, InputFile& file) {
  const auto path = host_path(dos_name);
  if (!path) return ENOENT;
  // A device is not even opened when it can be told beforehand: opening one may act (a serial
  // line raises its modem signals, a tape rewinds). The check after the open is the one that
  // counts, since the name may change in between; without blocking, a FIFO that nobody writes
  // opens at once, to be refused.
  struct stat named;
  if (stat(path->c_str(), &named) == 0 && is_device_fifo_or_socket(named.st_mode)) {
    return NOT_AN_ORDINARY_FILE;
  }
  int handle;
  do {
    handle = open(path->c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) return errno;
  int error = check_ordinary(handle);
  if (error == 0) {
    const int flags = fcntl(handle, F_GETFL);
    if (flags < 0 || fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) != 0) error = errno;
  }
  if (error != 0) {
    ::close(handle);
    return error;
  }
  file.handle = handle;
  return 0;
}

long read_block(InputFile file, std::span<std::uint8_t> buffer, int& error) {
  ssize_t count;
  do {
    count = ::read(static_cast<int>(file.handle), buffer.data(), buffer.size());
  } while (count < 0 && errno == EINTR);
  if (count < 0) error = errno;
  return static_cast<long>(count);
}

void close_file(InputFile& file) {
  if (file.handle >= 0) ::close(static_cast<int>(file.handle));
  file.handle = -1;
}

namespace {

FileState state_of(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_size),
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

// Reads from the open file until `limit` bytes are in or the file ends.
int read_up_to(int handle, std::size_t limit, std::vector<std::uint8_t>& bytes) {
  std::size_t filled = 0;
  while (filled < limit) {
    if (bytes.size() < limit)
      bytes.resize(std::min(limit, std::max<std::size_t>(4096, filled * 2)));
    ssize_t count;
    do {
      count = ::read(handle, bytes.data() + filled, bytes.size() - filled);
    } while (count < 0 && errno == EINTR);
    if (count < 0) return errno;
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
  }
  bytes.resize(filled);
  return 0;
}

}  // namespace

std::optional<FileState> ordinary_file_state(std::string_view host_path) {
  struct stat info;
  if (stat(std::string(host_path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::nullopt;
  }
  return state_of(info);
}

int read_file_start(std::string_view host_path, std::size_t limit, FileStart& start) {
  const std::string path(host_path);
  // As open_for_reading: a device or FIFO is refused before it is opened where that can be told,
  // and opened without blocking where the name changed in between, to be refused then.
  struct stat named;
  if (stat(path.c_str(), &named) == 0 && is_device_fifo_or_socket(named.st_mode)) {
    return NOT_AN_ORDINARY_FILE;
  }
  int handle;
  do {
    handle = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) return errno;
  struct stat info;
  int error = fstat(handle, &info) != 0 ? errno : 0;
  if (error == 0 && S_ISDIR(info.st_mode)) error = EISDIR;
  if (error == 0 && is_device_fifo_or_socket(info.st_mode)) error = NOT_AN_ORDINARY_FILE;
  if (error == 0) {
    start.state = state_of(info);
    error = read_up_to(handle, limit, start.bytes);
  }
  ::close(handle);
  return error;
}

std::string error_description(int error) {
  if (error == NOT_AN_ORDINARY_FILE) return "Not an ordinary file";
  if (error == NOT_A_LOCK_FILE) return "Not a lock file of an edit (remove it by hand)";
  return std::strerror(error);
}

void let_oversized_writes_fail() { std::signal(SIGXFSZ, SIG_IGN); }

void let_broken_pipes_fail() { std::signal(SIGPIPE, SIG_IGN); }

bool stdout_is_console() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace tarn::platform
