// The display files that uses statements name, as the check sees them: the notes on one that is
// missing, and the warnings about the display files found.
#include "language/check_engine/display_checks.h"

#include <utility>

#include "display/display_file.h"
#include "language/check_engine/check_messages.h"
#include "language/check_engine/line_text.h"
#include "language/report_text.h"
#include "platform/code_page.h"
#include "platform/platform.h"

namespace tarn::check_engine {
namespace {

// A warning about a display file, at the statement, with a note at its place in the display file.
Finding about_screen(FindingKind kind, const StatementPlace& at, std::string text,
                     const std::string& file, const display::ScreenPlace& place, std::size_t length,
                     std::string note) {
  Finding finding = finding_of(kind);
  finding.place = at.place;
  finding.compile_line = at.compile_line;
  finding.comment_char = at.comment_char;
  finding.message = std::move(text);
  const std::size_t byte_column = place.offset - place.line_start + 1;
  finding.related.push_back(
      {{static_cast<std::int64_t>(place.line), byte_column, byte_column + length},
       std::move(note),
       file});
  return finding;
}

}  // namespace

void explain_missing_file(Finding& finding, const std::string& name, DosTextForm form) {
  const FilePlace place = finding.place;
  if (const auto path = platform::host_path(name, platform::NameCharacters::dos)) {
    const std::string shown_path =
        form == DosTextForm::utf8 ? platform::host_path_in_utf8(*path) : *path;
    finding.related.push_back({place, formatted(looked_for_format, shown_path.c_str())});
  } else if (name.size() >= 2 && name[1] == ':') {
    const char drive = static_cast<char>(name[0] >= 'a' && name[0] <= 'z' ? name[0] - 32 : name[0]);
    finding.related.push_back({place, formatted(no_drive_format, drive, drive)});
  }
}

std::vector<Finding> ScreenChecks::look_at(const std::string& dos_name, const StatementPlace& at) {
  std::vector<Finding> findings;
  const display::DisplayLookup lookup = display::look_up_display_file(dos_name);
  if (!lookup.host_path || !looked_at_.insert(*lookup.host_path).second) return findings;
  const display::ScreenSummary& screen = screens_->summary(*lookup.host_path);
  if (!screen.error.empty()) return findings;
  const std::string name = quoted_text(form_, lookup.dos_name);
  const std::string file =
      form_ == DosTextForm::utf8 ? platform::host_path_in_utf8(screen.host_path) : screen.host_path;
  const display::ScreenFacts& facts = screen.facts;
  if (facts.first_utf8) {
    const std::string character = screen.first_utf8_character;
    const std::string seen = platform::dos_text_in_utf8(character);
    findings.push_back(about_screen(
        FindingKind::display_file_utf8, at,
        formatted(display_utf8_format, name.c_str(), character.c_str(), seen.c_str()), file,
        *facts.first_utf8, character.size(), formatted(display_utf8_place_format, seen.c_str())));
  }
  if (facts.first_long_line) {
    findings.push_back(
        about_screen(FindingKind::display_line_too_long, at,
                     formatted(display_long_line_format, facts.first_long_line->line, name.c_str()),
                     file, *facts.first_long_line, 1, display_long_line_place_format));
  }
  if (facts.cut_escape) {
    findings.push_back(about_screen(FindingKind::display_escape_cut, at,
                                    formatted(display_escape_cut_format, name.c_str()), file,
                                    *facts.cut_escape, 1, display_escape_cut_place_format));
  }
  return findings;
}

}  // namespace tarn::check_engine
