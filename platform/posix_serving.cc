// The standard streams as byte pipes, the current folder and an appended log file on a POSIX host.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <vector>

#include "platform/platform.h"
#include "platform/serving.h"

namespace tarn::platform {
namespace {

// A write may take fewer bytes than offered, so the rest is offered again until the view is empty;
// an empty view returns 0 without a call. After an error, the bytes already taken stay written.
int write_all(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace

long read_standard_input(std::span<std::uint8_t> buffer, int& error) {
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
    if (got >= 0) return static_cast<long>(got);
    // A signal that interrupts the read before any byte came is no failure, so the read starts
    // again.
    if (errno == EINTR) continue;
    error = errno;
    return -1;
  }
}

int write_standard_output(std::string_view bytes) { return write_all(STDOUT_FILENO, bytes); }

void fail_writes_to_closed_output() { std::signal(SIGPIPE, SIG_IGN); }

std::optional<std::string> current_folder() {
  std::vector<char> buffer(PATH_MAX + 1);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
    if (errno != ERANGE) return std::nullopt;
    // ERANGE means that the path did not fit, so the buffer doubles until it does; other errors
    // end the search.
    buffer.resize(buffer.size() * 2);
  }
}

int change_folder(const std::string& host_folder) {
  return ::chdir(host_folder.c_str()) == 0 ? 0 : errno;
}

namespace {

int open_for_appending(const std::string& host_path) {
  return ::open(host_path.c_str(),
                O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
}

}  // namespace

int check_appendable_file(const std::string& host_path) {
  const int descriptor = open_for_appending(host_path);
  if (descriptor < 0) return errno;
  struct stat status {};
  const int error = ::fstat(descriptor, &status) != 0 ? errno
                    : S_ISREG(status.st_mode)         ? 0
                                                      : NOT_AN_ORDINARY_FILE;
  ::close(descriptor);
  return error;
}

int append_to_file(const std::string& host_path, std::string_view bytes) {
  const int descriptor = open_for_appending(host_path);
  if (descriptor < 0) return errno;
  const int error = write_all(descriptor, bytes);
  const int closed = ::close(descriptor) == 0 ? 0 : errno;
  return error != 0 ? error : closed;
}

}  // namespace tarn::platform
