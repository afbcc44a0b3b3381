// The new file that the splices make: its lines checked, read again and compared with the old
// one setting by setting, and the report of what changed.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/setting_value.h"
#include "common/settings.h"
#include "common/text_bytes.h"
#include "language/edit_engine/edit_messages.h"
#include "language/edit_engine/editor.h"
#include "language/in_memory.h"
#include "language/report_text.h"
#include "language/text_reader.h"

namespace tarn::edit_engine {

// ----- The edited file

bool Editor::splices_apart() {
  for (std::size_t i = 1; i < planned_.size(); ++i) {
    if (planned_[i].splice.begin < planned_[i - 1].splice.end) {
      const std::int64_t line = std::max(planned_[i].line, planned_[i - 1].line);
      refuse(FindingKind::overlap, line, 1,
             formatted(overlap_format, static_cast<long long>(line)));
      return false;
    }
  }
  return true;
}

// A line longer than one piece keeps its length, so that its later pieces are read as before;
// no line becomes longer than one.
bool Editor::line_lengths_kept() {
  for (std::size_t i = 0; i < planned_.size(); ++i) {
    if (!planned_[i].within_line || (i > 0 && planned_[i - 1].within_line &&
                                     planned_[i - 1].line_start == planned_[i].line_start)) {
      continue;
    }
    const std::uint64_t start = planned_[i].line_start;
    const LineEnd end = line_end_after(start);
    const std::uint64_t content_end = end.next - end.text.size();
    const std::size_t before = characters_in(control_.substr(start, content_end - start), utf8_);
    std::size_t after = before;
    for (std::size_t k = i; k < planned_.size() && planned_[k].line_start == start; ++k) {
      const Splice& splice = planned_[k].splice;
      after -= characters_in(control_.substr(splice.begin, splice.end - splice.begin), utf8_);
      after += characters_in(splice.text, utf8_);
    }
    const auto line = static_cast<long long>(planned_[i].line);
    if (before > PIECE_LIMIT && after != before) {
      refuse(FindingKind::long_line_kept, planned_[i].line, 1,
             formatted(long_line_kept_format, line, before));
      return false;
    }
    if (before <= PIECE_LIMIT && after > PIECE_LIMIT) {
      refuse(FindingKind::long_line_made, planned_[i].line, 1,
             formatted(long_line_made_format, line, after));
      return false;
    }
  }
  return true;
}

std::string Editor::apply_splices() const {
  std::vector<Splice> splices;
  for (const Planned& planned : planned_) splices.push_back(planned.splice);
  return applied(control_, 0, control_.size(), splices);
}

// The lines of the new file whose text the splices wrote, for the warnings about them.
std::vector<EditedLine> Editor::edited_lines(const std::string& edited) const {
  std::vector<EditedLine> lines;
  std::uint64_t old_at = 0;
  std::uint64_t new_at = 0;
  for (const Planned& planned : planned_) {
    const Splice& splice = planned.splice;
    new_at += splice.begin - old_at;
    old_at = splice.end;
    const std::uint64_t begin = new_at;
    new_at += splice.text.size();
    if (splice.text.empty()) continue;
    // A line end given to the line before an added one does not change that line's text.
    const bool lf_first = splice.text.front() == '\n';
    std::uint64_t at = start_of_line(edited, begin + (lf_first ? 1 : 0));
    for (;;) {
      const std::size_t lf = edited.find('\n', at);
      std::uint64_t end = lf == std::string::npos ? edited.size() : lf;
      while (end > at && edited[end - 1] == '\r') --end;
      if (lines.empty() || lines.back().begin != at) {
        lines.push_back({at, end, planned.comment_char, planned.order, {}});
        if (planned.within_line) lines.back().old_start = planned.line_start;
      }
      if (lf == std::string::npos || lf + 1 >= new_at) break;
      at = lf + 1;
    }
  }
  return lines;
}

std::uint64_t Editor::start_of_line(const std::string& bytes, std::uint64_t at) {
  const std::size_t lf = at == 0 ? std::string::npos : bytes.rfind('\n', at - 1);
  return lf == std::string::npos ? 0 : lf + 1;
}

// The warnings about the traps of the language on the lines that the edit wrote, each line read
// alone with the comment character that stands where it lies. Those that the edit brings in
// refuse it, unless the statements are written all the same; false when refused.
bool Editor::warn_about_edited_lines(const std::string& edited) {
  const std::size_t first = outcome_.findings.size();
  for (const EditedLine& line : edited_lines(edited)) {
    std::uint64_t begin = line.begin;
    if (begin == 0 && utf8_) begin = BYTE_ORDER_MARK.size();
    const LoneStatement alone =
        read_lone_statement(std::string_view(edited).substr(begin, line.end - begin), utf8_,
                            line.comment_char, options_);
    // What the line was warned about before the edit is not the edit's.
    std::map<FindingKey, int> before;
    if (line.old_start) {
      const std::uint64_t start = std::max(*line.old_start, content_start());
      const LineEnd end = line_end_after(start);
      const std::string_view text = control_.substr(start, end.next - end.text.size() - start);
      for (const Finding& warning :
           read_lone_statement(text, utf8_, line.comment_char, options_).warnings) {
        ++before[key_of(warning)];
      }
    }
    for (Finding warning : alone.warnings) {
      if (warning.kind == FindingKind::given_again) continue;
      int& count = before[key_of(warning)];
      if (count > 0) {
        --count;
        continue;
      }
      // Counted only for a line that has a warning: the lines before it may be many.
      const auto number = 1 + static_cast<std::int64_t>(
                                  count_of(std::string_view(edited).substr(0, line.begin), '\n'));
      const std::int64_t alone_line = warning.place.line;
      warning.place.line = number;
      for (RelatedPlace& related : warning.related) {
        if (related.place.line == alone_line) related.place.line = number;
      }
      if (!options_.write_warned) {
        refuse_for_warning(given_of_edit(line.order), warning);
        outcome_.warned.push_back(std::move(warning));
        continue;
      }
      outcome_.findings.push_back(std::move(warning));
    }
  }
  if (refused_) return false;
  report_forced_warnings(first);
  return true;
}

// The warnings of statements written all the same that no edited line shows: a word not read
// that the edit did not write, a minus sign it left out.
void Editor::report_forced_warnings(std::size_t first_of_edited_lines) {
  const auto shown = outcome_.findings.begin() + static_cast<std::ptrdiff_t>(first_of_edited_lines);
  std::vector<Finding> unshown;
  for (const auto& [given, each] : forced_) {
    const Finding& warning = each;  // clang before 16 takes no structured binding into a lambda
    const bool on_a_line = std::any_of(shown, outcome_.findings.end(), [&](const Finding& f) {
      return f.kind == warning.kind && f.message == warning.message;
    });
    if (on_a_line) continue;
    Finding finding = finding_of(FindingKind::statement_forced);
    finding.message =
        formatted(statement_forced_format, echoed(given).c_str(), warning.message.c_str());
    unshown.push_back(std::move(finding));
  }
  // What TarnSetup shows of them: the edited lines' warnings too.
  for (auto finding = shown; finding != outcome_.findings.end(); ++finding) {
    const bool known = std::any_of(outcome_.warned.begin(), outcome_.warned.end(),
                                   [&](const Finding& w) { return w.message == finding->message; });
    if (!known) outcome_.warned.push_back(*finding);
  }
  outcome_.findings.insert(outcome_.findings.end(), unshown.begin(), unshown.end());
}

// The statement of the edit of that order, as given.
std::string Editor::given_of_edit(std::size_t order) const {
  for (const SetRequest& request : sets_) {
    if (request.order == order) return request.given;
  }
  return {};
}

// The line of the new file that the old line that begins at `line_start` becomes: it moves by
// the lines that splices before it add or take away.
std::int64_t Editor::new_line_of(std::int64_t line, std::uint64_t line_start) const {
  for (const Planned& planned : planned_) {
    const Splice& splice = planned.splice;
    if (splice.end > line_start) continue;
    line += static_cast<std::int64_t>(count_of(splice.text, '\n'));
    line -= static_cast<std::int64_t>(
        count_of(control_.substr(splice.begin, splice.end - splice.begin), '\n'));
  }
  return line;
}

// The parameter file of the new bytes; nothing when they hold an error that the old ones did
// not. Where the old ones compile, a compile in memory tells it; the check reads the new bytes
// only where there are errors to tell apart or to report.
std::optional<std::vector<std::uint8_t>> Editor::parameters_of(const std::string& edited) {
  if (old_.errors.empty()) {
    if (auto compiled = compile_in_memory(edited, nullptr, options_.display_files)) {
      return compiled;
    }
  }
  Reading now = read_control(edited, KeptSettings{}, options_);
  if (!errors_kept(now)) return std::nullopt;
  return std::move(now.parameters);
}

// Errors that were in the file before are notes; one that the edit brings in refuses it.
bool Editor::errors_kept(const Reading& now) {
  std::map<FindingKey, int> before;
  for (const Finding& finding : old_.errors) {
    ++before[key_of(finding)];
  }
  std::vector<Finding> kept;
  bool brought_in = false;
  for (const Finding& finding : now.errors) {
    int& count = before[key_of(finding)];
    if (count > 0) {
      --count;
      Finding note = finding;
      note.severity = Severity::note;
      note.message = formatted(error_kept_format, finding.message.c_str());
      kept.push_back(std::move(note));
    } else {
      brought_in = true;
      outcome_.findings.push_back(finding);
    }
  }
  if (brought_in) {
    refused_ = true;
    return false;
  }
  outcome_.findings.insert(outcome_.findings.end(), kept.begin(), kept.end());
  return true;
}

bool Editor::others_unchanged(const std::vector<std::uint8_t>& now) {
  for (const Setting& row : settings_catalogue()) {
    if (changed_[setting_index(row)]) continue;
    if (value_of(row, old_.parameters) == value_of(row, now)) continue;
    refuse(FindingKind::other_setting, formatted(other_setting_format, row.key));
    return false;
  }
  return true;
}

bool Editor::targets_reached(const std::vector<std::uint8_t>& now) {
  for (const Target& target : targets_) {
    const Setting& row = setting_at_row(target.setting);
    if (value_of(row, now) == target.expected) continue;
    if (target.how == Target::How::removed) {
      refuse(FindingKind::not_default, formatted(not_default_format, target.name.c_str()));
    } else {
      refuse(FindingKind::not_given, formatted(not_given_format, target.name.c_str(),
                                               echoed(given_for(target.setting)).c_str()));
    }
    return false;
  }
  return true;
}

std::string Editor::given_for(std::size_t setting) const {
  for (const SetRequest& request : sets_) {
    if (std::find(request.settings.begin(), request.settings.end(), setting) !=
        request.settings.end()) {
      return request.given;
    }
  }
  return {};
}

// ----- The report

void Editor::report_changes(const std::vector<std::uint8_t>& now) {
  const ParameterFile before = loaded(old_.parameters);
  const ParameterFile after = loaded(now);
  for (const Target& target : targets_) {
    const Setting& row = setting_at_row(target.setting);
    if (value_of(row, old_.parameters) == value_of(row, now)) continue;
    SettingChange change;
    change.name = target.name;
    const bool no_line_before = old_.origins.settings[target.setting].last.line == 0;
    change.before = report_words(row, read_setting_value(row, before), no_line_before);
    switch (target.how) {
      case Target::How::replaced:
        change.line = new_line_of(target.old_line, target.old_line_start);
        break;
      case Target::How::added:
        change.line = added_line(target.order);
        break;
      case Target::How::removed:
        change.line = target.old_line;
        break;
    }
    const SettingValue value = read_setting_value(row, after);
    const bool no_line_after =
        target.how == Target::How::removed && is_default_setting_value(row, value);
    change.after = report_words(row, value, no_line_after);
    outcome_.changes.push_back(std::move(change));
  }
}

// A parameter file's bytes as read back, for the words of its values.
ParameterFile Editor::loaded(std::span<const std::uint8_t> bytes) {
  ParameterFile file;
  load_parameter_file(bytes, bytes.size(), file);
  return file;
}

// A value as every report words it; one that no line gives is marked as the default.
std::string Editor::report_words(const Setting& row, const SettingValue& value, bool no_line) {
  return setting_value_words(row, value) + (no_line ? " (the default)" : "");
}

// The line of the new file on which the statement that an edit adds stands.
std::int64_t Editor::added_line(std::size_t order) const {
  std::int64_t shift = 0;
  for (const Planned& planned : planned_) {
    const Splice& splice = planned.splice;
    if (planned.order == order && !planned.within_line && splice.begin == splice.end) {
      const std::string_view before = control_.substr(0, splice.begin);
      return 1 + static_cast<std::int64_t>(count_of(before, '\n')) + shift +
             (splice.text.starts_with('\n') ? 1 : 0);
    }
    shift += static_cast<std::int64_t>(count_of(splice.text, '\n'));
    shift -= static_cast<std::int64_t>(
        count_of(control_.substr(splice.begin, splice.end - splice.begin), '\n'));
  }
  return 0;
}

}  // namespace tarn::edit_engine
