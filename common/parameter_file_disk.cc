// Loading a parameter file from the disk: its size, then two reads, the head image and the pool.
#include "common/parameter_file_disk.h"

#include <cerrno>
#include <span>
#include <string>

#include "platform/platform.h"

namespace tarn {
namespace {

// The file open for reading, closed however the loading ends.
class OpenFile {
 public:
  explicit OpenFile(platform::InputFile file) : file_(file) {}
  ~OpenFile() { platform::close_file(file_); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  // Fills the buffer; returns 0 or the system's error, EIO when the file ends before.
  int read_all(std::span<std::uint8_t> buffer) {
    while (!buffer.empty()) {
      int error = 0;
      const long count = platform::read_block(file_, buffer, error);
      if (count < 0) return error;
      if (count == 0) return EIO;
      buffer = buffer.subspan(static_cast<std::size_t>(count));
    }
    return 0;
  }

 private:
  platform::InputFile file_;
};

// Why a name is no ordinary file: the system's answer to opening it.
int why_missing(std::string_view name) {
  platform::InputFile input;
  const int error = platform::open_for_reading(name, input);
  if (error != 0) return error;
  platform::close_file(input);
  return ENOENT;
}

}  // namespace

std::optional<DiskLoadFailure> load_from_disk(std::string_view name, ParameterFile& file) {
  const auto length = platform::ordinary_file_size(name);
  if (!length) return DiskLoadFailure{DiskFault::missing, why_missing(name)};
  if (const auto fault = begin_loading(file, *length)) {
    const DiskFault disk_fault =
        *fault == LoadFault::too_short ? DiskFault::too_short : DiskFault::no_memory;
    return DiskLoadFailure{disk_fault, 0, *length};
  }
  platform::InputFile input;
  if (const int error = platform::open_for_reading(name, input)) {
    return DiskLoadFailure{DiskFault::cannot_open, error, *length};
  }
  OpenFile open_file(input);
  if (const int error = open_file.read_all(file.head_image)) {
    return DiskLoadFailure{DiskFault::cannot_read, error, *length};
  }
  if (!has_current_version(file)) return DiskLoadFailure{DiskFault::other_version, 0, *length};
  if (const int error = open_file.read_all(pool_to_read(file))) {
    return DiskLoadFailure{DiskFault::cannot_read, error, *length};
  }
  finish_loading(file);
  return std::nullopt;
}

std::string load_failure_reason(const DiskLoadFailure& failure, const ParameterFile& file) {
  switch (failure.fault) {
    case DiskFault::too_short:
      return std::to_string(failure.length) + " bytes, too short for a parameter file";
    case DiskFault::no_memory:
      return platform::error_description(ENOMEM);
    case DiskFault::other_version:
      return "version " + std::to_string(file.head_image[0]) + ", not " +
             std::to_string(PARAMETER_VERSION);
    case DiskFault::missing:
    case DiskFault::cannot_open:
    case DiskFault::cannot_read:
      break;
  }
  return platform::error_description(failure.error);
}

}  // namespace tarn
