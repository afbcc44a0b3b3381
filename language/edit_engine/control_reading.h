// The control file as the edit reads it, through the check: the statements that set the
// settings an edit is about, where they lie, and one statement read alone as a one-line file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/settings.h"
#include "language/check_engine/check_engine.h"
#include "language/dispatcher.h"
#include "language/edit_engine/edit_engine.h"
#include "language/edit_engine/edit_words.h"
#include "language/edit_engine/word_case.h"

namespace tarn::edit_engine {

struct Range {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

// A statement of the file that sets a setting the edit is about.
struct SettingStatement {
  StatementRecord record;
  int statements_on_line = 1;  // more than one on a line of several pieces
};

// A line of several pieces that holds more than one statement, and what they set.
struct SharedLine {
  std::int64_t line = 0;
  std::vector<std::size_t> settings;
};

// Where a statement lies, for a note about it.
struct StatementPlace {
  std::int64_t line = 0;
  std::uint64_t line_start = 0;
  std::uint64_t begin = 0;
};

// The statements that set a setting that a set rewrites: how many, the first, and the last few,
// the one that wins among them.
struct Recent {
  static constexpr std::size_t kept = 4;
  std::size_t count = 0;
  StatementPlace first;
  std::array<StatementPlace, kept> last{};  // the latest at (count - 1) % kept

  void add(const StatementPlace& place) {
    if (count == 0) first = place;
    last[count % kept] = place;
    ++count;
  }
};

// The last statement of the file that begins with a statement word: its line and its span;
// line 0 where none does.
struct LastOfWord {
  std::int64_t line = 0;
  Range statement;
};

struct Reading {
  std::vector<SettingStatement> statements;  // those that set a setting to unset, in file order
  std::vector<SharedLine> shared_lines;
  std::array<Recent, SETTING_COUNT> recent{};  // of the settings to set
  std::vector<Finding> errors;
  std::vector<std::uint8_t> parameters;
  Origins origins;
  CaseCount statement_case;                                // the forms of its statement words
  std::array<LastOfWord, STATEMENT_COUNT> last_of_word{};  // by the row of the statement word
  char comment_char = 0;                                   // the file's, once settled
  // Where it counts from: the first statement that saw it settled; past the last statement when
  // a comment after it settled it.
  std::uint64_t comment_settled = 0;

  /// The comment character where a statement that begins at `offset` was read.
  char comment_at(std::uint64_t offset) const {
    return comment_char != 0 && offset >= comment_settled ? comment_char : 0;
  }
};

using SettingMask = std::array<bool, SETTING_COUNT>;

// What a reading keeps: of the settings to unset every statement, of those to set the few that
// the notes name.
struct KeptSettings {
  SettingMask whole{};
  SettingMask recent{};
};

// The check's reading of the whole file, without the warnings about traps, which only the lines
// that an edit writes are checked for.
Reading read_control(std::string_view bytes, const KeptSettings& kept, const EditOptions& edit);

struct LoneStatement {
  std::vector<Finding> errors;
  std::vector<Finding> warnings;             // about the traps, placed on its own line
  std::optional<StatementRecord> record;     // its spans in the text's own offsets
  std::optional<std::uint64_t> number_from;  // where reading its number began to pass over words
  std::vector<std::uint8_t> parameters;
};

// Reads `text`, in the file's characters, as the one statement of a control file whose comment
// character is already `comment_char`.
LoneStatement read_lone_statement(std::string_view text, bool utf8, char comment_char,
                                  const EditOptions& edit);

/// The row of the statement word that a statement which begins at `begin` begins with.
std::optional<std::size_t> statement_word_row(std::string_view bytes, std::uint64_t begin);

/// The value that a statement set of a setting; nothing when it set none.
const SetValue* value_set(const StatementRecord& record, std::size_t setting);

}  // namespace tarn::edit_engine
