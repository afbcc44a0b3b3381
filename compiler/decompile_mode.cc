// The decompile mode: the parameter file loaded read-only from the disk, the control file written
// to standard output, what no statement can write on the error stream, and the proof that the
// control file compiles back to the same bytes.
#include "compiler/decompile_mode.h"

#include <cerrno>
#include <optional>
#include <string>

#include "common/file_names.h"
#include "common/parameter_file.h"
#include "compiler/decompiler.h"
#include "platform/output.h"
#include "platform/platform.h"

namespace tarn {
namespace {

// The parameter file open for reading, closed however the loading ends.
class OpenParameterFile {
 public:
  explicit OpenParameterFile(platform::InputFile file) : file_(file) {}
  ~OpenParameterFile() { platform::close_file(file_); }
  OpenParameterFile(const OpenParameterFile&) = delete;
  OpenParameterFile& operator=(const OpenParameterFile&) = delete;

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

// Loads the file as the chart does, read-only and by its real length; returns why it cannot be
// read, or nothing.
std::optional<std::string> load_from_disk(const std::string& name, ParameterFile& file) {
  platform::InputFile input;
  if (const int error = platform::open_for_reading(name, input)) {
    return platform::error_description(error);
  }
  OpenParameterFile open_file(input);
  const auto length = platform::ordinary_file_size(name);
  if (!length) return platform::error_description(ENOENT);
  if (const auto fault = begin_loading(file, *length)) {
    if (*fault == LoadFault::too_short) {
      return std::to_string(*length) + " bytes, too short for a parameter file";
    }
    return platform::error_description(ENOMEM);
  }
  if (const int error = open_file.read_all(file.head_image)) {
    return platform::error_description(error);
  }
  if (!has_current_version(file)) {
    return "version " + std::to_string(file.head_image[0]) + ", not " +
           std::to_string(PARAMETER_VERSION);
  }
  if (const int error = open_file.read_all(pool_to_read(file))) {
    return platform::error_description(error);
  }
  finish_loading(file);
  return std::nullopt;
}

// Writes the control file, its DOS characters as the terminal shows them and as they are into a
// file or a pipe; returns 0 or the error of the failed write.
int write_output(const std::string& control) {
  using platform::Stream;
  const int error =
      platform::write_to_stream(Stream::output, platform::shown_dos_text(Stream::output, control));
  const int flush_error = platform::flush_stream(Stream::output);
  return error != 0 ? error : flush_error;
}

}  // namespace

int run_decompiler(const std::string& base) {
  const std::string file_name = with_extension(base, "Prm");
  ParameterFile file;
  if (const auto why = load_from_disk(file_name, file)) {
    platform::print_error("%s: %s\n", file_name.c_str(), why->c_str());
    return 1;
  }
  const Decompiled decompiled = decompile(file, file_name);
  for (const std::string& fault : decompiled.faults) {
    platform::print_error("%s: %s\n", file_name.c_str(),
                          platform::shown_dos_text(platform::Stream::error, fault).c_str());
  }
  const bool exact = compiles_back(decompiled.control, file);
  if (!exact && decompiled.faults.empty()) {
    platform::print_error("%s: the control file written does not compile to the same bytes\n",
                          file_name.c_str());
  }
  if (const int error = write_output(decompiled.control)) {
    platform::print_error("standard output: %s\n", platform::error_description(error).c_str());
    return 1;
  }
  return exact ? 0 : 1;
}

}  // namespace tarn
