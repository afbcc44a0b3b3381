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
#include "language/vocabulary.h"

namespace tarn::lsp {
namespace {

using nlohmann::json;

// Answers the editor's requests as JSON from one OpenDocument. set_text comes first, as it
// rebuilds both line tables and marks the document unchecked; check_document then fills the
// analysis, which the request functions read without refreshing it. Findings and statements go
// from check line and byte column to a text offset and on to a protocol position, and a cursor
// goes the other way. Diagnostics and quick fixes share span_of_finding, so a suggested word
// replaces exactly the stretch that its diagnostic marks. Hover and completion also read the words
// of the line against the vocabulary tables.
BytePlaces places_of(const OpenDocument& document) {
  return {document.text, document.check_lines, document.form, document.mark_in_text};
}

// Reads the protocol's line table, while the spans are found through the check's. The offset in
// the text is what joins the two ways of counting lines.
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
  // A lone carriage return does not end a check line, so the search is for the line feed. The loop
  // below then drops the carriage return of a pair together with the blanks, but does not go back
  // past the offset.
  std::size_t end = text.find('\n', offset);
  if (end == std::string_view::npos) end = text.size();
  while (end > offset && (is_blank(text[end - 1]) || text[end - 1] == '\r')) --end;
  return end;
}

// The run of characters other than blanks and line ends from `offset` on.
std::size_t end_of_word(std::string_view text, std::size_t offset) {
  std::size_t end = offset;
  // On a blank, a line end or the end of the text the result is the offset itself, which makes an
  // empty span.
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
  // Offsets in the text, with the end not included. Both are 0 for a finding without a place.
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

// The numbers are the protocol's: 1 for an error, 2 for a warning and 3 for information, which
// takes in whatever severity is left.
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
    // The first word ends at a blank or a comma. Without either, find_first_of gives npos and
    // substr takes the words whole, so a setting of one word is found too.
    const std::size_t end = words.find_first_of(" ,");
    if (words.substr(0, end) == word) settings.push_back(&setting);
  }
  return settings;
}

// Null means that the catalogue has no such key, and keyword_description then tries its next
// candidate.
const char* description_of_key(const std::string& key) {
  const Setting* setting = find_setting(key);
  return setting != nullptr ? setting->description : nullptr;
}

// Searched by the keyword alone, whatever the statement, so a keyword that two statements share
// gets the same text in both. The rows from yymmdd to dd mmm yyyy show one date, 31 December 1989,
// in their own style.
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
  // Goes from the specific to the general: catalogue keys built from the keyword, then fixed
  // texts, then what the table itself tells, and last the table's name. For ask after kill the
  // keys tried are kill_ask, file_ask, extern_ask, logon_ask and matrix_ask_crash; if the
  // catalogue has none of them, the answer is "Asks the user." The first hit wins, so the order of
  // the candidates matters.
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
    // The level's number is read from the row's action, so a changed table needs no new text here.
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
  // Compares the full word of the row found, not the word as written, so a form that find_row
  // accepts counts as the keyword it stands for.
  const auto* row = find_row(table, word.c_str());
  return row != nullptr && full == row->full_word;
}

