// The compile of a control file held in memory.
#include "language/in_memory.h"

#include <memory>
#include <span>

#include "language/compilation.h"
#include "language/dispatcher.h"
#include "language/text_reader.h"

namespace tarn {

// Feeds the caller's text through a reader into a fresh compilation and returns the resulting
// parameters as bytes, or nullopt when compile_lines gives a nonzero result or a statement fails.
std::optional<std::vector<std::uint8_t>> compile_in_memory(std::string_view control,
                                                           FindingSink* sink,
                                                           const DisplayFiles* display_files) {
  const auto compilation = std::make_unique<Compilation>();
  start_compilation(*compilation);
  compilation->sink = sink;
  compilation->display_files = display_files;
  MemorySource source(
      std::span(reinterpret_cast<const std::uint8_t*>(control.data()), control.size()));
  TextReader text(source);
  try {
    if (compile_lines(*compilation, text) != 0) return std::nullopt;
  } catch (const StatementFailed&) {
    // control_file_error throws this only after handing its finding to the sink, if one is set, so
    // nothing is left to report.
    return std::nullopt;
  }
  return parameter_file_bytes(compilation->parameters);
}

}  // namespace tarn
