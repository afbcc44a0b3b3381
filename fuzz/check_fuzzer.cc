// Fuzz target: the check against the compile on arbitrary control-file bytes. The compile fails
// exactly when the check reports an error, and then the check's first error carries the
// compile's message and detail, on the physical line that holds the compile's line. The check
// reads the file whole and one byte at a time, to the same report.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "language/check.h"
#include "language/compilation.h"
#include "language/dispatcher.h"
#include "language/text_reader.h"
#include "platform/platform.h"
#include "support/byte_sources.h"

namespace {

// The compile's fault, if the compile of the bytes fails.
std::optional<tarn::Finding> compile(std::span<const std::uint8_t> bytes) {
  const tarn::platform::RememberedFolders folders;
  const auto compilation = std::make_unique<tarn::Compilation>();
  tarn::start_compilation(*compilation);
  tarn::KeptFindings kept;
  compilation->sink = &kept;
  tarn::MemorySource source(bytes);
  tarn::TextReader text(source);
  try {
    tarn::compile_lines(*compilation, text);
  } catch (const tarn::StatementFailed&) {
    for (const tarn::Finding& finding : kept.findings) {
      if (finding.severity == tarn::Severity::error) return finding;
    }
    std::abort();  // a compile that fails hands its fault to the sink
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

struct Checked {
  bool failed = false;
  std::vector<tarn::Finding> findings;
};

Checked check(tarn::ByteSource& source) {
  const tarn::platform::RememberedFolders folders;
  tarn::KeptFindings kept;
  tarn::CheckResult result;
  tarn::check_control_source(source, {}, kept, result);
  return {result.failed, std::move(kept.findings)};
}

bool same_places(const tarn::FilePlace& a, const tarn::FilePlace& b) {
  return a.line == b.line && a.column == b.column && a.end_column == b.end_column;
}

bool same_findings(const Checked& a, const Checked& b) {
  if (a.failed != b.failed || a.findings.size() != b.findings.size()) return false;
  for (std::size_t i = 0; i < a.findings.size(); ++i) {
    const tarn::Finding& x = a.findings[i];
    const tarn::Finding& y = b.findings[i];
    if (x.kind != y.kind || x.fault != y.fault || x.severity != y.severity ||
        !same_places(x.place, y.place) || x.message != y.message || x.detail != y.detail ||
        x.related.size() != y.related.size()) {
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
  const Checked report = check(whole);
  tarn::OneByteSource trickle(bytes);
  if (!same_findings(check(trickle), report)) std::abort();

  const tarn::Finding* first_error = nullptr;
  for (const tarn::Finding& f : report.findings) {
    // On a line and a column, or about the file as a whole (no line, no column).
    if (f.place.line < 0 || (f.place.line == 0) != (f.place.column == 0)) std::abort();
    if (f.severity == tarn::Severity::error && first_error == nullptr) first_error = &f;
  }
  const bool failed = compiled.has_value();
  if (failed != (first_error != nullptr) || report.failed != failed) std::abort();
  if (!failed) return 0;
  if (first_error->kind != compiled->kind || first_error->fault != compiled->fault) std::abort();
  if (first_error->detail != compiled->detail) std::abort();
  if (first_error->compile_line != compiled->compile_line) std::abort();
  const std::vector<std::int64_t> lines = physical_lines_of_pieces(bytes);
  const std::int64_t line = compiled->compile_line;
  if (line < 1 || static_cast<std::size_t>(line) > lines.size()) std::abort();
  if (first_error->place.line != lines[static_cast<std::size_t>(line - 1)]) std::abort();
  return 0;
}
