// The check against the compile and against itself, shared by the check's fuzz targets.
#include "check_property.h"

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "language/check_engine/check_engine.h"
#include "language/dispatcher.h"
#include "language/text_reader.h"
#include "support/byte_sources.h"

namespace tarn {
namespace {

// The compile's fault, if the compile of the bytes fails.
std::optional<Finding> compile(std::span<const std::uint8_t> bytes,
                               const DisplayFiles* display_files) {
  const auto compilation = std::make_unique<Compilation>();
  start_compilation(*compilation);
  KeptFindings kept;
  compilation->sink = &kept;
  compilation->display_files = display_files;
  MemorySource source(bytes);
  TextReader text(source);
  try {
    compile_lines(*compilation, text);
  } catch (const StatementFailed&) {
    for (const Finding& finding : kept.findings) {
      if (finding.severity == Severity::error) return finding;
    }
    std::abort();  // a compile that fails hands its fault to the sink
  }
  return std::nullopt;
}

// The physical line of each piece that the reader makes of the file, by the pieces' line ends.
std::vector<std::int64_t> physical_lines_of_pieces(std::span<const std::uint8_t> bytes) {
  MemorySource source(bytes);
  TextReader text(source);
  std::vector<std::int64_t> lines;
  std::int64_t line = 1;
  char piece[PIECE_LIMIT];
  while (!text.at_end()) {
    const std::size_t length = text.read_piece(piece);
    lines.push_back(line);
    if (length > 0 && piece[length - 1] == '\n') ++line;
  }
  return lines;
}

struct Checked {
  bool failed = false;
  std::vector<Finding> findings;
};

Checked check(ByteSource& source, const DisplayFiles* display_files) {
  KeptFindings kept;
  CheckResult result;
  CheckOptions options;
  options.display_files = display_files;
  check_control_source(source, options, kept, result);
  return {result.failed, std::move(kept.findings)};
}

bool same_places(const FilePlace& a, const FilePlace& b) {
  return a.line == b.line && a.column == b.column && a.end_column == b.end_column;
}

bool same_findings(const Checked& a, const Checked& b) {
  if (a.failed != b.failed || a.findings.size() != b.findings.size()) return false;
  for (std::size_t i = 0; i < a.findings.size(); ++i) {
    const Finding& x = a.findings[i];
    const Finding& y = b.findings[i];
    if (x.kind != y.kind || x.fault != y.fault || x.severity != y.severity ||
        !same_places(x.place, y.place) || x.message != y.message || x.detail != y.detail ||
        x.related.size() != y.related.size()) {
      return false;
    }
  }
  return true;
}

}  // namespace

void expect_check_agrees_with_compile(std::span<const std::uint8_t> bytes,
                                      const DisplayFiles* display_files) {
  const auto compiled = compile(bytes, display_files);
  MemorySource whole(bytes);
  const Checked report = check(whole, display_files);
  OneByteSource trickle(bytes);
  if (!same_findings(check(trickle, display_files), report)) std::abort();

  const Finding* first_error = nullptr;
  for (const Finding& f : report.findings) {
    // On a line and a column, or about the file as a whole (no line, no column).
    if (f.place.line < 0 || (f.place.line == 0) != (f.place.column == 0)) std::abort();
    if (f.severity == Severity::error && first_error == nullptr) first_error = &f;
  }
  const bool failed = compiled.has_value();
  if (failed != (first_error != nullptr) || report.failed != failed) std::abort();
  if (!failed) return;
  if (first_error->kind != compiled->kind || first_error->fault != compiled->fault) std::abort();
  if (first_error->detail != compiled->detail) std::abort();
  if (first_error->compile_line != compiled->compile_line) std::abort();
  const std::vector<std::int64_t> lines = physical_lines_of_pieces(bytes);
  const std::int64_t line = compiled->compile_line;
  if (line < 1 || static_cast<std::size_t>(line) > lines.size()) std::abort();
  if (first_error->place.line != lines[static_cast<std::size_t>(line - 1)]) std::abort();
}

}  // namespace tarn
