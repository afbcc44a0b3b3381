// The hover of a line of an open document: what its statement does and what the host gets from
// it, or, for a line that no statement carried out, what its first word would do.
#include <span>
#include <string_view>

#include "common/settings.h"
#include "common/text_bytes.h"
#include "language/vocabulary.h"
#include "lsp/feature_text.h"
#include "lsp/statement_words.h"

namespace tarn::lsp {
namespace {

using nlohmann::json;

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

}  // namespace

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

}  // namespace tarn::lsp
