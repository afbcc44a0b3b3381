// Reading files, their sizes, the environment and the console test on a POSIX host.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace tarn::platform {

int open_for_reading(std::string_view dos_name, InputFile& file) {
  const auto path = host_path(dos_name);
  if (!path) return ENOENT;
  int handle;
  do {
    handle = open(path->c_str(), O_RDONLY | O_CLOEXEC);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) return errno;
  struct stat info;
  if (fstat(handle, &info) != 0 || S_ISDIR(info.st_mode)) {
    const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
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

std::optional<std::uint64_t> ordinary_file_size(std::string_view dos_name, NameCharacters) {
  const auto path = host_path(dos_name);
  if (!path) return std::nullopt;
  struct stat info;
  if (stat(path->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

std::string error_description(int error) {
  if (error == not_ordinary_file) return "Not an ordinary file";
  return std::strerror(error);
}

void let_oversized_writes_fail() { std::signal(SIGXFSZ, SIG_IGN); }

bool stdout_is_console() { return isatty(STDOUT_FILENO) == 1; }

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
