// Fuzz target: the check against the compile on arbitrary control-file bytes. The compile fails
// exactly when the check reports an error, and then the check's first error carries the
// compile's message and detail, on the physical line that holds the compile's line. The check
// reads the file whole and one byte at a time, to the same report.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "check/check.h"
#include "common/program_exit.h"
#include "language/compilation.h"
#include "language/dispatcher.h"
#include "language/text_reader.h"
#include "platform/platform.h"
#include "support/check_agreement.h"

namespace {

// Everything the compile writes to the error stream, caught in memory.
class CaughtErrorStream {
 public:
  CaughtErrorStream() : memory_(open_memstream(&text_, &size_)), saved_(stderr) {
    if (memory_ == nullptr) std::abort();
    stderr = memory_;
  }
  ~CaughtErrorStream() {
    stderr = saved_;
    std::fclose(memory_);
    std::free(text_);
  }
  CaughtErrorStream(const CaughtErrorStream&) = delete;
  CaughtErrorStream& operator=(const CaughtErrorStream&) = delete;
  std::string text() {
    std::fflush(memory_);
    return std::string(text_, size_);
  }

 private:
  char* text_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* memory_;
  std::FILE* saved_;
};

// The compile's fault, if the compile of the bytes fails.
std::optional<tarn::test::CompileFault> compile(std::span<const std::uint8_t> bytes) {
  const tarn::platform::RememberedFolders folders;
  const auto compilation = std::make_unique<tarn::Compilation>();
  if (!tarn::start_compilation(*compilation)) std::abort();
  tarn::MemorySource source(bytes);
  tarn::TextReader text(source);
  CaughtErrorStream caught;
  try {
    tarn::compile_lines(*compilation, text);
  } catch (const tarn::ProgramExit& stop) {
    if (stop.status != 1) std::abort();
    const auto fault = tarn::test::compile_fault_of(caught.text());
    if (!fault) std::abort();
    return fault;
  }
  return std::nullopt;
}

// The physical line of each piece that the reader makes of the file, by the pieces' line ends.
std::vector<std::int64_t> physical_lines_of_pieces(std::span<const std::uint8_t> bytes) {
  tarn::MemorySource source(bytes);
  tarn::TextReader text(source);
  std::vector<std::int64_t> lines;
  std::int64_t line = 1;
  char piece[tarn::PIECE_LIMIT];
  while (!text.at_end()) {
    const std::size_t length = text.read_piece(piece);
    lines.push_back(line);
    if (length > 0 && piece[length - 1] == '\n') ++line;
  }
  return lines;
}

tarn::CheckReport check(tarn::ByteSource& source) {
  const tarn::platform::RememberedFolders folders;
  return tarn::check_control_source(source);
}

bool same_reports(const tarn::CheckReport& a, const tarn::CheckReport& b) {
  if (a.failed != b.failed || a.diagnostics.size() != b.diagnostics.size()) return false;
  for (std::size_t i = 0; i < a.diagnostics.size(); ++i) {
    const tarn::Diagnostic& x = a.diagnostics[i];
    const tarn::Diagnostic& y = b.diagnostics[i];
    if (x.line != y.line || x.column != y.column || x.kind != y.kind || x.text != y.text) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const auto compiled = compile(bytes);
  tarn::MemorySource whole(bytes);
  const tarn::CheckReport report = check(whole);
  tarn::OneByteSource trickle(bytes);
  if (!same_reports(check(trickle), report)) std::abort();

  const tarn::Diagnostic* first_error = nullptr;
  for (const tarn::Diagnostic& d : report.diagnostics) {
    if (d.line < 1 || d.column < 1) std::abort();
    if (d.kind == tarn::DiagnosticKind::error && first_error == nullptr) first_error = &d;
  }
  const bool failed = compiled.has_value();
  if (failed != (first_error != nullptr) || report.failed != failed) std::abort();
  if (!failed) return 0;
  if (!tarn::test::carries_fault(first_error->text, *compiled)) std::abort();
  const std::vector<std::int64_t> lines = physical_lines_of_pieces(bytes);
  if (compiled->line < 1 || static_cast<std::size_t>(compiled->line) > lines.size()) std::abort();
  if (first_error->line != lines[static_cast<std::size_t>(compiled->line - 1)]) std::abort();
  return 0;
}
