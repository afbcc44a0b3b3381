// The quick fixes of an open document's findings, each the one edit that gives the host what the
// sysop probably meant.
#include <algorithm>
#include <span>
#include <string_view>

#include "common/settings.h"
#include "common/text_bytes.h"
#include "language/char_class.h"
#include "language/text_reader.h"
#include "language/vocabulary.h"
#include "lsp/feature_text.h"

namespace tarn::lsp {
namespace {

using nlohmann::json;

json text_edit(const OpenDocument& document, std::size_t begin, std::size_t end,
               const std::string& new_text, PositionEncoding encoding) {
  return {{"range", range_json(document, begin, end, encoding)}, {"newText", new_text}};
}

json quick_fix(const OpenDocument& document, const std::string& title, json diagnostics, json edit,
               bool preferred) {
  json action = {{"title", title},
                 {"kind", "quickfix"},
                 {"diagnostics", std::move(diagnostics)},
                 {"edit", {{"changes", {{document.uri, json::array({std::move(edit)})}}}}}};
  if (preferred) action["isPreferred"] = true;
  return action;
}

// One quick fix of a finding: its title, which says what the host gets after it; the one edit
// that it makes; and whether it is the fix to take.
struct Fix {
  std::string title;
  TextSpan span;
  std::string new_text;
  bool preferred = false;
};

// The offset of a byte column of a check line.
std::size_t offset_at(const OpenDocument& document, std::int64_t line, std::size_t column) {
  return offset_of_byte_column(places_of(document), line, column);
}

// Where the statement that a finding is about lies: the statement carried out on its line.
const SeenStatement* statement_of(const OpenDocument& document, const Finding& finding) {
  const TextSpan line = whole_line(document, finding.place.line);
  const std::size_t at = offset_at(document, finding.place.line, finding.place.column);
  return statement_on_line(document.analysis, finding.place.line,
                           static_cast<std::uint64_t>(at - line.begin));
}

// The check's suggestions, each put in place of the word that matched nothing; the one to take
// when there is only one.
std::vector<Fix> suggestion_fixes(const OpenDocument& document, const Finding& finding) {
  TextSpan span = span_of_finding(document, finding);
  if (finding.subject_column != 0) {
    std::string_view subject = finding.subject;
    while (!subject.empty() && is_blank(subject.back())) subject.remove_suffix(1);
    span = {offset_at(document, finding.place.line, finding.subject_column),
            offset_at(document, finding.place.line, finding.subject_column + subject.size())};
  }
  const std::string written = document.text.substr(span.begin, span.end - span.begin);
  std::vector<Fix> fixes;
  for (const std::string& suggestion : finding.suggestions) {
    fixes.push_back({concat("Change '", written, "' to '", suggestion, "'"), span, suggestion,
                     finding.suggestions.size() == 1});
  }
  return fixes;
}

// What the sysop meant by the words after a flag's statement: on, off, or nothing plain.
enum class FlagMeant : std::uint8_t { on, off, unclear };

FlagMeant flag_meant(std::string_view words) {
  const std::string word = ascii_lowered(words);
  for (const char* off : {"off", "no", "0", "false"}) {
    if (word == off) return FlagMeant::off;
  }
  for (const char* on : {"on", "yes", "1", "true"}) {
    if (word == on) return FlagMeant::on;
  }
  return FlagMeant::unclear;
}

// The flag that a statement switches on: the one named by its statement word (`trace` switches
// the verbose log on too), or its first.
const SetSetting* flag_of(const OpenDocument& document, const SeenStatement& statement) {
  const std::span<const Setting> catalogue = settings_catalogue();
  const std::size_t begin =
      offset_at(document, statement.line, 1) +
      static_cast<std::size_t>(statement.statement.begin - statement.line_start);
  const std::string word = ascii_lowered(
      std::string_view(document.text).substr(begin, end_of_word(document.text, begin) - begin));
  const auto* row = find_row(statement_words, word.c_str());
  const SetSetting* first = nullptr;
  for (std::size_t i = 0; i < statement.set_count; ++i) {
    const Setting& setting = catalogue[statement.set[i].setting];
    if (setting.kind != SettingKind::flag) continue;
    if (row != nullptr && setting.words == std::string_view(row->full_word)) {
      return &statement.set[i];
    }
    if (first == nullptr) first = &statement.set[i];
  }
  return first;
}

// Whether a line holds statements besides the one, in the later pieces of a long line: removing
// the line would take them away too.
bool holds_other_statements(const Analysis& analysis, std::int64_t line) {
  const auto first = std::lower_bound(
      analysis.statements.begin(), analysis.statements.end(), line,
      [](const SeenStatement& statement, std::int64_t value) { return statement.line < value; });
  return first != analysis.statements.end() && first + 1 != analysis.statements.end() &&
         first->line == line && (first + 1)->line == line;
}

// Another line that switches the same flag on, or 0.
std::int64_t other_line_setting(const OpenDocument& document, const SeenStatement& statement,
                                std::size_t setting) {
  for (const SeenStatement& other : document.analysis.statements) {
    if (&other == &statement) continue;
    for (std::size_t i = 0; i < other.set_count; ++i) {
      if (other.set[i].setting == setting) return other.line;
    }
  }
  return 0;
}

// Words after a flag, which switches on whatever they say: after a word meaning off, the line
// goes; after one meaning on, the words go; after others, either, the host keeping what it has
// first. A comment would end the warning and leave the flag on, as `Snoop ; off` reads as off to
// a person: it is not offered.
std::vector<Fix> flag_fixes(const OpenDocument& document, const Finding& finding) {
  const SeenStatement* statement = statement_of(document, finding);
  const SetSetting* flag = statement != nullptr ? flag_of(document, *statement) : nullptr;
  if (flag == nullptr) return {};
  const std::string name = settings_catalogue()[flag->setting].key;
  const std::string_view text = document.text;
  const TextSpan span = span_of_finding(document, finding);
  // The words end before a comment that follows them.
  std::size_t end = span.end;
  if (finding.comment_char != 0) {
    end = std::min(end, text.find(finding.comment_char, span.begin));
    while (end > span.begin && is_blank(text[end - 1])) --end;
  }
  std::size_t from = span.begin;
  while (from > 0 && is_blank(text[from - 1])) --from;
  const std::string_view words = text.substr(span.begin, end - span.begin);
  const bool one_word = words.find_first_of(" \t") == std::string_view::npos;
  const std::int64_t other = other_line_setting(document, *statement, flag->setting);
  const std::string stays_off =
      other == 0 ? concat(name, " stays off")
                 : concat(name, " stays on: line ", std::to_string(other), " switches it on");
  Fix remove_line{concat("Remove the line (", stays_off, ")"),
                  whole_line(document, finding.place.line), "", false};
  Fix remove_words{
      concat(one_word ? "Remove the word" : "Remove the words", " (", name, " stays on)"),
      {from, end},
      "",
      false};
  if (holds_other_statements(document.analysis, finding.place.line)) return {remove_words};
  switch (flag_meant(words)) {
    case FlagMeant::off:
      remove_line.preferred = other == 0;
      return {remove_line, remove_words};
    case FlagMeant::on:
      remove_words.preferred = true;
      return {remove_words, remove_line};
    case FlagMeant::unclear:
      break;
  }
  return {remove_words, remove_line};
}

// The blank that ends a file's name before the comment character that it ran into; not where
// the comment character begins the name or a text, where a blank changes nothing.
std::vector<Fix> blank_before_comment(const OpenDocument& document, const Finding& finding) {
  const SeenStatement* statement = statement_of(document, finding);
  if (statement == nullptr || statement->set_count == 0) return {};
  if (settings_catalogue()[statement->set[0].setting].kind != SettingKind::file_name) return {};
  const std::size_t at = offset_at(document, finding.place.line, finding.place.column);
  if (at == 0 || is_blank(document.text[at - 1])) return {};
  return {{"Put a blank before the comment character", {at, at}, " ", true}};
}

// The words not read after a name that ran into the comment character: the blank before the
// comment character makes a comment of them too.
const Finding* words_after_name(const OpenDocument& document, const Finding& finding) {
  if (finding.kind != FindingKind::comment_in_text ||
      blank_before_comment(document, finding).empty()) {
    return nullptr;
  }
  for (const Finding& other : document.analysis.findings) {
    if (other.kind == FindingKind::words_not_read && other.place.line == finding.place.line &&
        other.place.column > finding.place.column) {
      return &other;
    }
  }
  return nullptr;
}

// The comment character before words that are not read; not after a name that ran into the
// comment character, whose blank (a fix of both findings) makes them a comment already.
std::vector<Fix> comment_fixes(const OpenDocument& document, const Finding& finding) {
  for (const Finding& other : document.analysis.findings) {
    if (other.kind == FindingKind::comment_in_text && other.place.line == finding.place.line &&
        words_after_name(document, other) == &finding) {
      return {};
    }
  }
  const TextSpan span = span_of_finding(document, finding);
  const char comment = finding.comment_char != 0 ? finding.comment_char : ';';
  return {
      {"Make it a comment", {span.begin, span.begin}, concat(std::string(1, comment), " "), true}};
}

// A number as written, cut short at `at`: from its first digit to the blank, the line end or the
// comment character after it.
TextSpan number_around(std::string_view text, std::size_t at, char comment) {
  std::size_t begin = at;
  while (begin > 0 && is_digit(text[begin - 1])) --begin;
  std::size_t end = at;
  while (end < text.size() && !is_blank(text[end]) && text[end] != '\r' && text[end] != '\n' &&
         (comment == 0 || text[end] != comment)) {
    ++end;
  }
  return {begin, end};
}

// The number that a number cut short by letters plainly stands for: letters O written for
// zeros (`2OO`), and for a rate the modem's `19k2` for 19200; "" for any other.
std::string number_meant(std::string_view written, bool rate) {
  const std::size_t letters = written.find_first_not_of("0123456789");
  if (letters == std::string_view::npos) return "";
  std::string digits(written);
  if (written.substr(letters).find_first_not_of("0123456789oO") == std::string_view::npos) {
    for (char& c : digits) c = c == 'o' || c == 'O' ? '0' : c;
    return digits;
  }
  const std::string_view after = written.substr(letters + 1);
  if (!rate || letters == 0 || letters > 2 || written[0] == '0' ||
      (written[letters] != 'k' && written[letters] != 'K') || after.size() > 1 ||
      (after.size() == 1 && !is_digit(after[0]))) {
    return "";
  }
  const long thousands = std::stol(std::string(written.substr(0, letters)));
  const long value = thousands * 1000 + (after.empty() ? 0 : (after[0] - '0') * 100);
  return is_modem_rate(value) ? std::to_string(value) : "";
}

// A number cut short by letters, where it plainly stands for another.
std::vector<Fix> number_fixes(const OpenDocument& document, const Finding& finding) {
  const SeenStatement* statement = statement_of(document, finding);
  if (statement == nullptr || statement->set_count == 0) return {};
  const Setting& setting = settings_catalogue()[statement->set[0].setting];
  const std::size_t at = offset_at(document, finding.place.line, finding.place.column);
  const TextSpan number = number_around(document.text, at, finding.comment_char);
  const std::string written = document.text.substr(number.begin, number.end - number.begin);
  const std::string meant = number_meant(written, setting.rate);
  if (meant.empty()) return {};
  return {{concat("Change '", written, "' to '", meant, "'"), number, meant, true}};
}

// The minus sign that the reading passes over: the host gets the number without it already.
std::vector<Fix> minus_fixes(const OpenDocument& document, const Finding& finding) {
  const std::size_t at = offset_at(document, finding.place.line, finding.place.column);
  std::size_t end = at + 1;
  while (end < document.text.size() && is_digit(document.text[end])) ++end;
  const std::string digits = document.text.substr(at + 1, end - at - 1);
  return {{concat("Remove the minus sign (the host gets ", digits, ")"), {at, at + 1}, "", true}};
}

// The control character that hides the rest of its line from the compiler.
std::vector<Fix> control_character_fixes(const OpenDocument& document, const Finding& finding) {
  const std::size_t at = offset_at(document, finding.place.line, finding.place.column);
  return {{"Remove the control character (the compiler reads the rest of the line)",
           {at, at + 1},
           "",
           true}};
}

// A comment line longer than a piece, whose later piece the compiler reads as a statement: broken
// in two at its last blank before that piece, when each half then fits in a piece.
std::vector<Fix> long_comment_fixes(const OpenDocument& document, const Finding& finding) {
  const char comment = finding.comment_char;
  const TextSpan line = whole_line(document, finding.place.line);
  const std::string_view text = document.text;
  const std::size_t first = text.find_first_not_of(" \t", line.begin);
  if (comment == 0 || first >= line.end || text[first] != comment) return {};
  const std::size_t piece = offset_at(document, finding.place.line, finding.place.column);
  std::size_t blank = piece;
  while (blank > first && !is_blank(text[blank - 1])) --blank;
  if (blank <= first + 1) return {};
  const std::size_t end = end_of_line(text, line.begin);
  const std::string rest = concat(std::string(1, comment), " ", text.substr(blank, end - blank));
  if (rest.size() > PIECE_LIMIT) return {};
  const std::string line_end =
      text.substr(end, line.end - end).find('\r') != std::string::npos ? "\r\n" : "\n";
  return {{"Break the comment in two (the host gets nothing from it)",
           {blank - 1, blank},
           concat(line_end, std::string(1, comment), " "),
           true}};
}

// A setting given again: the earlier line goes, unless it holds other statements too.
std::vector<Fix> earlier_line_fixes(const OpenDocument& document, const Finding& finding) {
  if (finding.related.empty()) return {};
  const std::int64_t earlier = finding.related.front().place.line;
  if (holds_other_statements(document.analysis, earlier)) return {};
  return {{concat("Remove the earlier line ", std::to_string(earlier)),
           whole_line(document, earlier), "", true}};
}

// The quick fixes of a finding by its kind.
std::vector<Fix> fixes_of_kind(const OpenDocument& document, const Finding& finding) {
  if (!finding.suggestions.empty()) return suggestion_fixes(document, finding);
  switch (finding.kind) {
    case FindingKind::flag_words:
      return flag_fixes(document, finding);
    case FindingKind::words_not_read:
      return comment_fixes(document, finding);
    case FindingKind::comment_in_text:
      return blank_before_comment(document, finding);
    case FindingKind::number_ends:
      return number_fixes(document, finding);
    case FindingKind::minus_sign:
      return minus_fixes(document, finding);
    case FindingKind::hidden_text:
      return control_character_fixes(document, finding);
    case FindingKind::given_again:
      return earlier_line_fixes(document, finding);
    case FindingKind::long_line:
      return long_comment_fixes(document, finding);
    default:
      return {};
  }
}

// Whether a fix would move the pieces of a line longer than a piece: its later pieces, each read
// as a line of its own, would then begin elsewhere and read otherwise. A fix that breaks the line
// makes lines that it has measured itself.
bool moves_pieces(const OpenDocument& document, const Fix& fix) {
  if (fix.new_text.find('\n') != std::string::npos) return false;
  const LineAndColumn at = byte_column_of_offset(places_of(document), fix.span.begin);
  const TextSpan line = whole_line(document, at.line);
  const LineAndColumn end =
      byte_column_of_offset(places_of(document), end_of_line(document.text, line.begin));
  if (end.column - 1 <= PIECE_LIMIT) return false;
  const bool whole = fix.span.begin == line.begin && fix.span.end == line.end;
  return !whole && fix.new_text.size() != fix.span.end - fix.span.begin;
}

// The findings that go with a finding's fixes: the words not read after a name run into the
// comment character, which its blank makes a comment; the findings of the later pieces of a long
// comment, which its break makes a comment too.
std::vector<const Finding*> fixed_with(const OpenDocument& document, const Finding& finding) {
  if (const Finding* words = words_after_name(document, finding)) return {words};
  std::vector<const Finding*> fixed;
  if (finding.kind != FindingKind::long_line || long_comment_fixes(document, finding).empty()) {
    return fixed;
  }
  for (const Finding& other : document.analysis.findings) {
    if (&other != &finding && other.place.line == finding.place.line &&
        other.place.column >= finding.place.column) {
      fixed.push_back(&other);
    }
  }
  return fixed;
}

// The quick fixes of a finding, the one to take first.
std::vector<Fix> fixes_of(const OpenDocument& document, const Finding& finding) {
  std::vector<Fix> fixes = fixes_of_kind(document, finding);
  std::erase_if(fixes, [&](const Fix& fix) { return moves_pieces(document, fix); });
  return fixes;
}

}  // namespace

json code_actions_for(const OpenDocument& document, const Position& first, const Position& last,
                      PositionEncoding encoding) {
  json actions = json::array();
  for (const Finding& finding : document.analysis.findings) {
    const TextSpan span = span_of_finding(document, finding);
    const Position start =
        position_of_offset(document.text, document.protocol_lines, span.begin, encoding);
    const Position stop =
        position_of_offset(document.text, document.protocol_lines, span.end, encoding);
    if (stop.line < first.line || start.line > last.line) continue;
    const std::vector<Fix> fixes = fixes_of(document, finding);
    if (fixes.empty()) continue;
    json diagnostics = json::array({diagnostic_of(document, finding, encoding)});
    for (const Finding* other : fixed_with(document, finding)) {
      diagnostics.push_back(diagnostic_of(document, *other, encoding));
    }
    for (const Fix& fix : fixes) {
      actions.push_back(
          quick_fix(document, fix.title, diagnostics,
                    text_edit(document, fix.span.begin, fix.span.end, fix.new_text, encoding),
                    fix.preferred));
    }
  }
  return actions;
}

}  // namespace tarn::lsp
