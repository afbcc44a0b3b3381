// The display files that uses statements name, as the check sees them: where the host looked for
// one that is missing, and the warnings about one that is found, each file once.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "display/screen_summary.h"
#include "language/check_engine/check_engine.h"
#include "language/compilation.h"
#include "language/findings.h"

namespace tarn::check_engine {

// Where uses statements look for their display files, as the check's caller says, noting the
// name of the last one found, which the check then looks at.
class NotedDisplayFiles final : public DisplayFiles {
 public:
  explicit NotedDisplayFiles(const DisplayFiles* looked_in) : looked_in_(looked_in) {}
  bool exists(const std::string& dos_name) const override {
    const bool found =
        looked_in_ != nullptr ? looked_in_->exists(dos_name) : DisplayFiles::exists(dos_name);
    if (found) found_ = dos_name;
    return found;
  }
  /// The name of the display file found since it was last forgotten, if any.
  const std::optional<std::string>& found() const { return found_; }
  void forget() const { found_.reset(); }

 private:
  const DisplayFiles* looked_in_;
  mutable std::optional<std::string> found_;
};

/// Adds to the finding of a display file not found where the host looked for it, or the drive
/// that the host has no folder for.
void explain_missing_file(Finding& finding, const std::string& name, DosTextForm form);

/// Where on the control file a warning about a display file stands: the statement that found it.
struct StatementPlace {
  FilePlace place;
  std::int64_t compile_line = 0;
  char comment_char = 0;
};

// The display files that the check looks at, as a caller's terminal shows them: each once, at the
// first line that names it, one warning of each kind at its first place.
class ScreenChecks {
 public:
  // No summaries: the display files are not looked at.
  ScreenChecks(display::ScreenSummaries* screens, DosTextForm form)
      : screens_(screens), form_(form) {}

  bool looks_at_screens() const { return screens_ != nullptr; }

  /// The warnings about the display file of this DOS name, at the statement that found it;
  /// nothing for a file looked at before, or one that could not be read.
  std::vector<Finding> look_at(const std::string& dos_name, const StatementPlace& at);

 private:
  display::ScreenSummaries* screens_;
  DosTextForm form_;
  std::set<std::string> looked_at_;  // the host paths of the display files looked at
};

}  // namespace tarn::check_engine
