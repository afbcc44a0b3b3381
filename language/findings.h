// What a compilation or a check finds in a control file, as values: faults, warnings and notes,
// each with its place in the file, handed to a sink that the caller chooses. Only a sink prints.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "language/finding_kinds.h"
#include "language/messages.h"

namespace tarn {

/// A stretch of one physical line of the control file, in the file's own bytes.
struct FilePlace {
  std::int64_t line = 0;       // the physical line, from 1; 0 for the file as a whole
  std::size_t column = 0;      // the 1-based byte column where it begins
  std::size_t end_column = 0;  // the 1-based byte column just behind it; == column for a point
};

/// Another place that a finding points to: the earlier line of a setting given again, the host
/// path that a uses statement looked for, or a place in the display file that it found.
struct RelatedPlace {
  FilePlace place;
  std::string text;
  std::string file = {};  // the host path of the file it lies in; empty for the control file
};

/// One finding.
struct Finding {
  Severity severity = Severity::error;
  FindingKind kind = FindingKind::fault;
  Fault fault = Fault::command_expected;  // which fault, for a finding of a fault
  FilePlace place;
  std::int64_t compile_line = 0;  // the compile's count of lines, each 126-character piece one
  std::string message;            // the compile's message, or the check's own text
  std::string detail;             // a fault's detail as the compile reports it, DOS bytes
  std::string subject;            // the word that matched nothing, for a suggestion
  std::vector<std::string> suggestions;  // words that may stand instead of the subject
  std::vector<RelatedPlace> related;     // printed as notes after the finding
  char comment_char = 0;                 // the comment character at the time, 0 while unknown
  // Where the compile found it: the 1-based column in the piece of the line it read, before a
  // check places the finding in the file; and whether the detail is the whole piece.
  std::size_t piece_column = 0;
  bool detail_is_whole_line = false;
};

/// A finding of a kind, with the severity of its row.
inline Finding finding_of(FindingKind kind) {
  Finding finding;
  finding.kind = kind;
  finding.severity = entry_of(kind).severity;
  return finding;
}

/// The finding of a fault, an error.
inline Finding finding_of(Fault fault) {
  Finding finding = finding_of(FindingKind::fault);
  finding.fault = fault;
  return finding;
}

/// Whether a finding is of the fault `fault`.
inline bool is_fault(const Finding& finding, Fault fault) {
  return finding.kind == FindingKind::fault && finding.fault == fault;
}

/// The stable name of a finding: its kind's, or for a fault its fault's ("invalid_baud_rate",
/// "given_again", "long_line").
inline const char* name_of(const Finding& finding) {
  return finding.kind == FindingKind::fault ? name_of(finding.fault) : entry_of(finding.kind).name;
}

/// Where findings go. The default sink drops them.
class FindingSink {
 public:
  virtual ~FindingSink() = default;
  virtual void add(const Finding& /*finding*/) {}
};

/// A sink that keeps every finding, in order.
class KeptFindings final : public FindingSink {
 public:
  void add(const Finding& finding) override { findings.push_back(finding); }
  std::vector<Finding> findings;
};

/// The word of a severity: "error", "warning", "note".
const char* severity_word(Severity severity);

/// A finding in the form that editors read: "FILE:LINE:COLUMN: KIND: TEXT" a line, or
/// "FILE: KIND: TEXT" for the file as a whole; its related places follow as notes.
std::string editor_form(const std::string& file, const Finding& finding);

/// Whether any finding is an error.
inline bool has_error(const std::vector<Finding>& findings) {
  for (const Finding& finding : findings) {
    if (finding.severity == Severity::error) return true;
  }
  return false;
}

}  // namespace tarn
