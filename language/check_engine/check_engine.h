// The check of a control file: the compile's own line loop and statement handlers, observed, with
// every fault and trap handed to a sink as a finding as soon as it is known, and no file written.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "display/screen_summary.h"
#include "language/compilation.h"
#include "language/findings.h"
#include "language/origins.h"
#include "language/text_reader.h"

namespace tarn {

/// How the texts of the control file appear inside the check's own messages.
enum class DosTextForm : std::uint8_t {
  bytes,  // as the file has them
  utf8,   // as their code page 437 characters in UTF-8
};

struct CheckOptions {
  DosTextForm texts = DosTextForm::bytes;
  StatementObserver* observer = nullptr;  // told of every statement carried out and number read
  const DisplayFiles* display_files = nullptr;  // where uses looks; none: the disk
  bool traps = true;  // the warnings about the traps of the language; without them, errors only
  // Where the display files that uses statements find are read and kept, to be warned about with
  // the traps; none: they are not looked at.
  display::ScreenSummaries* screens = nullptr;
};

/// What a check leaves besides its findings.
struct CheckResult {
  bool failed = false;  // an error was found, or the file could not be read
  Origins origins;      // where each value came from
  // The parameter file that the statements without errors give: the check runs the compile's own
  // statements, so where no error was found this is what the compile writes.
  std::optional<std::vector<std::uint8_t>> parameter_file;
  char comment_char = 0;  // the file's comment character; 0 when none is settled
};

/// Checks the control file whose bytes come from `source`, handing each finding to `sink` as soon
/// as it is known. Texts are found as a compile finds them: the display files of uses statements
/// on the disk, through the host layer.
void check_control_source(ByteSource& source, const CheckOptions& options, FindingSink& sink,
                          CheckResult& result);

}  // namespace tarn