// The keyword tables that the statement of `words` (the words before the one being written)
// reads next.
std::vector<VocabularyTable> tables_after(const std::vector<std::string>& words) {
  // The number of words already written, the statement's own included, picks the table. With
  // define, a class and file written, n is 3 and the items of file come next. An empty result
  // means that no keyword is offered at this place, as after an unknown statement.
  if (words.empty()) return {words_of(statement_words)};
  const auto* statement = find_row(statement_words, words[0].c_str());
  if (statement == nullptr) return {};
  const std::string_view s = statement->full_word;
  const std::size_t n = words.size();
  // Gives an empty word past the end, so a place can be compared without a test of n first.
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
    // An option without a row becomes an empty word, which fails the comparisons below.
    const std::string_view o = option != nullptr ? option->full_word : "";
    if (o == "refuse" && n == 2) return {words_of(refuse_words)};
    if (o == "after" && n == 2) return {words_of(mail_kinds)};
    if (o == "after" && n == 3) return {words_of(exit_words)};
    // Three tables can supply the word after ask or assume, so they are returned together, and
    // completions_at offers their words in this order.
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

// What the host gets from one setting of a statement, in a line of markdown.
std::string stored_line(const OpenDocument& document, const SeenStatement& statement,
                        const SetSetting& set) {
  const Setting& setting = settings_catalogue()[set.setting];
  std::string line = set.stored;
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
  // The binary search needs the statements in the order of the file, so that their line numbers do
  // not fall.
  const auto first = std::lower_bound(
      analysis.statements.begin(), analysis.statements.end(), line,
      [](const SeenStatement& statement, std::int64_t value) { return statement.line < value; });
  const SeenStatement* found = nullptr;
  for (auto at = first; at != analysis.statements.end() && at->line == line; ++at) {
    // Keeps the last statement that begins at or before the byte. The first one is taken whatever
    // its start, so a cursor in front of it still finds a statement; a line without statements
    // gives null.
    if (found == nullptr || at->statement.begin <= at->line_start + column_offset) found = &*at;
  }
  return found;
}

// The hover text of a line that no statement carried out: what its first word would do.
std::string hover_of_word(std::string_view line_text) {
  bool inside = false;
  const std::vector<std::string> words = words_before(line_text, inside);
  if (words.empty()) return "";
  const auto* statement = find_row(statement_words, words[0].c_str());
  if (statement == nullptr) return "";
  std::string text =
      concat("`", statement->full_word, "`: ", statement_summary(statement->full_word));
  const std::vector<const Setting*> settings = settings_of_statement(statement->full_word);
  // A setting is described when the statement word leads to a single one. With several, the word
  // alone does not tell which was meant.
  if (settings.size() == 1) text += concat("\n\n", setting_block(*settings.front()));
  text += "\n\nThis line gives the host nothing.";
  return text;
}

// ---- quick fixes -------------------------------------------------------------------------

json text_edit(const OpenDocument& document, std::size_t begin, std::size_t end,
               const std::string& new_text, PositionEncoding encoding) {
  // Equal offsets make an insertion and an empty new text a deletion, and code_actions_for uses
  // both.
  return {{"range", range_json(document, begin, end, encoding)}, {"newText", new_text}};
}

// The diagnostic goes along so that the editor can tie the fix to its finding. The one edit is
// filed under the document's uri, and isPreferred is left out unless it is true.
json quick_fix(const OpenDocument& document, const std::string& title, json diagnostic, json edit,
               bool preferred) {
  json action = {{"title", title},
                 {"kind", "quickfix"},
                 {"diagnostics", json::array({std::move(diagnostic)})},
                 {"edit", {{"changes", {{document.uri, json::array({std::move(edit)})}}}}}};
  if (preferred) action["isPreferred"] = true;
  return action;
}

// The stretch of a whole check line, its line end included.
TextSpan whole_line(const OpenDocument& document, std::int64_t line) {
  const auto index = static_cast<std::size_t>(line - 1);
  if (line <= 0 || index >= document.check_lines.size()) return {};
  const std::size_t begin = document.check_lines[index];
  // Runs up to the start of the next line, so deleting the span takes the line feed with it. The
  // last line runs to the end of the text.
  const std::size_t end = index + 1 < document.check_lines.size() ? document.check_lines[index + 1]
                                                                  : document.text.size();
  return {begin, end};
}

}  // namespace

