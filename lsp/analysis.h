// The check of an open document: the check's findings on the document's bytes, run in the
// document's folder, and what each statement gave the host, for hover, symbols and fixes.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "display/screen_summary.h"
#include "language/findings.h"
#include "language/origins.h"

namespace tarn::lsp {

/// One setting that a statement set, with its value as the host gets it, in words.
struct SetSetting {
  std::size_t setting = 0;  // the row of the catalogue
  ByteSpan value;           // the value's words in the file
  std::string stored;       // the hover's sentence: "stores 19", "stores \"MORGAN\"", "stores on"
};

/// One statement that the check carried out.
struct SeenStatement {
  std::int64_t line = 0;  // the physical line, from 1
  std::uint64_t line_start = 0;
  ByteSpan statement;
  std::array<SetSetting, MOST_SET_BY_ONE_STATEMENT> set{};
  std::size_t set_count = 0;
};

/// The name of a display file on a uses or file line, and the file that the host finds for it.
struct DisplayName {
  std::int64_t line = 0;                   // the physical line, from 1
  std::size_t column = 0, end_column = 0;  // the name's 1-based byte columns in its line
  std::string dos_name;                    // the name looked for, with its extension
  std::string host_path;  // the file looked for, a full path of the host; "" when none can be
  bool found = false;     // an ordinary file is there
  std::string reason;     // why nothing is found, when it is not
};

/// The most display names that the analysis of a document keeps.
inline constexpr std::size_t KEPT_DISPLAY_NAMES_LIMIT = 1000;

/// The most findings that the analysis of a document keeps: a file of one a line would otherwise
/// hold many times its size in findings, and send as much again in diagnostics.
inline constexpr std::size_t KEPT_FINDINGS_LIMIT = 1000;

/// What a check of a document found.
struct Analysis {
  std::deque<Finding> findings;            // the first KEPT_FINDINGS_LIMIT, in the file's order
  std::size_t findings_not_kept = 0;       // those found after them
  std::vector<SeenStatement> statements;   // in the order of the file
  std::vector<DisplayName> display_names;  // in the order of the file
  char comment_char = 0;                   // as it stood at the end; 0 when none was settled
};

/// Checks the control file `bytes` as `TarnCtl --check` does in the folder `folder` (the current
/// one when it is empty or cannot be entered), its texts in UTF-8; the display files that its
/// uses statements find are read through `screens`, which keeps them between checks.
Analysis analyse(std::string_view bytes, const std::string& folder,
                 display::ScreenSummaries& screens);

}  // namespace tarn::lsp
