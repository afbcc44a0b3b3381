// The decompile mode: the parameter file loaded read-only from the disk, the control file written
// to standard output, what no statement can write on the error stream, and the proof that the
// control file compiles back to the same bytes.
#include "compiler/decompile_mode.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "common/file_names.h"
#include "common/parameter_file.h"
#include "compiler/decompiler.h"
#include "platform/platform.h"

namespace tarn {
namespace {

constexpr std::size_t base_name_limit = 63;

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

// Writes the control file; returns 0 or the error of the failed write.
int write_output(const std::string& control) {
  errno = 0;
  const std::size_t written = std::fwrite(control.data(), 1, control.size(), stdout);
  if (written != control.size() || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    return errno != 0 ? errno : EIO;
  }
  return 0;
}

}  // namespace

int run_decompiler(int argc, char** argv) {
  const std::string base = argc > 1 ? cut_to(argv[1], base_name_limit) : std::string("Bbs");
  const std::string file_name = with_extension(base, "Prm");
  ParameterFile file;
  if (const auto why = load_from_disk(file_name, file)) {
    std::fprintf(stderr, "%s: %s\n", file_name.c_str(), why->c_str());
    return 1;
  }
  const Decompiled decompiled = decompile(file, file_name);
  for (const std::string& fault : decompiled.faults) {
    std::fprintf(stderr, "%s: %s\n", file_name.c_str(), fault.c_str());
  }
  const bool exact = compiles_back(decompiled.control, file);
  if (!exact && decompiled.faults.empty()) {
    std::fprintf(stderr, "%s: the control file written does not compile to the same bytes\n",
                 file_name.c_str());
  }
  if (const int error = write_output(decompiled.control)) {
    std::fprintf(stderr, "standard output: %s\n", platform::error_description(error).c_str());
    return 1;
  }
  return exact ? 0 : 1;
}

}  // namespace tarn