// Text and line tables change together, because the tables hold offsets in this very text. The old
// analysis stays until check_document runs, and its places need not fit the new text in the
// meantime.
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
  // The line is worked out from the offset and not taken from the cursor, because a lone carriage
  // return starts a new line for the protocol but not for the check.
  const LineAndColumn at = byte_column_of_offset(places_of(document), offset);
  const TextSpan line = whole_line(document, at.line);
  const std::string_view line_text =
      std::string_view(document.text)
          .substr(line.begin, end_of_line(document.text, line.begin) - line.begin);
  const std::size_t blanks = line_text.find_first_not_of(" \t");
  // An empty line, or a cursor in the indentation, shows nothing. Past this test the line has a
  // character at blanks, so the read of the text at first stays in range.
  if (blanks == std::string_view::npos || offset < line.begin + blanks) return nullptr;
  const std::size_t first = line.begin + blanks;
  if (document.analysis.comment_char != 0 &&
      document.text[first] == document.analysis.comment_char) {
    return nullptr;
  }
  // The column counts from 1, while the search wants the distance from the line's start.
  const SeenStatement* statement =
      statement_on_line(document.analysis, at.line, static_cast<std::uint64_t>(at.column - 1));
  std::string text;
  // The check carried out nothing on this line, so its first word is explained from the
  // vocabulary. A word that names no statement gives no hover.
  if (statement == nullptr) {
    text = hover_of_word(line_text);
    if (text.empty()) return nullptr;
  } else {
    const std::span<const Setting> catalogue = settings_catalogue();
    bool inside = false;
    const std::vector<std::string> words = words_before(line_text, inside);
    const auto* row = words.empty() ? nullptr : find_row(statement_words, words[0].c_str());
    if (row != nullptr) {
      text = concat("`", row->full_word, "`: ", statement_summary(row->full_word));
    }
    // The array has a fixed size, and the entries from set_count on hold nothing that was set.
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
  // The line is cut at the cursor, so words that stand after it do not change what is offered.
  const std::string_view before =
      std::string_view(document.text).substr(line.begin, offset - line.begin);
  const char comment = document.analysis.comment_char;
  const std::size_t first = before.find_first_not_of(" \t");
  // A known comment character stops completion wherever it stands before the cursor. While none is
  // settled, a line that opens with punctuation is treated as a comment.
  if (comment != 0 && before.find(comment) != std::string_view::npos) return items;
  if (comment == 0 && first != std::string_view::npos && is_punctuation(before[first])) {
    return items;
  }
  bool inside = false;
  std::vector<std::string> words = words_before(before, inside);
  std::string typed;
  // The unfinished word filters the offers but must not count as written, or tables_after would
  // look one place too far on.
  if (inside) {
    typed = words.back();
    words.pop_back();
  }
  // The full word is needed because keyword_description builds catalogue keys from it. It is empty
  // while the first word is being written, where statement_summary gives the detail.
  const std::string statement = words.empty() ? std::string() : [&] {
    const auto* row = find_row(statement_words, words[0].c_str());
    return row != nullptr ? std::string(row->full_word) : std::string();
  }();
  for (const VocabularyTable& table : tables_after(words)) {
    for (const VocabularyWord& word : table.words) {
      // A word stays if it continues what is typed, or if the letters that count are typed
      // already. If verbose had the prefix verb, ver would pass by the first test and verbs by the
      // second.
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
  // Going through the statements once per topic gives the topics in the order of their numbers and
  // their statements in the order of the file. A statement whose settings belong to several topics
  // goes under that of its first setting.
  for (std::size_t topic = 0; topic < TOPIC_COUNT; ++topic) {
    json children = json::array();
    std::size_t begin = 0;
    std::size_t end = 0;
    for (const SeenStatement& statement : document.analysis.statements) {
      // Without a setting there is no topic to file the statement under, and the next line reads
      // the first entry.
      if (statement.set_count == 0) continue;
      const Setting& first_setting = catalogue[statement.set[0].setting];
      if (static_cast<std::size_t>(first_setting.topic) != topic) continue;
      // With a line that starts at 200, the file offset 206 is column 7.
      const auto column = [&](std::uint64_t offset) {
        return static_cast<std::size_t>(offset - statement.line_start) + 1;
      };
      const std::size_t from = offset_of_byte_column(places_of(document), statement.line,
                                                     column(statement.statement.begin));
      // The maximum keeps the end from falling before the start, as to - from is unsigned and is
      // used as a length below.
      const std::size_t to =
          std::max(from, offset_of_byte_column(places_of(document), statement.line,
                                               column(statement.statement.end)));
      std::string keys;
      for (std::size_t i = 0; i < statement.set_count; ++i) {
        if (!keys.empty()) keys += ", ";
        keys += catalogue[statement.set[i].setting].key;
      }
      std::string name = document.text.substr(from, to - from);
      // The protocol wants a name that is not empty, so the setting's words stand in for the
      // missing text.
      if (name.empty()) name = first_setting.words;
      // Cut at the statement's end, because the selection range has to lie within the full range.
      const std::size_t word_end = std::min(to, end_of_word(document.text, from));
      // The first statement gives the topic its start, which is enough because they come in file
      // order. The end is the furthest one seen, so the topic's range encloses its children.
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
    const json diagnostic = diagnostic_of(document, finding, encoding);
    const FindingKind kind = finding.kind;
    for (const std::string& suggestion : finding.suggestions) {
      const std::string written = document.text.substr(span.begin, span.end - span.begin);
      actions.push_back(
          quick_fix(document, concat("Change '", written, "' to '", suggestion, "'"), diagnostic,
                    text_edit(document, span.begin, span.end, suggestion, encoding), true));
    }
    if (kind == FindingKind::words_not_read || kind == FindingKind::flag_words) {
      const char comment = finding.comment_char != 0 ? finding.comment_char : ';';
      actions.push_back(quick_fix(document, "Make it a comment", diagnostic,
                                  text_edit(document, span.begin, span.begin,
                                            concat(std::string(1, comment), " "), encoding),
                                  kind == FindingKind::words_not_read));
    }
    if (kind == FindingKind::flag_words) {
      const TextSpan line = whole_line(document, finding.place.line);
      actions.push_back(quick_fix(document, "Remove the line", diagnostic,
                                  text_edit(document, line.begin, line.end, "", encoding), false));
    }
    if (kind == FindingKind::given_again && !finding.related.empty()) {
      const std::int64_t earlier = finding.related.front().place.line;
      const TextSpan line = whole_line(document, earlier);
      actions.push_back(
          quick_fix(document, concat("Remove the earlier line ", std::to_string(earlier)),
                    diagnostic, text_edit(document, line.begin, line.end, "", encoding), true));
    }
  }
  return actions;
}

}  // namespace tarn::lsp
