// The plans of the edits: for a set, the statement whose value wins and the splices that rewrite
// it, or the line that adds it; for an unset, the lines that set the setting and go.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/settings.h"
#include "common/text_bytes.h"
#include "language/edit_engine/edit_messages.h"
#include "language/edit_engine/editor.h"
#include "language/report_text.h"

namespace tarn::edit_engine {

// ----- The plan of a set

// The value that the statement gives the setting, in the new file.
std::string Editor::expected_value(const SetRequest& request, std::size_t setting) const {
  const Setting& row = setting_at_row(setting);
  if (row.kind != SettingKind::attribute_bits) return value_of(row, request.alone.parameters);
  const auto bits = static_cast<std::uint16_t>(field_of(row, old_.parameters) |
                                               field_of(row, request.alone.parameters));
  return std::string{static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
}

void Editor::plan_set(const SetRequest& request) {
  bool already = true;
  for (const std::size_t setting : request.settings) {
    already = already && value_of(setting_at_row(setting), old_.parameters) ==
                             expected_value(request, setting);
  }
  const std::size_t setting = request.settings.front();
  const Setting& row = setting_at_row(setting);
  const ValueOrigin& origin = old_.origins.settings[setting].last;
  if (already) {
    // Refused all the same when warned about: its words do not say what the host gets. With
    // --force the warnings are reported with the note, since no line written shows them.
    const char comment = old_.comment_at(origin.line != 0 ? origin.statement.begin : text_end_);
    if (refused_for_warnings(request,
                             read_lone_statement(request.text, utf8_, comment, options_))) {
      return;
    }
    already_.emplace_back(setting, request.given);
    return;
  }
  const bool replaces = request.settings.size() == 1 && row.kind != SettingKind::flag &&
                        row.kind != SettingKind::attribute_bits && origin.line != 0;
  for (const std::size_t each : request.settings) {
    targets_.push_back({each,
                        setting_at_row(each).key,
                        expected_value(request, each),
                        replaces ? Target::How::replaced : Target::How::added,
                        request.order,
                        origin.line,
                        origin.line_start,
                        {}});
  }
  if (replaces) {
    plan_replacement(request, setting, origin);
  } else {
    plan_addition(request, row.topic);
  }
}

// Lines added at the same place follow one another: only the first gives a line without a line
// end its LF.
void Editor::join_added_lines() {
  for (std::size_t i = 1; i < planned_.size(); ++i) {
    const Splice& before = planned_[i - 1].splice;
    Splice& splice = planned_[i].splice;
    if (splice.begin == splice.end && before.end == splice.begin && before.text.ends_with('\n') &&
        splice.text.starts_with('\n')) {
      splice.text.erase(0, 1);
    }
  }
}

// Once the splices are known, so that the notes give the lines of the new file.
void Editor::note_already_and_earlier_lines() {
  for (const auto& [setting, given] : already_) {
    const Setting& row = setting_at_row(setting);
    const ValueOrigin& origin = old_.origins.settings[setting].last;
    if (origin.line == 0) {
      add(FindingKind::already, 0, 0,
          formatted(already_by_default_format, row.key, echoed(given).c_str()));
    } else {
      add(FindingKind::already, new_line_of(origin.line, origin.line_start),
          origin.statement.begin - origin.line_start + 1,
          formatted(
              already_format, row.key,
              quoted(setting_value_words(row, read_setting_value(row, loaded(old_.parameters))))
                  .c_str()));
    }
  }
  for (const std::size_t setting : replaced_) {
    note_earlier_lines(setting, old_.origins.settings[setting].last);
  }
}

void Editor::plan_replacement(const SetRequest& request, std::size_t setting,
                              const ValueOrigin& origin) {
  const char comment = old_.comment_at(origin.statement.begin);
  const LoneStatement argument = read_lone_statement(request.text, utf8_, comment, options_);
  if (!argument.errors.empty() || !argument.record || !value_set(*argument.record, setting)) {
    refuse_statement(request, argument);
    return;
  }
  if (refused_for_warnings(request, argument)) return;
  const Range span{origin.statement.begin, origin.statement.end};
  const LoneStatement was = read_lone_statement(text_of(control_, span), utf8_, comment, options_);
  if (!was.record || !value_set(*was.record, setting)) {
    refuse(FindingKind::cannot_say, origin.line, 1,
           formatted(statement_cannot_say_format, static_cast<long long>(origin.line),
                     echoed(request.given).c_str()));
    return;
  }
  // The file's statement in the file's offsets.
  StatementRecord in_file = *was.record;
  in_file.statement = origin.statement;
  for (std::size_t i = 0; i < in_file.set_count; ++i) {
    in_file.set[i].value = {in_file.set[i].value.begin + span.begin,
                            in_file.set[i].value.end + span.begin};
  }
  std::optional<std::uint64_t> number_from;
  if (was.number_from) number_from = *was.number_from + span.begin;
  const Shape old_shape = shape_of(control_, in_file, setting, number_from, comment);
  const Shape new_shape =
      shape_of(request.text, *argument.record, setting, argument.number_from, comment);
  const std::string expected = expected_value(request, setting);
  const bool keyword_value = has_keyword_value(setting_at_row(setting).kind);
  std::vector<Splice> splices =
      splices_between(control_, old_shape, request.text, new_shape, tables_, keyword_value);
  std::optional<std::string> words = said(splices, old_shape, setting, expected, comment);
  if (!words) {
    // The whole statement, from its word to the end of its value.
    splices = {{old_shape.begin, old_shape.value.end,
                replacing_text(control_, old_shape, request.text, new_shape, 0, keyword_value)}};
    words = said(splices, old_shape, setting, expected, comment);
    if (!words) {
      refuse(FindingKind::cannot_say, origin.line, 1,
             formatted(statement_cannot_say_format, static_cast<long long>(origin.line),
                       echoed(request.given).c_str()));
      return;
    }
  }
  targets_.back().after = *words;
  for (Splice& splice : splices) {
    planned_.push_back(
        {std::move(splice), request.order, true, origin.line_start, origin.line, comment});
  }
  replaced_.push_back(setting);
}

// Whether the file's statement with the splices, read alone, gives the setting that value and
// no other.
// The value's words in the file's statement with the splices, when, read alone, it gives the
// setting that value and no other; nothing otherwise.
std::optional<std::string> Editor::said(const std::vector<Splice>& splices, const Shape& shape,
                                        std::size_t setting, const std::string& expected,
                                        char comment) const {
  std::uint64_t end = shape.value.end;
  for (const Splice& splice : splices) end = std::max(end, splice.end);
  const std::string text = applied(control_, shape.begin, end, splices);
  const LoneStatement alone = read_lone_statement(text, utf8_, comment, options_);
  if (!alone.errors.empty() || !alone.record || alone.record->set_count != 1 ||
      alone.record->set[0].setting != setting ||
      value_of(setting_at_row(setting), alone.parameters) != expected) {
    return std::nullopt;
  }
  return written_value(text, *alone.record, setting);
}

// The statement's fault as the check words it, with the notes that go with it.
void Editor::refuse_for_fault(const std::string& given, const Finding& fault) {
  refuse(FindingKind::statement_fault,
         formatted(statement_fault_format, echoed(given).c_str(), fault.message.c_str()));
  for (const RelatedPlace& related : fault.related) {
    outcome_.findings.back().related.push_back({{}, related.text});
  }
}

void Editor::refuse_statement(const SetRequest& request, const LoneStatement& argument) {
  if (!argument.errors.empty()) {
    refuse_for_fault(request.given, argument.errors.front());
  } else {
    refuse(FindingKind::statement_sets_nothing,
           formatted(statement_sets_nothing_format, echoed(request.given).c_str()));
  }
}

// The check's warnings about the statement read alone where it would stand, the comment
// character as it is there: each refuses the edit, unless it is written all the same.
bool Editor::refused_for_warnings(const SetRequest& request, const LoneStatement& argument) {
  bool refused = false;
  for (const Finding& warning : argument.warnings) {
    if (warning.kind == FindingKind::given_again) continue;
    outcome_.warned.push_back(warning);
    if (options_.write_warned) {
      forced_.emplace_back(request.given, warning);
    } else {
      refuse_for_warning(request.given, warning);
      refused = true;
    }
  }
  return refused;
}

void Editor::refuse_for_warning(const std::string& given, const Finding& warning) {
  refuse(FindingKind::statement_warned,
         formatted(statement_warned_format, echoed(given).c_str(), warning.message.c_str()));
  for (const RelatedPlace& related : warning.related) {
    outcome_.findings.back().related.push_back({{}, related.text});
  }
}

// The earlier lines that the winning one overrides: the nearest few by name, the rest counted.
void Editor::note_earlier_lines(std::size_t setting, const ValueOrigin& winner) {
  const Recent& recent = old_.recent[setting];
  if (recent.count < 2) return;
  const std::size_t earlier = recent.count - 1;
  const std::size_t named = std::min(earlier, Recent::kept - 1);
  const char* const key = setting_at_row(setting).key;
  const auto wins = static_cast<long long>(new_line_of(winner.line, winner.line_start));
  // The statement `back` places before the winning one.
  const auto seen = [&](std::size_t back) -> const StatementPlace& {
    return recent.last[(recent.count - 1 - back) % Recent::kept];
  };
  const auto column = [](const StatementPlace& at) { return at.begin - at.line_start + 1; };
  if (earlier > named) {
    const StatementPlace& nearest = seen(named);
    add(FindingKind::also_sets, new_line_of(recent.first.line, recent.first.line_start),
        column(recent.first),
        formatted(more_also_set_format, earlier - named,
                  static_cast<long long>(new_line_of(nearest.line, nearest.line_start)), key));
  }
  for (std::size_t back = named; back >= 1; --back) {
    const StatementPlace& at = seen(back);
    const std::int64_t line = new_line_of(at.line, at.line_start);
    add(FindingKind::also_sets, line, column(at),
        formatted(also_sets_format, static_cast<long long>(line), key, wins));
  }
}

Editor::LineEnd Editor::line_end_after(std::uint64_t from) const {
  const std::size_t lf = control_.find('\n', from);
  if (lf == std::string_view::npos || lf >= text_end_) return {text_end_, {}};
  const bool crlf = lf > 0 && control_[lf - 1] == '\r';
  return {lf + 1, crlf ? std::string_view("\r\n") : std::string_view("\n")};
}

// After the last line of the same statement word, or where there is none after the last line of
// the topic, with that line's line end; where the topic has none either, before the end of the
// text and its Ctrl-Z, with the line end of the last line. A line without one gets a LF first,
// so that the two never join.
void Editor::plan_addition(const SetRequest& request, Topic topic) {
  const LastOfWord* same = last_of_same_word(request);
  std::optional<std::uint64_t> after;
  if (same != nullptr) {
    after = same->statement.end;
  } else if (const ValueOrigin* last = last_of_topic(topic)) {
    after = last->statement.end;
  }
  std::uint64_t at = text_end_;
  std::string_view line_end = "\n";
  bool lf_first = false;
  if (after) {
    const LineEnd end = line_end_after(*after);
    at = end.next;
    lf_first = end.text.empty();
    if (!lf_first) line_end = end.text;
  } else if (text_end_ != content_start()) {
    lf_first = control_[text_end_ - 1] != '\n';
    if (!lf_first && text_end_ >= 2 && control_[text_end_ - 2] == '\r') line_end = "\r\n";
  }
  const char comment = old_.comment_at(at);
  const LoneStatement argument = read_lone_statement(request.text, utf8_, comment, options_);
  if (!argument.errors.empty() || !argument.record ||
      settings_of(*argument.record) != request.settings) {
    refuse_statement(request, argument);
    return;
  }
  if (refused_for_warnings(request, argument)) return;
  const std::string line = in_files_case(request, argument, comment, same);
  std::string text = (lf_first ? "\n" : "") + line + std::string(line_end);
  planned_.push_back({{at, at, std::move(text)}, request.order, false, at, 0, comment});
  for (Target& target : targets_) {
    if (target.order != request.order) continue;
    target.after = written_value(line, *argument.record, target.setting);
  }
}

// The last line of the file whose statement word is the new statement's.
const LastOfWord* Editor::last_of_same_word(const SetRequest& request) const {
  if (!request.alone.record) return nullptr;
  const auto row = statement_word_row(request.text, request.alone.record->statement.begin);
  if (!row || old_.last_of_word[*row].line == 0) return nullptr;
  return &old_.last_of_word[*row];
}

// The statement as a new line writes it: its statement word in the form of most of the file's
// statement words; each word after it in the form of the word at its place in the last line of
// the same statement word, where that one has a form, else in the form of the word before it; the
// value too where it is a word of the language. Texts, names and numbers stay as given.
std::string Editor::in_files_case(const SetRequest& request, const LoneStatement& argument,
                                  char comment, const LastOfWord* same) const {
  const std::size_t setting = request.settings.front();
  const Shape shape =
      shape_of(request.text, *argument.record, setting, argument.number_from, comment);
  std::vector<Range> words = shape.words;
  if (has_keyword_value(setting_at_row(setting).kind)) {
    for (const Range& word : blank_separated(request.text, shape.value)) words.push_back(word);
  }
  std::vector<Range> beside;
  if (same != nullptr) beside = blank_separated(control_, same->statement);
  std::string line = request.text;
  CaseForm form = most_used(old_.statement_case);
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (k > 0 && k < beside.size()) {
      const CaseForm there = case_form(text_of(control_, beside[k]));
      if (there != CaseForm::other) form = there;
    }
    const std::string cased = in_case(text_of(request.text, words[k]), form);
    line.replace(words[k].begin, cased.size(), cased);
  }
  return line;
}

// The words of a setting's value in the statement that gives it, DOS bytes.
std::string Editor::written_value(std::string_view bytes, const StatementRecord& record,
                                  std::size_t setting) const {
  const SetValue* set = value_set(record, setting);
  if (set == nullptr) return {};
  Range value{set->value.begin, set->value.end};
  if (has_word_value(setting_at_row(setting).kind)) {
    value = whole_word(bytes, value, value.begin, 0);
  }
  return dos_text(text_of(bytes, value));
}

std::uint64_t Editor::content_start() const { return utf8_ ? BYTE_ORDER_MARK.size() : 0; }

// The last statement of the file that sets a setting of the topic: the last of the settings'
// own last ones.
const ValueOrigin* Editor::last_of_topic(Topic topic) const {
  const ValueOrigin* last = nullptr;
  for (const Setting& row : settings_catalogue()) {
    const ValueOrigin& origin = old_.origins.settings[setting_index(row)].last;
    if (row.topic != topic || origin.line == 0) continue;
    if (last == nullptr || origin.statement.begin > last->statement.begin) last = &origin;
  }
  return last;
}

// ----- The plan of an unset

bool Editor::is_target(const SettingStatement& statement, const UnsetRequest& request) const {
  const SetValue* set = value_set(statement.record, request.setting);
  if (set == nullptr) return false;
  if (!request.attribute) return true;
  const Range value{set->value.begin, set->value.end};
  return bit_of_word(text_of(control_, value), attributes_) == request.attribute->bit;
}

void Editor::plan_unset(const UnsetRequest& request) {
  const Setting& row = setting_at_row(request.setting);
  std::string expected = value_of(row, defaults_);
  if (request.attribute) {
    const auto bits =
        static_cast<std::uint16_t>(field_of(row, old_.parameters) & ~request.attribute->bit);
    expected = std::string{static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
  }
  std::vector<const SettingStatement*> removed;
  for (const SettingStatement& statement : old_.statements) {
    if (is_target(statement, request)) removed.push_back(&statement);
  }
  if (removed.empty()) {
    if (request.attribute) {
      add(FindingKind::already, 0, 0,
          formatted(no_line_adds_format, request.attribute->words.c_str(), row.key));
    } else {
      add(FindingKind::already, 0, 0, formatted(already_default_format, row.key));
    }
    return;
  }
  const std::string name =
      request.attribute ? std::string(row.key) + "." + request.attribute->name : row.key;
  targets_.push_back({request.setting,
                      name,
                      expected,
                      Target::How::removed,
                      request.order,
                      removed.back()->record.line,
                      0,
                      {}});
  for (const SettingStatement* statement : removed) {
    if (!removable(*statement, request)) continue;
    const LineEnd end = line_end_after(statement->record.statement.end);
    const std::uint64_t begin = statement->record.line_start;
    const bool planned = std::any_of(planned_.begin(), planned_.end(), [&](const Planned& p) {
      return p.splice.begin == begin && p.splice.end == end.next && p.splice.text.empty();
    });
    if (!planned) {
      planned_.push_back(
          {{begin, end.next, {}}, request.order, false, begin, statement->record.line});
    }
  }
}

// A line is removed only when all it sets is unset, and it holds no other statement.
bool Editor::removable(const SettingStatement& statement, const UnsetRequest& request) {
  const auto line = static_cast<long long>(statement.record.line);
  if (statement.statements_on_line > 1) {
    int targets = 0;
    for (const SettingStatement& other : old_.statements) {
      if (other.record.line == statement.record.line && is_target(other, request)) ++targets;
    }
    if (targets != statement.statements_on_line) {
      refuse(FindingKind::line_holds_more, statement.record.line, 1,
             formatted(line_holds_more_format, line));
      return false;
    }
  }
  std::vector<std::size_t> settings = settings_of(statement.record);
  for (const SharedLine& shared : old_.shared_lines) {
    if (shared.line == statement.record.line) settings = shared.settings;
  }
  for (const std::size_t setting : settings) {
    const bool unset = std::any_of(unsets_.begin(), unsets_.end(), [&](const UnsetRequest& u) {
      return u.setting == setting && !u.attribute;
    });
    if (setting == request.setting || unset) continue;
    refuse(FindingKind::line_sets_more, statement.record.line, 1,
           formatted(line_sets_more_format, line, setting_at_row(setting).key));
    return false;
  }
  return begins_with_statement(statement, request);
}

// A line longer than a piece goes only when it begins with a statement that goes: a comment line
// whose later piece reads as the statement would take the comment's text with it.
bool Editor::begins_with_statement(const SettingStatement& statement, const UnsetRequest& request) {
  const std::uint64_t start = std::max(statement.record.line_start, content_start());
  const LineEnd end = line_end_after(start);
  const std::string_view text = control_.substr(start, end.next - end.text.size() - start);
  const std::size_t length = characters_in(text, utf8_);
  if (length <= PIECE_LIMIT) return true;
  const std::size_t first = text.find_first_not_of(" \t");
  const bool begins = std::any_of(
      old_.statements.begin(), old_.statements.end(), [&](const SettingStatement& other) {
        return other.record.line == statement.record.line && is_target(other, request) &&
               other.record.statement.begin == start + first;
      });
  if (begins) return true;
  const auto line = static_cast<long long>(statement.record.line);
  refuse(FindingKind::long_line_kept, statement.record.line, 1,
         formatted(long_line_kept_format, line, length));
  return false;
}

}  // namespace tarn::edit_engine
