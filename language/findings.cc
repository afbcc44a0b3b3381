// Findings in the form that editors read.
#include "language/findings.h"

#include "language/report_text.h"

namespace tarn {
namespace {

// Gives one finished line, newline included, so that callers can simply append the results.
std::string editor_line(const std::string& file, const FilePlace& place, Severity severity,
                        const std::string& text) {
  if (place.line == 0) {
    return formatted("%s: %s: %s\n", file.c_str(), severity_word(severity), text.c_str());
  }
  return formatted("%s:%lld:%zu: %s: %s\n", file.c_str(), static_cast<long long>(place.line),
                   place.column, severity_word(severity), text.c_str());
}

}  // namespace

const char* severity_word(Severity severity) {
  static constexpr const char* words[] = {"error", "warning", "note"};
  // The enum's value is the index, so the words must keep the order of Severity, and a new
  // severity needs its word here.
  return words[static_cast<std::size_t>(severity)];
}

std::string editor_form(const std::string& file, const Finding& finding) {
  std::string text = editor_line(file, finding.place, finding.severity, finding.message);
  for (const RelatedPlace& related : finding.related) {
    text += editor_line(related.file.empty() ? file : related.file, related.place, Severity::note,
                        related.text);
  }
  return text;
}

}  // namespace tarn
