// The check mode of the compiler: the control file read by the compile's own code, every error
// and every trap reported in the form that editors read, and no file written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "language/text_reader.h"

namespace tarn {

enum class DiagnosticKind : std::uint8_t { error, warning, note };

/// One line of a check's report.
struct Diagnostic {
  std::int64_t line;   // the physical line, from 1; 0 for the file as a whole
  std::size_t column;  // the byte column in that line, from 1
  DiagnosticKind kind;
  std::string text;
};

/// What a check found, in the order of the file.
struct CheckReport {
  std::vector<Diagnostic> diagnostics;
  bool failed = false;  // an error was found, or the file could not be read
};

/// Checks the control file whose bytes come from `source`. Texts are found as a compile finds
/// them: the display files of uses statements on the disk, through the host layer.
CheckReport check_control_source(ByteSource& source);

/// The report as it is printed: "FILE:LINE:COLUMN: KIND: TEXT" a line, or "FILE: KIND: TEXT" for
/// the file as a whole.
std::string format_diagnostic(const std::string& file, const Diagnostic& diagnostic);

/// Finds the control file of the base name as a compile does, checks it and prints the report on
/// standard output; returns the exit status: 0 when no error was found, 1 otherwise.
int run_check(const std::string& base);

}  // namespace tarn
