// Diagnostics, hover, completion, symbols and quick fixes, made from the check's findings, the
// statements it carried out and the keyword tables of the vocabulary.
#include "lsp/features.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string_view>

#include "common/settings.h"
#include "common/text_bytes.h"
#include "language/char_class.h"
#include "language/check_engine/check_messages.h"
#include "language/text_reader.h"
#include "language/vocabulary.h"

namespace tarn::lsp {
namespace {

using nlohmann::json;

BytePlaces places_of(const OpenDocument& document) {
  return {document.text, document.check_lines, document.form, document.mark_in_text};
}

json position_json(const OpenDocument& document, std::size_t offset, PositionEncoding encoding) {
  const Position position =
      position_of_offset(document.text, document.protocol_lines, offset, encoding);
  return {{"line", position.line}, {"character", position.character}};
}

json range_json(const OpenDocument& document, std::size_t begin, std::size_t end,
                PositionEncoding encoding) {
  return {{"start", position_json(document, begin, encoding)},
          {"end", position_json(document, end, encoding)}};
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Where the check line that holds `offset` ends, before its line end and trailing blanks.
std::size_t end_of_line(std::string_view text, std::size_t offset) {
  std::size_t end = text.find('\n', offset);
  if (end == std::string_view::npos) end = text.size();
  while (end > offset && (is_blank(text[end - 1]) || text[end - 1] == '\r')) --end;
  return end;
}

// The run of characters other than blanks and line ends from `offset` on.
std::size_t end_of_word(std::string_view text, std::size_t offset) {
  std::size_t end = offset;
  while (end < text.size() && !is_blank(text[end]) && text[end] != '\r' && text[end] != '\n') {
    ++end;
  }
  return end;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

bool is_one_of(FindingKind kind, std::initializer_list<FindingKind> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The stretch of the text that a finding is about: the word at fault, or the rest of the line.
struct TextSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

TextSpan span_of_place(const OpenDocument& document, const FilePlace& place) {
  if (place.line == 0) return {};
  const std::size_t begin = offset_of_byte_column(places_of(document), place.line, place.column);
  return {begin, end_of_word(document.text, begin)};
}

TextSpan span_of_finding(const OpenDocument& document, const Finding& finding) {
  if (finding.place.line == 0) return {};
  const std::string_view text = document.text;
  const std::size_t begin =
      offset_of_byte_column(places_of(document), finding.place.line, finding.place.column);
  const FindingKind kind = finding.kind;
  if (finding.detail_is_whole_line ||
      is_one_of(kind, {FindingKind::words_not_read, FindingKind::flag_words, FindingKind::long_line,
                       FindingKind::given_again, FindingKind::comment_in_text}) ||
      is_fault(finding, Fault::foreign_character)) {
    return {begin, std::max(begin, end_of_line(text, begin))};
  }
  if (kind == FindingKind::utf8_without_mark && begin < text.size()) {
    return {begin, std::min(text.size(), begin + utf8_length(text, begin))};
  }
  if (!finding.subject.empty() && begin + finding.subject.size() <= text.size() &&
      equal_ignoring_case(text.substr(begin, finding.subject.size()), finding.subject)) {
    std::size_t end = begin + finding.subject.size();
    while (end > begin && is_blank(text[end - 1])) --end;
    return {begin, end};
  }
  return {begin, end_of_word(text, begin)};
}

int severity_number(Severity severity) {
  switch (severity) {
    case Severity::error:
      return 1;
    case Severity::warning:
      return 2;
    default:
      return 3;
  }
}

// A place in another file than the document, which the server does not hold: its line, and its
// bytes taken as characters.
json range_in_other_file(const FilePlace& place) {
  const auto line = static_cast<std::int64_t>(place.line) - 1;
  const auto start = static_cast<std::int64_t>(place.column) - 1;
  const auto end = static_cast<std::int64_t>(std::max(place.end_column, place.column)) - 1;
  return {{"start", {{"line", line}, {"character", start}}},
          {"end", {{"line", line}, {"character", end}}}};
}

// The diagnostics are written as text, a piece at a time: a tree of JSON values for each of many
// findings would cost more than the check that found them.
void append_string(std::string& text, std::string_view value) {
  text += json(value).dump(-1, ' ', false, json::error_handler_t::replace);
}

void append_position(std::string& text, const OpenDocument& document, std::size_t offset,
                     PositionEncoding encoding) {
  const Position position =
      position_of_offset(document.text, document.protocol_lines, offset, encoding);
  text += R"({"line":)";
  text += std::to_string(position.line);
  text += R"(,"character":)";
  text += std::to_string(position.character);
  text += '}';
}

void append_range(std::string& text, const OpenDocument& document, TextSpan span,
                  PositionEncoding encoding) {
  text += R"({"start":)";
  append_position(text, document, span.begin, encoding);
  text += R"(,"end":)";
  append_position(text, document, span.end, encoding);
  text += '}';
}

void append_diagnostic(std::string& text, const OpenDocument& document, const Finding& finding,
                       PositionEncoding encoding, RelatedNotes notes) {
  text += R"({"range":)";
  append_range(text, document, span_of_finding(document, finding), encoding);
  text += R"(,"severity":)";
  text += std::to_string(severity_number(finding.severity));
  text += R"(,"code":)";
  append_string(text, name_of(finding));
  text += R"(,"source":"TarnCtl","message":)";
  if (notes == RelatedNotes::in_message) {
    std::string message = finding.message;
    for (const RelatedPlace& place : finding.related) {
      message += '\n';
      // A note about another file says where in it.
      if (!place.file.empty()) {
        message += concat(place.file, ":", std::to_string(place.place.line), ":",
                          std::to_string(place.place.column), ": ");
      }
      message += place.text;
    }
    append_string(text, message);
  } else {
    append_string(text, finding.message);
  }
  if (notes == RelatedNotes::as_places && !finding.related.empty()) {
    text += R"(,"relatedInformation":[)";
    bool first = true;
    for (const RelatedPlace& place : finding.related) {
      if (!first) text += ',';
      first = false;
      text += R"({"location":{"uri":)";
      if (place.file.empty()) {
        append_string(text, document.uri);
        text += R"(,"range":)";
        append_range(text, document, span_of_place(document, place.place), encoding);
      } else {
        append_string(text, uri_of_host_path(place.file));
        text += R"(,"range":)";
        text += range_in_other_file(place.place).dump();
      }
      text += R"(},"message":)";
      append_string(text, place.text);
      text += '}';
    }
    text += ']';
  }
  text += '}';
}

// The diagnostic of one finding as a value, for the code actions that name it.
json diagnostic_of(const OpenDocument& document, const Finding& finding,
                   PositionEncoding encoding) {
  std::string text;
  append_diagnostic(text, document, finding, encoding, RelatedNotes::as_places);
  return json::parse(text);
}

// ---- what statements and keywords are -----------------------------------------------------

// What a statement word sets, in a line: the summary of the rows whose words it begins; the file
// and path statements store the names of the rows that uses sets.
std::string statement_summary(std::string_view word) {
  if (word == "file" || word == "path") return stored_name_summary;
  for (const Setting& setting : settings_catalogue()) {
    const std::string_view words = setting.words;
    if (words.substr(0, words.find_first_of(" ,")) == word) return setting.summary;
  }
  return "";
}

// The settings whose statement words begin with the statement word.
std::vector<const Setting*> settings_of_statement(std::string_view word) {
  std::vector<const Setting*> settings;
  for (const Setting& setting : settings_catalogue()) {
    std::string_view words = setting.words;
    const std::size_t end = words.find_first_of(" ,");
    if (words.substr(0, end) == word) settings.push_back(&setting);
  }
  return settings;
}

const char* description_of_key(const std::string& key) {
  const Setting* setting = find_setting(key);
  return setting != nullptr ? setting->description : nullptr;
}

constexpr std::pair<std::string_view, std::string_view> keyword_summaries[] = {
    {"com1", "The modem is on COM1 (the default)."},
    {"com2", "The modem is on COM2."},
    {"dtr", "The host drops DTR to look busy."},
    {"offhook", "The host takes the line off the hook to look busy (the default)."},
    {"level", "New callers start at the level that follows."},
    {"pre-register", "New callers start at the pre-registered level (30000)."},
    {"after", "The exit value after incoming crash mail or ARCmail."},
    {"time", "The time limit per call, in minutes."},
    {"cume", "The time limit per day, in minutes."},
    {"limit", "The download limit."},
    {"baud", "The lowest baud rate for file transfers."},
    {"yymmdd", "891231"},
    {"mm/dd/yy", "12/31/89"},
    {"mm-dd-yy", "12-31-89"},
    {"dd mmm yy", "31 Dec 89"},
    {"dd mmm yyyy", "31 Dec 1989"},
    {"none", "Dates are not shown."},
    {"always", "Kills them."},
    {"ask", "Asks the user."},
    {"never", "Keeps them (the default)."},
};

// The one-line description of a keyword of a table, read after `statement`.
std::string keyword_description(std::string_view statement, const std::string& table,
                                std::string_view word) {
  const std::string key(word);
  for (const std::string& candidate :
       {concat(statement, "_", key), concat("file_", key), concat("extern_", key),
        concat("logon_", key), concat("matrix_", key, "_crash")}) {
    if (const char* description = description_of_key(candidate)) return description;
  }
  if (statement == "define" && word == "file") return "file limit or file baud, then a value.";
  if (statement == "define" && word == "logon") {
    return "One word of your choice, then the lowest baud rate for logon.";
  }
  for (const auto& [keyword, summary] : keyword_summaries) {
    if (keyword == word) return std::string(summary);
  }
  if (table == privilege_words.name) {
    for (const auto& row : privilege_words.rows) {
      if (word == row.full_word) return concat("The level ", std::to_string(row.action), ".");
    }
  }
  if (table == method_words.name) return "A way for the host to run the command.";
  return table;
}

// ---- completion --------------------------------------------------------------------------

template <typename Action, std::size_t N>
bool matches(const KeywordTable<Action, N>& table, const std::string& word, std::string_view full) {
  const auto* row = find_row(table, word.c_str());
  return row != nullptr && full == row->full_word;
}

// The keyword tables that the statement of `words` (the words before the one being written)
// reads next.
std::vector<VocabularyTable> tables_after(const std::vector<std::string>& words) {
  if (words.empty()) return {words_of(statement_words)};
  const auto* statement = find_row(statement_words, words[0].c_str());
  if (statement == nullptr) return {};
  const std::string_view s = statement->full_word;
  const std::size_t n = words.size();
  const auto word = [&](std::size_t i) { return i < n ? words[i] : std::string(); };
  if (s == "modem" && n == 1) return {words_of(modem_words)};
  if (s == "logon") {
    if (n == 1) return {words_of(logon_options)};
    if (n == 2 && matches(logon_options, word(1), "level")) return {words_of(privilege_words)};
  }
  if (s == "define") {
    if (n == 1) return {words_of(privilege_words)};
    if (n == 2) return {words_of(define_items)};
    if (n == 3 && matches(define_items, word(2), "file")) return {words_of(file_items)};
  }
  if ((s == "uses" || s == "file" || s == "path") && n == 1) return {words_of(file_kinds)};
  if (s == "extern" && n == 1) return {words_of(protocols)};
  if (s == "show" && n == 1) return {words_of(show_words)};
  if (s == "matrix") {
    if (n == 1) return {words_of(matrix_options)};
    const auto* option = find_row(matrix_options, word(1).c_str());
    const std::string_view o = option != nullptr ? option->full_word : "";
    if (o == "refuse" && n == 2) return {words_of(refuse_words)};
    if (o == "after" && n == 2) return {words_of(mail_kinds)};
    if (o == "after" && n == 3) return {words_of(exit_words)};
    if ((o == "ask" || o == "assume") && n == 2) {
      return {words_of(leading_attribute_words), words_of(file_attribute_word),
              words_of(trailing_attribute_words)};
    }
    if ((o == "ask" || o == "assume") && n == 3 && word(2) == "file") {
      return {words_of(file_attribute_words)};
    }
    if (o == "kludge" && n == 2) return {words_of(privilege_words)};
  }
  if (s == "echo") {
    if (n == 1) return {words_of(echo_words)};
    if (n == 2) return {words_of(privilege_words)};
  }
  if (s == "kill" && n == 1) return {words_of(kill_words)};
  if ((s == "outside" || s == "zero") && n == 1) return {words_of(method_words)};
  if (s == "date" && n == 1) return {words_of(date_styles)};
  return {};
}

// The words of a line before the cursor, lower-cased, and whether the cursor is inside one.
std::vector<std::string> words_before(std::string_view line, bool& inside_word) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : line) {
    if (is_word_char(c)) {
      word += ascii_lower(c);
    } else if (!word.empty()) {
      words.push_back(std::move(word));
      word.clear();
    }
  }
  inside_word = !word.empty();
  if (inside_word) words.push_back(std::move(word));
  return words;
}

// ---- hover -------------------------------------------------------------------------------

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The digits of a setting's value that the check found taken from a comment, or "".
std::string digits_from_comment(const OpenDocument& document, const SeenStatement& statement,
                                const SetSetting& set) {
  const auto column = [&](std::uint64_t offset) {
    return static_cast<std::size_t>(offset - statement.line_start) + 1;
  };
  for (const Finding& finding : document.analysis.findings) {
    if (finding.kind != FindingKind::number_from_comment || finding.place.line != statement.line ||
        finding.place.column < column(set.value.begin) ||
        finding.place.column >= column(set.value.end)) {
      continue;
    }
    const std::string_view text = document.text;
    const std::size_t begin =
        offset_of_byte_column(places_of(document), finding.place.line, finding.place.column);
    std::size_t end = begin;
    while (end < text.size() && is_digit(text[end])) ++end;
    return std::string(text.substr(begin, end - begin));
  }
  return "";
}

// What the host gets from one setting of a statement, in a line of markdown.
std::string stored_line(const OpenDocument& document, const SeenStatement& statement,
                        const SetSetting& set) {
  const Setting& setting = settings_catalogue()[set.setting];
  std::string line = set.stored;
  // A number read from a comment: what follows its digits is the comment's.
  if (const std::string digits = digits_from_comment(document, statement, set); !digits.empty()) {
    return concat(line, ": ", digits, " comes from the comment");
  }
  // A number that other characters cut short: the digits stop where they do.
  if (setting.kind == SettingKind::number || setting.kind == SettingKind::rate ||
      setting.kind == SettingKind::class_limit) {
    const std::size_t column = static_cast<std::size_t>(set.value.end - statement.line_start) + 1;
    const std::size_t end = offset_of_byte_column(places_of(document), statement.line, column);
    const std::string_view text = document.text;
    if (end < text.size() && !is_blank(text[end]) && text[end] != '\r' && text[end] != '\n' &&
        text[end] != document.analysis.comment_char && end > 0 && text[end - 1] >= '0' &&
        text[end - 1] <= '9') {
      line += concat(": the digits stop at ", text.substr(end, utf8_length(text, end)));
    }
  }
  return line;
}

std::string setting_block(const Setting& setting) {
  std::string block = "`";
  block += setting.words;
  block += "` (setting `";
  block += setting.key;
  block += "`): ";
  block += setting.description;
  return block;
}

// The statement of a line that holds the byte `column_offset` of it (a line longer than a piece
// holds several), or the line's first.
const SeenStatement* statement_on_line(const Analysis& analysis, std::int64_t line,
                                       std::uint64_t column_offset) {
  const auto first = std::lower_bound(
      analysis.statements.begin(), analysis.statements.end(), line,
      [](const SeenStatement& statement, std::int64_t value) { return statement.line < value; });
  const SeenStatement* found = nullptr;
  for (auto at = first; at != analysis.statements.end() && at->line == line; ++at) {
    if (found == nullptr || at->statement.begin <= at->line_start + column_offset) found = &*at;
  }
  return found;
}

// The finding of a line whose word matched nothing and is near a full word, or null.
const Finding* suggestion_on_line(const Analysis& analysis, std::int64_t line) {
  for (const Finding& finding : analysis.findings) {
    if (finding.place.line == line && !finding.suggestion_text.empty()) return &finding;
  }
  return nullptr;
}

// What a statement word does, with the setting that it sets when it sets one.
std::string statement_text(std::string_view word) {
  std::string text = concat("`", word, "`: ", statement_summary(word));
  const std::vector<const Setting*> settings = settings_of_statement(word);
  if (settings.size() == 1) text += concat("\n\n", setting_block(*settings.front()));
  return text;
}

// The hover text of a line that no statement carried out: what its first word would do, and
// the check's suggestion for a word that matched nothing (for a statement word, what the word
// suggested does).
std::string hover_of_word(std::string_view line_text, const Finding* suggested) {
  bool inside = false;
  const std::vector<std::string> words = words_before(line_text, inside);
  if (words.empty()) return "";
  const auto* statement = find_row(statement_words, words[0].c_str());
  std::string text;
  if (statement != nullptr) text = statement_text(statement->full_word);
  if (suggested != nullptr) {
    if (!text.empty()) text += "\n\n";
    text += suggested->suggestion_text;
    const auto* meant = find_row(statement_words, suggested->suggestions.front().c_str());
    if (statement == nullptr && meant != nullptr &&
        suggested->suggestions.front() == meant->full_word) {
      text += concat("\n\n", statement_text(meant->full_word));
    }
  }
  if (text.empty()) return "";
  text += "\n\nThis line gives the host nothing.";
  return text;
}

// ---- quick fixes -------------------------------------------------------------------------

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

// The stretch of a whole check line, its line end included.
TextSpan whole_line(const OpenDocument& document, std::int64_t line) {
  const auto index = static_cast<std::size_t>(line - 1);
  if (line <= 0 || index >= document.check_lines.size()) return {};
  const std::size_t begin = document.check_lines[index];
  const std::size_t end = index + 1 < document.check_lines.size() ? document.check_lines[index + 1]
                                                                  : document.text.size();
  return {begin, end};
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

void set_text(OpenDocument& document, std::string text) {
  document.text = std::move(text);
  document.protocol_lines = protocol_line_starts(document.text);
  document.check_lines = check_line_starts(document.text);
  document.checked = false;
  document.published = false;
}

void check_document(OpenDocument& document, display::ScreenSummaries& screens) {
  if (document.checked) return;
  const std::string bytes = bytes_of_text(document.text, document.form);
  // The findings of the text before go first: two sets of many would be held at once.
  document.analysis = Analysis();
  document.analysis = analyse(bytes, document.folder, screens);
  document.checked = true;
}

// The note that stands for the findings past those that a document keeps.
Finding findings_not_shown(std::size_t count) {
  Finding finding = finding_of(FindingKind::findings_not_shown);
  finding.message.resize(std::size(findings_not_shown_format) + 40);
  const int length = std::snprintf(finding.message.data(), finding.message.size(),
                                   findings_not_shown_format, count, KEPT_FINDINGS_LIMIT);
  finding.message.resize(static_cast<std::size_t>(std::max(length, 0)));
  return finding;
}

void append_diagnostics(std::string& text, const OpenDocument& document, PositionEncoding encoding,
                        RelatedNotes notes) {
  text += R"({"uri":)";
  append_string(text, document.uri);
  text += R"(,"version":)";
  text += std::to_string(document.version);
  text += R"(,"diagnostics":[)";
  // Room for them all at once, as a rule: a text grown by doubling would hold twice its size
  // while it moves.
  std::size_t room = text.size();
  for (const Finding& finding : document.analysis.findings) room += finding.message.size() + 224;
  text.reserve(room);
  bool first = true;
  for (const Finding& finding : document.analysis.findings) {
    if (!first) text += ',';
    first = false;
    append_diagnostic(text, document, finding, encoding, notes);
  }
  if (document.analysis.findings_not_kept != 0) {
    text += ',';
    append_diagnostic(text, document, findings_not_shown(document.analysis.findings_not_kept),
                      encoding, notes);
  }
  text += "]}";
}

json hover_at(const OpenDocument& document, const Position& place, PositionEncoding encoding) {
  const std::size_t offset =
      offset_of_position(document.text, document.protocol_lines, place, encoding);
  const LineAndColumn at = byte_column_of_offset(places_of(document), offset);
  const TextSpan line = whole_line(document, at.line);
  const std::string_view line_text =
      std::string_view(document.text)
          .substr(line.begin, end_of_line(document.text, line.begin) - line.begin);
  const std::size_t blanks = line_text.find_first_not_of(" \t");
  if (blanks == std::string_view::npos || offset < line.begin + blanks) return nullptr;
  const std::size_t first = line.begin + blanks;
  if (document.analysis.comment_char != 0 &&
      document.text[first] == document.analysis.comment_char) {
    return nullptr;
  }
  const SeenStatement* statement =
      statement_on_line(document.analysis, at.line, static_cast<std::uint64_t>(at.column - 1));
  std::string text;
  if (statement == nullptr) {
    text = hover_of_word(line_text, suggestion_on_line(document.analysis, at.line));
    if (text.empty()) return nullptr;
  } else {
    const std::span<const Setting> catalogue = settings_catalogue();
    bool inside = false;
    const std::vector<std::string> words = words_before(line_text, inside);
    const auto* row = words.empty() ? nullptr : find_row(statement_words, words[0].c_str());
    if (row != nullptr) {
      text = concat("`", row->full_word, "`: ", statement_summary(row->full_word));
    }
    for (std::size_t i = 0; i < statement->set_count; ++i) {
      const SetSetting& set = statement->set[i];
      text += concat("\n\n", setting_block(catalogue[set.setting]));
      text += concat("\n\nThis line ", stored_line(document, *statement, set), ".");
    }
    if (statement->set_count == 0) text += "\n\nThis line gives the host nothing.";
  }
  return {{"contents", {{"kind", "markdown"}, {"value", text}}},
          {"range", range_json(document, first, end_of_line(document.text, first), encoding)}};
}

json completions_at(const OpenDocument& document, const Position& place,
                    PositionEncoding encoding) {
  json items = json::array();
  const std::size_t offset =
      offset_of_position(document.text, document.protocol_lines, place, encoding);
  const LineAndColumn at = byte_column_of_offset(places_of(document), offset);
  const TextSpan line = whole_line(document, at.line);
  const std::string_view before =
      std::string_view(document.text).substr(line.begin, offset - line.begin);
  const char comment = document.analysis.comment_char;
  const std::size_t first = before.find_first_not_of(" \t");
  if (comment != 0 && before.find(comment) != std::string_view::npos) return items;
  if (comment == 0 && first != std::string_view::npos && is_punctuation(before[first])) {
    return items;
  }
  bool inside = false;
  std::vector<std::string> words = words_before(before, inside);
  std::string typed;
  if (inside) {
    typed = words.back();
    words.pop_back();
  }
  const std::string statement = words.empty() ? std::string() : [&] {
    const auto* row = find_row(statement_words, words[0].c_str());
    return row != nullptr ? std::string(row->full_word) : std::string();
  }();
  for (const VocabularyTable& table : tables_after(words)) {
    for (const VocabularyWord& word : table.words) {
      if (!typed.empty() && !word.full_word.starts_with(typed) && !typed.starts_with(word.prefix)) {
        continue;
      }
      std::string detail = words.empty()
                               ? statement_summary(word.full_word)
                               : keyword_description(statement, table.name, word.full_word);
      items.push_back({{"label", word.full_word},
                       {"kind", 14},
                       {"detail", detail},
                       {"documentation", concat("Letters that count: ", word.prefix)}});
    }
  }
  return items;
}

json symbols_of(const OpenDocument& document, PositionEncoding encoding) {
  json topics = json::array();
  const std::span<const Setting> catalogue = settings_catalogue();
  for (std::size_t topic = 0; topic < TOPIC_COUNT; ++topic) {
    json children = json::array();
    std::size_t begin = 0;
    std::size_t end = 0;
    for (const SeenStatement& statement : document.analysis.statements) {
      if (statement.set_count == 0) continue;
      const Setting& first_setting = catalogue[statement.set[0].setting];
      if (static_cast<std::size_t>(first_setting.topic) != topic) continue;
      const auto column = [&](std::uint64_t offset) {
        return static_cast<std::size_t>(offset - statement.line_start) + 1;
      };
      const std::size_t from = offset_of_byte_column(places_of(document), statement.line,
                                                     column(statement.statement.begin));
      const std::size_t to =
          std::max(from, offset_of_byte_column(places_of(document), statement.line,
                                               column(statement.statement.end)));
      std::string keys;
      for (std::size_t i = 0; i < statement.set_count; ++i) {
        if (!keys.empty()) keys += ", ";
        keys += catalogue[statement.set[i].setting].key;
      }
      std::string name = document.text.substr(from, to - from);
      if (name.empty()) name = first_setting.words;
      const std::size_t word_end = std::min(to, end_of_word(document.text, from));
      if (children.empty()) begin = from;
      end = std::max(end, to);
      children.push_back({{"name", name},
                          {"detail", keys},
                          {"kind", 7},
                          {"range", range_json(document, from, to, encoding)},
                          {"selectionRange", range_json(document, from, word_end, encoding)}});
    }
    if (children.empty()) continue;
    topics.push_back({{"name", topic_headings[topic]},
                      {"kind", 3},
                      {"range", range_json(document, begin, end, encoding)},
                      {"selectionRange", range_json(document, begin, begin, encoding)},
                      {"children", std::move(children)}});
  }
  return topics;
}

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
