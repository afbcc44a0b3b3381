// The decompile mode: the parameter file loaded read-only from the disk, the control file written
// to standard output, what no statement can write on the error stream, and the proof that the
// control file compiles back to the same bytes.
#include "decompile/decompile_mode.h"

#include <algorithm>
#include <optional>
#include <string>

#include "common/file_names.h"
#include "common/parameter_file_disk.h"
#include "common/text_bytes.h"
#include "decompile/decompiler.h"
#include "language/in_memory.h"
#include "platform/code_page.h"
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

bool has_dos_characters(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; });
}

// The control file as it is written: where a text holds DOS characters and the locale is UTF-8,
// in UTF-8 behind the byte-order mark, which tells the compiler so; otherwise in the DOS bytes.
std::string file_to_write(const std::string& control, bool keep_dos_bytes) {
  using platform::Stream;
  if (keep_dos_bytes || !has_dos_characters(control) ||
      platform::stream_character_set(Stream::output) != platform::CharacterSet::utf8) {
    return control;
  }
  std::string file(BYTE_ORDER_MARK);  // appended to: GCC 12 at -O3 warns falsely of a + b
  file += platform::dos_text_in_utf8(control);
  return file;
}

// Writes the control file; returns 0 or the error of the failed write.
int write_output(const std::string& written) {
  using platform::Stream;
  const int error = platform::write_to_stream(Stream::output, written);
  const int flush_error = platform::flush_stream(Stream::output);
  return error != 0 ? error : flush_error;
}

}  // namespace

int run_decompiler(const std::string& base, DecompileForm form, bool keep_dos_bytes) {
  const std::string file_name = with_extension(base, "Prm");
  ParameterFile file;
  if (const auto why = load(file_name, file)) {
    platform::print_error("%s: %s\n", file_name.c_str(), why->c_str());
    return 1;
  }
  const Decompiled decompiled = decompile(file, file_name, form);
  const platform::CharacterSet report_set = platform::stream_character_set(platform::Stream::error);
  for (const std::string& fault : decompiled.faults) {
    platform::print_error("%s\n",
                          platform::dos_text_in(report_set, file_name + ": " + fault).c_str());
  }
  // What is written is what is proven: its own bytes compiled, the byte-order mark included.
  const std::string written = file_to_write(decompiled.control, keep_dos_bytes);
  const auto compiled = compile_in_memory(written);
  const bool exact = form == DecompileForm::tidy ? compiled && has_same_settings(*compiled, file)
                                                 : compiled && is_same_file(*compiled, file);
  if (!exact && decompiled.faults.empty()) {
    platform::print_error(
        form == DecompileForm::tidy
            ? "%s: the control file written does not compile to the same settings\n"
            : "%s: the control file written does not compile to the same bytes\n",
        file_name.c_str());
  }
  if (const int error = write_output(written)) {
    platform::print_error("standard output: %s\n", platform::error_description(error).c_str());
    return 1;
  }
  return exact ? 0 : 1;
}

}  // namespace tarn
