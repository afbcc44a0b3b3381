// What the compile and the check must agree on: the fault that ends a compile, read back from its
// error stream, and the text with which the check's first error must begin. Shared by the test
// over generated control files and the fuzz target of the check.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tarn::test {

/// The fault that a compile reported.
struct CompileFault {
  std::int64_t line;    // the compile's line number, which counts pieces of long lines
  std::string message;  // without a line end of its own
  std::string detail;
};

/// The fault at the end of a compile's error stream, or nothing when it reports none.
std::optional<CompileFault> compile_fault_of(const std::string& err);

/// Whether the text of a check's error is the compile's message and detail, the detail quoted
/// with its control characters as "^X" and its DOS characters in the character set of the check's
/// output (UTF-8, or ASCII with \xNN), followed by nothing or a suggestion.
bool carries_fault(const std::string& check_text, const CompileFault& fault, bool utf8);

}  // namespace tarn::test
