// The decompile mode: the parameter file loaded read-only from the disk, the control file written
// to standard output, what no statement can write on the error stream, and the proof that the
// control file compiles back to the same bytes.
#include "decompile/decompile_mode.h"

#include <optional>
#include <string>

#include "common/file_names.h"
#include "common/parameter_file_disk.h"
#include "decompile/decompiler.h"
#include "language/in_memory.h"
#include "platform/output.h"
#include "platform/platform.h"

namespace tarn {
namespace {

// Loads the file as the chart does, read only and by its real length; returns why it cannot be
// read, or nothing.
std::optional<std::string> load(const std::string& name, ParameterFile& file) {
  const auto failure = load_from_disk(name, file);
  if (!failure) return std::nullopt;
  return load_failure_reason(*failure, file);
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

int run_decompiler(const std::string& base, DecompileForm form) {
  const std::string file_name = with_extension(base, "Prm");
  ParameterFile file;
  if (const auto why = load(file_name, file)) {
    platform::print_error("%s: %s\n", file_name.c_str(), why->c_str());
    return 1;
  }
  const Decompiled decompiled = decompile(file, file_name, form);
  for (const std::string& fault : decompiled.faults) {
    platform::print_error("%s: %s\n", file_name.c_str(),
                          platform::shown_dos_text(platform::Stream::error, fault).c_str());
  }
  const auto compiled = compile_in_memory(decompiled.control);
  const bool exact = form == DecompileForm::tidy ? compiled && has_same_settings(*compiled, file)
                                                 : compiled && is_same_file(*compiled, file);
  if (!exact && decompiled.faults.empty()) {
    platform::print_error(
        form == DecompileForm::tidy
            ? "%s: the control file written does not compile to the same settings\n"
            : "%s: the control file written does not compile to the same bytes\n",
        file_name.c_str());
  }
  if (const int error = write_output(decompiled.control)) {
    platform::print_error("standard output: %s\n", platform::error_description(error).c_str());
    return 1;
  }
  return exact ? 0 : 1;
}

}  // namespace tarn
