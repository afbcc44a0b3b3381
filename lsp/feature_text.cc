// The places and stretches of an open document's text that the server's features share, and the
// words and statements of its lines.
#include "lsp/feature_text.h"

#include <algorithm>
#include <initializer_list>

#include "common/text_bytes.h"
#include "language/char_class.h"
#include "language/text_reader.h"

namespace tarn::lsp {
namespace {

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

}  // namespace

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

// The stretch of a whole check line, its line end included.
TextSpan whole_line(const OpenDocument& document, std::int64_t line) {
  const auto index = static_cast<std::size_t>(line - 1);
  if (line <= 0 || index >= document.check_lines.size()) return {};
  const std::size_t begin = document.check_lines[index];
  const std::size_t end = index + 1 < document.check_lines.size() ? document.check_lines[index + 1]
                                                                  : document.text.size();
  return {begin, end};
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

}  // namespace tarn::lsp
