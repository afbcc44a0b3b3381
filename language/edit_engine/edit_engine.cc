// The edit of a control file in place. The check's own reading finds where each setting is given
// (the observer sees every statement with the spans of its values); a statement to be set is read
// by the same code as a one-line control file, which tells what it sets and where its value lies;
// the edit is a list of splices of the old bytes, and the bytes they give are read again and
// compared with the old ones, setting by setting, before they are handed back.
#include "language/edit_engine/edit_engine.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

#include "common/setting_value.h"
#include "common/settings.h"
#include "common/text_bytes.h"
#include "language/char_class.h"
#include "language/edit_engine/edit_messages.h"
#include "language/in_memory.h"
#include "language/report_text.h"
#include "language/statements/mail_statements.h"
#include "language/text_reader.h"
#include "language/vocabulary.h"
#include "platform/code_page.h"

namespace tarn {
namespace {

const Setting& setting_at_row(std::size_t row) { return settings_catalogue()[row]; }

// A finding as the edit matches it with one found before: its kind, its fault and its text.
using FindingKey = std::tuple<FindingKind, Fault, std::string>;
FindingKey key_of(const Finding& finding) { return {finding.kind, finding.fault, finding.message}; }

// ---------------------------------------------------------------------------------------------
// Characters

std::string escaped_byte(std::uint32_t value) { return formatted("\\x%02X", value); }

// A backslash before an x, which an echo writes as \x5C so that it reads as no escape.
bool starts_an_escape(const std::uint8_t* at, const std::uint8_t* end) {
  return *at == '\\' && at + 1 < end && at[1] == 'x';
}

// A UTF-8 statement as a refusal echoes it: C0 controls, DEL and the C1 controls as \xNN (the
// code point), a byte of no whole character as \xNN (the byte); every other character as it is.
std::string echoed_utf8(std::string_view given) {
  std::string text;
  const auto* at = reinterpret_cast<const std::uint8_t*>(given.data());
  const auto* end = at + given.size();
  while (at < end) {
    const Utf8Character character = utf8_character(at, end);
    if (character.state != Utf8::whole || character.length == 0) {
      text += escaped_byte(*at++);
      continue;
    }
    const char32_t code = character.character;
    if (code < 32 || (code >= 127 && code <= 0x9F) || starts_an_escape(at, end)) {
      text += escaped_byte(static_cast<std::uint32_t>(code));
    } else {
      text.append(reinterpret_cast<const char*>(at), character.length);
    }
    at += character.length;
  }
  return text;
}

// A UTF-8 text in the DOS character set, or why it cannot be: broken UTF-8, or a character the
// code page lacks (as written).
struct DosText {
  std::optional<std::string> bytes;
  std::string missing;
};

DosText dos_from_utf8(std::string_view text) {
  DosText result;
  std::string out;
  const auto* at = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto* const end = at + text.size();
  while (at < end) {
    const Utf8Character character = utf8_character(at, end);
    if (character.state != Utf8::whole) return result;
    const auto byte = platform::dos_byte(character.character);
    if (!byte) {
      result.missing.assign(reinterpret_cast<const char*>(at), character.length);
      return result;
    }
    out += static_cast<char>(*byte);
    at += character.length;
  }
  result.bytes = std::move(out);
  return result;
}

// The characters of a stretch of the file as the reader counts them: carriage returns dropped,
// in a UTF-8 file each character one.
std::size_t characters_in(std::string_view bytes, bool utf8) {
  std::size_t count = 0;
  for (const char byte : bytes) {
    if (byte == '\r') continue;
    if (utf8 && (static_cast<std::uint8_t>(byte) & 0xC0) == 0x80) continue;
    ++count;
  }
  return count;
}

// The byte offset of character `index` of a text in the file's characters.
std::size_t offset_of_character(std::string_view text, std::size_t index, bool utf8) {
  if (!utf8) return std::min(index, text.size());
  std::size_t offset = 0;
  for (std::size_t seen = 0; offset < text.size(); ++offset) {
    if ((static_cast<std::uint8_t>(text[offset]) & 0xC0) == 0x80) continue;
    if (seen++ == index) return offset;
  }
  return offset;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Counted in blocks whose counts fit a byte, which the compiler does many characters at a time:
// the line of a new line at the end of a file of many megabytes is known only by counting.
std::size_t count_of(std::string_view text, char c) {
  constexpr std::size_t block = 255;
  std::size_t count = 0;
  std::size_t at = 0;
  for (; at + block <= text.size(); at += block) {
    std::uint8_t in_block = 0;
    for (std::size_t k = 0; k < block; ++k) in_block += text[at + k] == c ? 1 : 0;
    count += in_block;
  }
  return count + static_cast<std::size_t>(std::count(text.begin() + at, text.end(), c));
}

// "a", "a or b", "a, b or c".
std::string listed(const std::vector<std::string>& words, const char* last = " or ") {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += i + 1 == words.size() ? last : ", ";
    text += words[i];
  }
  return text;
}

// ---------------------------------------------------------------------------------------------
// The values of settings in a parameter file

std::uint16_t field_of(const Setting& setting, std::span<const std::uint8_t> file) {
  if (setting.field.width == 0 || file.size() < HEAD_SIZE) return 0;
  std::uint16_t bits = file[setting.field.offset];
  if (setting.field.width == 2)
    bits |= static_cast<std::uint16_t>(file[setting.field.offset + 1] << 8);
  return bits;
}

// What a setting holds, as the edit compares it: its field's bytes; whether its slot is set, and
// its text. Where a text lies in the pool does not count: it moves with every text before it.
std::string value_of(const Setting& setting, std::span<const std::uint8_t> file) {
  std::string value;
  if (file.size() < HEAD_SIZE) return value;
  for (std::size_t b = 0; b < setting.field.width; ++b) {
    value += static_cast<char>(file[setting.field.offset + b]);
  }
  if (const auto slot = slot_of(setting)) {
    const std::size_t at = slot_offset(*slot);
    const std::size_t offset = file[at] | static_cast<std::size_t>(file[at + 1]) << 8;
    value += offset != 0 ? '\1' : '\0';
    for (std::size_t i = HEAD_SIZE + offset; offset != 0 && i < file.size() && file[i] != 0; ++i) {
      value += static_cast<char>(file[i]);
    }
  }
  return value;
}

// ---------------------------------------------------------------------------------------------
// Message attributes

struct AttributeWord {
  std::string name;   // as KEY.WORD names it: "file_attach"
  std::string words;  // as a statement writes it: "file attach"
  std::uint16_t bit;
  const Keyword<std::uint16_t>* row;
};

std::vector<AttributeWord> attribute_words() {
  std::vector<AttributeWord> words;
  for (const auto& row : leading_attribute_words.rows) {
    words.push_back({row.full_word, row.full_word, row.action, &row});
  }
  for (const auto& row : file_attribute_words.rows) {
    const std::string full =
        std::string(file_attribute_word.rows[0].full_word) + " " + row.full_word;
    words.push_back({std::string(file_attribute_word.rows[0].full_word) + "_" + row.full_word, full,
                     row.action, &row});
  }
  for (const auto& row : trailing_attribute_words.rows) {
    words.push_back({row.full_word, row.full_word, row.action, &row});
  }
  return words;
}

// The words of the bits set, in the order of the statement's words; "none" for none.
std::string bit_words(std::uint16_t bits, const std::vector<AttributeWord>& words) {
  std::vector<std::string> set;
  for (const AttributeWord& word : words) {
    if ((bits & word.bit) != 0) set.push_back(word.words);
    bits = static_cast<std::uint16_t>(bits & ~word.bit);
  }
  if (bits != 0) set.push_back(formatted("0x%04X", bits));
  return set.empty() ? "none" : listed(set, ", ");
}

// The bit that an attribute statement adds, by the last word it read (its value's word).
std::uint16_t bit_of_word(std::string_view word, const std::vector<AttributeWord>& words) {
  const std::string lower = ascii_lowered(word);
  for (const AttributeWord& attribute : words) {
    if (keyword_matches(lower.c_str(), attribute.row->prefix, attribute.row->match_length)) {
      return attribute.bit;
    }
  }
  return 0;
}

std::vector<std::size_t> settings_of(const StatementRecord& record) {
  std::vector<std::size_t> settings;
  for (std::size_t i = 0; i < record.set_count; ++i) settings.push_back(record.set[i].setting);
  return settings;
}

// ---------------------------------------------------------------------------------------------
// The file as the check reads it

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

struct Reading {
  std::vector<SettingStatement> statements;  // those that set a setting to unset, in file order
  std::vector<SharedLine> shared_lines;
  std::array<Recent, SETTING_COUNT> recent{};  // of the settings to set
  std::vector<Finding> errors;
  std::vector<std::uint8_t> parameters;
  Origins origins;
  char comment_char = 0;  // the file's, once settled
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

// Keeps the statements that set a kept setting, the lines that hold several, and where the
// comment character was settled; it runs for every statement, so it does little.
class StatementCollector final : public StatementObserver {
 public:
  StatementCollector(const KeptSettings& kept, Reading& reading) : kept_(kept), reading_(reading) {}

  void statement_done(const Compilation& c, const StatementRecord& record) override {
    if (!settled_ && c.reader.comment_char != 0) {
      settled_ = true;
      reading_.comment_settled = record.statement.begin;
    }
    if (!settled_) reading_.comment_settled = record.statement.end;
    bool keep = false;
    for (std::size_t i = 0; i < record.set_count; ++i) {
      const std::size_t setting = record.set[i].setting;
      keep |= kept_.whole[setting];
      if (kept_.recent[setting]) {
        reading_.recent[setting].add({record.line, record.line_start, record.statement.begin});
      }
    }
    if (keep) reading_.statements.push_back({record, 1});
    if (record.line != line_) {
      line_ = record.line;
      line_from_ = reading_.statements.size() - (keep ? 1 : 0);
      on_line_ = 1;
      first_count_ = record.set_count;
      for (std::size_t i = 0; i < record.set_count; ++i) first_[i] = record.set[i].setting;
      return;
    }
    ++on_line_;
    for (std::size_t k = line_from_; k < reading_.statements.size(); ++k) {
      reading_.statements[k].statements_on_line = on_line_;
    }
    auto& shared = reading_.shared_lines;
    if (shared.empty() || shared.back().line != line_) {
      shared.push_back({line_, {first_.begin(), first_.begin() + first_count_}});
    }
    for (std::size_t i = 0; i < record.set_count; ++i) {
      shared.back().settings.push_back(record.set[i].setting);
    }
  }

 private:
  const KeptSettings& kept_;
  Reading& reading_;
  bool settled_ = false;
  std::int64_t line_ = 0;
  std::size_t line_from_ = 0;
  int on_line_ = 0;
  // What the first statement of the current line set.
  std::array<std::size_t, MOST_SET_BY_ONE_STATEMENT> first_{};
  std::size_t first_count_ = 0;
};

// Keeps the errors.
class KeptErrors final : public FindingSink {
 public:
  explicit KeptErrors(std::vector<Finding>& kept) : kept_(kept) {}
  void add(const Finding& finding) override {
    if (finding.severity == Severity::error) kept_.push_back(finding);
  }

 private:
  std::vector<Finding>& kept_;
};

// The check's reading of the whole file, without the warnings about traps, which only the lines
// that an edit writes are checked for.
Reading read_control(std::string_view bytes, const KeptSettings& kept, const EditOptions& edit) {
  Reading reading;
  StatementCollector collector(kept, reading);
  KeptErrors sink(reading.errors);
  CheckOptions options;
  options.texts = edit.texts;
  options.display_files = edit.display_files;
  options.observer = &collector;
  options.traps = false;
  CheckResult result;
  MemorySource source(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  check_control_source(source, options, sink, result);
  reading.parameters = std::move(result.parameter_file).value_or(std::vector<std::uint8_t>{});
  reading.origins = result.origins;
  reading.comment_char = result.comment_char;
  return reading;
}

// ---------------------------------------------------------------------------------------------
// One statement read alone

struct LoneStatement {
  std::vector<Finding> errors;
  std::vector<Finding> warnings;             // about the traps, placed on its own line
  std::optional<StatementRecord> record;     // its spans in the text's own offsets
  std::optional<std::uint64_t> number_from;  // where reading its number began to pass over words
  std::vector<std::uint8_t> parameters;
};

class FirstStatement final : public StatementObserver {
 public:
  void number_read(std::size_t from, std::size_t /*digits*/, std::size_t /*end*/,
                   std::uint16_t /*value*/) override {
    if (!record && !number_from) number_from = from;
  }
  void statement_done(const Compilation& /*c*/, const StatementRecord& done) override {
    if (!record) record = done;
  }
  std::optional<StatementRecord> record;
  std::optional<std::size_t> number_from;  // a position in the line
};

// Reads `text`, in the file's characters, as the one statement of a control file whose comment
// character is already `comment_char`.
LoneStatement read_lone_statement(std::string_view text, bool utf8, char comment_char,
                                  const EditOptions& edit) {
  std::string file;
  if (utf8) file += BYTE_ORDER_MARK;
  if (comment_char != 0) {
    const std::string comment(1, comment_char);
    file += utf8 ? platform::dos_text_in_utf8(comment) : comment;
    file += '\n';
  }
  const std::uint64_t offset = file.size();
  file += text;
  file += '\n';
  FirstStatement first;
  KeptFindings findings;
  CheckOptions options;
  options.texts = edit.texts;
  options.display_files = edit.display_files;
  options.observer = &first;
  CheckResult result;
  MemorySource source(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
  check_control_source(source, options, findings, result);
  LoneStatement alone;
  for (Finding& finding : findings.findings) {
    (finding.severity == Severity::error ? alone.errors : alone.warnings)
        .push_back(std::move(finding));
  }
  alone.parameters = std::move(result.parameter_file).value_or(std::vector<std::uint8_t>{});
  if (first.record) {
    StatementRecord record = *first.record;
    record.line_start -= offset;
    record.statement = {record.statement.begin - offset, record.statement.end - offset};
    for (std::size_t i = 0; i < record.set_count; ++i) {
      record.set[i].value = {record.set[i].value.begin - offset, record.set[i].value.end - offset};
    }
    alone.record = record;
    if (first.number_from) alone.number_from = offset_of_character(text, *first.number_from, utf8);
  }
  return alone;
}

const SetValue* value_set(const StatementRecord& record, std::size_t setting) {
  for (std::size_t i = 0; i < record.set_count; ++i) {
    if (record.set[i].setting == setting) return &record.set[i];
  }
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The words of a statement

// A setting whose value is one word, which the edit replaces whole.
bool has_word_value(SettingKind kind) {
  switch (kind) {
    case SettingKind::number:
    case SettingKind::rate:
    case SettingKind::port:
    case SettingKind::busy_mode:
    case SettingKind::level:
    case SettingKind::date_style:
    case SettingKind::kill_mode:
    case SettingKind::class_limit:
      return true;
    default:
      return false;
  }
}

// The parts of a statement that sets one setting: the words that the statement reads before its
// value, and the value; offsets into the bytes it lies in.
struct Shape {
  std::uint64_t begin = 0;  // the statement word
  std::vector<Range> words;
  Range value;
};

std::vector<Range> blank_separated(std::string_view bytes, Range within) {
  std::vector<Range> words;
  std::uint64_t at = within.begin;
  while (at < within.end) {
    while (at < within.end && is_blank(bytes[at])) ++at;
    if (at == within.end) break;
    const std::uint64_t begin = at;
    while (at < within.end && !is_blank(bytes[at])) ++at;
    words.push_back({begin, at});
  }
  return words;
}

// The value's whole word: on past the characters that end a number, back over letters and digits
// that the number reading passed over, never into the words before it.
Range whole_word(std::string_view bytes, Range value, std::uint64_t words_end, char comment) {
  while (value.end < bytes.size()) {
    const char c = bytes[value.end];
    if (is_blank(c) || static_cast<std::uint8_t>(c) < 32 || (comment != 0 && c == comment)) break;
    ++value.end;
  }
  while (value.begin > words_end && is_word_char(bytes[value.begin - 1])) --value.begin;
  return value;
}

// `number_from` and the spans are offsets into `bytes`.
Shape shape_of(std::string_view bytes, const StatementRecord& record, std::size_t setting,
               std::optional<std::uint64_t> number_from, char comment) {
  Shape shape;
  shape.begin = record.statement.begin;
  const SetValue* set = value_set(record, setting);
  Range value{set->value.begin, set->value.end};
  std::uint64_t words_end = value.begin;
  if (number_from && *number_from >= shape.begin && *number_from <= value.begin) {
    words_end = *number_from;
  }
  const SettingKind kind = setting_at_row(setting).kind;
  if (has_word_value(kind)) value = whole_word(bytes, value, words_end, comment);
  shape.words = blank_separated(bytes, {shape.begin, std::min(words_end, value.begin)});
  if (kind == SettingKind::method) {
    // The method word is a word of the statement; the command that follows it is the value.
    std::uint64_t at = value.begin;
    while (at < value.end && !is_blank(bytes[at])) ++at;
    shape.words.push_back({value.begin, at});
    while (at < value.end && is_blank(bytes[at])) ++at;
    value.begin = at;
  }
  shape.value = value;
  return shape;
}

std::string_view text_of(std::string_view bytes, Range range) {
  return bytes.substr(range.begin, range.end - range.begin);
}

// Two words are the same when they are equal in any case, or when both select the same row of a
// table of the language ("Privil" and "privilege").
bool same_word(std::string_view a, std::string_view b, const std::vector<VocabularyTable>& tables) {
  if (ascii_lowered(a) == ascii_lowered(b)) return true;
  const auto word_part = [](std::string_view text) {
    std::size_t length = 0;
    while (length < text.size() && is_word_char(text[length])) ++length;
    return ascii_lowered(text.substr(0, length));
  };
  const std::string first = word_part(a);
  const std::string second = word_part(b);
  if (first.empty() || second.empty()) return false;
  for (const VocabularyTable& table : tables) {
    for (const VocabularyWord& row : table.words) {
      if (keyword_matches(first.c_str(), row.prefix.c_str(), row.match_length) &&
          keyword_matches(second.c_str(), row.prefix.c_str(), row.match_length)) {
        return true;
      }
    }
  }
  return false;
}

// The splices that make the file's statement say what the argument's says: each word that
// differs, and the value; where the two have not the same number of words, everything from the
// first that differs on.
std::vector<Splice> splices_between(std::string_view file, const Shape& old_shape,
                                    std::string_view statement, const Shape& new_shape,
                                    const std::vector<VocabularyTable>& tables) {
  std::vector<Splice> splices;
  const auto& old_words = old_shape.words;
  const auto& new_words = new_shape.words;
  if (old_words.size() == new_words.size()) {
    for (std::size_t i = 0; i < old_words.size(); ++i) {
      const std::string_view was = text_of(file, old_words[i]);
      const std::string_view now = text_of(statement, new_words[i]);
      if (!same_word(was, now, tables)) {
        splices.push_back({old_words[i].begin, old_words[i].end, std::string(now)});
      }
    }
    const std::string_view was = text_of(file, old_shape.value);
    std::string now(text_of(statement, new_shape.value));
    if (was != now) {
      // A value written where there was none must not join the word before it.
      const std::uint64_t at = old_shape.value.begin;
      if (was.empty() && !now.empty() && at > old_shape.begin && !is_blank(file[at - 1])) {
        now.insert(0, 1, ' ');
      }
      splices.push_back({old_shape.value.begin, old_shape.value.end, std::move(now)});
    }
    return splices;
  }
  std::size_t i = 0;
  while (i < old_words.size() && i < new_words.size() &&
         same_word(text_of(file, old_words[i]), text_of(statement, new_words[i]), tables)) {
    ++i;
  }
  const std::uint64_t from = i < old_words.size() ? old_words[i].begin : old_shape.value.begin;
  const std::uint64_t new_from = i < new_words.size() ? new_words[i].begin : new_shape.value.begin;
  splices.push_back({from, old_shape.value.end,
                     std::string(statement.substr(new_from, new_shape.value.end - new_from))});
  return splices;
}

std::string applied(std::string_view bytes, std::uint64_t base, std::uint64_t end,
                    const std::vector<Splice>& splices) {
  std::string text;
  std::size_t size = end - base;
  for (const Splice& splice : splices) size += splice.text.size();
  text.reserve(size);
  std::uint64_t at = base;
  for (const Splice& splice : splices) {
    text.append(bytes.substr(at, splice.begin - at));
    text += splice.text;
    at = splice.end;
  }
  text.append(bytes.substr(at, end - at));
  return text;
}

// ---------------------------------------------------------------------------------------------
// The edit

struct SetRequest {
  std::size_t order = 0;
  std::string given;    // as the edit gives it, for its messages
  std::string text;     // in the file's characters
  LoneStatement alone;  // read without the file around it: what it sets
  std::vector<std::size_t> settings;
};

struct UnsetRequest {
  std::size_t order = 0;
  std::string given;
  std::size_t setting = 0;
  std::optional<AttributeWord> attribute;
};

struct Planned {
  Splice splice;
  std::size_t order = 0;
  bool within_line = false;  // a replacement inside one line, whose length the edit may change
  std::uint64_t line_start = 0;
  std::int64_t line = 0;
  char comment_char = 0;  // the comment character where it lies
};

// A line of the new file that the edit wrote.
struct EditedLine {
  std::uint64_t begin = 0;  // its first byte in the new file, and the one behind its text
  std::uint64_t end = 0;
  char comment_char = 0;
  std::optional<std::uint64_t> old_start;  // a rewritten line: where it began in the old file
};

// What one set or unset changes, for its report once the new file is read.
struct Target {
  enum class How : std::uint8_t { replaced, added, removed };
  std::size_t setting = 0;
  std::string name;
  std::string expected;  // the value it must have in the new file
  How how = How::replaced;
  std::size_t order = 0;             // of the edit
  std::int64_t old_line = 0;         // replaced, removed: the line that gives it in the old file
  std::uint64_t old_line_start = 0;  // replaced
  std::string after;                 // replaced, added: the value's words as written, DOS bytes
};

class Editor {
 public:
  Editor(std::string_view control, const EditOptions& options)
      : control_(control),
        options_(options),
        utf8_(control.starts_with(BYTE_ORDER_MARK)),
        text_end_(std::min<std::uint64_t>(control.find(CTRL_Z), control.size())),
        tables_(every_keyword_table()),
        attributes_(attribute_words()),
        defaults_(compile_in_memory("").value_or(std::vector<std::uint8_t>{})) {}

  EditOutcome run(std::span<const Edit> edits) {
    for (std::size_t order = 0; order < edits.size(); ++order) interpret(edits[order], order);
    if (refused_ || !edited_once()) return std::move(outcome_);
    old_ = read_control(control_, kept_, options_);
    for (const SetRequest& request : sets_) plan_set(request);
    for (const UnsetRequest& request : unsets_) plan_unset(request);
    if (refused_) return std::move(outcome_);
    std::stable_sort(planned_.begin(), planned_.end(), [](const Planned& a, const Planned& b) {
      return a.splice.begin != b.splice.begin ? a.splice.begin < b.splice.begin
                                              : a.splice.end < b.splice.end;
    });
    join_added_lines();
    note_already_and_earlier_lines();
    if (planned_.empty()) {
      outcome_.bytes = std::string(control_);
      return std::move(outcome_);
    }
    if (!splices_apart() || !line_lengths_kept()) return std::move(outcome_);
    std::string edited = apply_splices();
    const auto parameters = parameters_of(edited);
    if (!parameters || !others_unchanged(*parameters) || !targets_reached(*parameters)) {
      return std::move(outcome_);
    }
    warn_about_edited_lines(edited);
    report_changes(*parameters);
    for (const Planned& planned : planned_) outcome_.splices.push_back(planned.splice);
    outcome_.bytes = std::move(edited);
    return std::move(outcome_);
  }

 private:
  // ----- Findings

  void add(FindingKind kind, std::int64_t line, std::size_t column, std::string message) {
    Finding finding = finding_of(kind);
    finding.place = {line, column, column};
    finding.message = std::move(message);
    outcome_.findings.push_back(std::move(finding));
  }
  void refuse(FindingKind kind, std::int64_t line, std::size_t column, std::string message) {
    refused_ = true;
    add(kind, line, column, std::move(message));
  }
  void refuse(FindingKind kind, std::string message) { refuse(kind, 0, 0, std::move(message)); }

  // A statement as given, as a refusal echoes it: every control character (C0, DEL, and in a
  // statement read as UTF-8 the C1 controls U+0080 to U+009F) as \xNN, never raw, since a
  // terminal would act on it. DOS bytes from 128 on are characters, and stay so.
  std::string echoed(std::string_view given) const {
    if (options_.characters == StatementCharacters::utf8) return echoed_utf8(given);
    std::string text;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(given.data());
    for (std::size_t i = 0; i < given.size(); ++i) {
      const std::uint8_t byte = bytes[i];
      const bool escaped =
          byte < 32 || byte == 127 || starts_an_escape(bytes + i, bytes + given.size());
      text += escaped ? escaped_byte(byte) : std::string(1, static_cast<char>(byte));
    }
    return options_.texts == DosTextForm::utf8 ? platform::dos_text_in_utf8(text) : text;
  }

  std::string quoted(std::string_view dos) const {
    const std::string plain = shown(dos);
    return options_.texts == DosTextForm::utf8 ? platform::dos_text_in_utf8(plain) : plain;
  }

  // A stretch of the file in DOS characters.
  std::string dos_text(std::string_view bytes) const {
    if (!utf8_) return std::string(bytes);
    return dos_from_utf8(bytes).bytes.value_or(std::string(bytes));
  }

  // ----- The edits as given

  void interpret(const Edit& edit, std::size_t order) {
    if (edit.kind == EditKind::set) {
      interpret_set(edit.text, order);
    } else {
      interpret_unset(edit.text, order);
    }
  }

  // The statement in DOS characters, or nothing once it is refused.
  std::optional<std::string> statement_in_dos(const std::string& given) {
    const std::string echoed_given = echoed(given);
    std::string dos = given;
    if (options_.characters == StatementCharacters::utf8) {
      const DosText converted = dos_from_utf8(given);
      if (!converted.bytes && converted.missing.empty()) {
        refuse(FindingKind::statement_not_utf8,
               formatted(statement_not_utf8_format, echoed_given.c_str()));
        return std::nullopt;
      }
      if (!converted.bytes) {
        refuse(FindingKind::statement_character,
               formatted(statement_character_format, echoed_given.c_str(),
                         echoed_utf8(converted.missing).c_str()));
        return std::nullopt;
      }
      dos = *converted.bytes;
    }
    for (const char c : dos) {
      if (static_cast<std::uint8_t>(c) < 32 && c != '\t') {
        refuse(FindingKind::statement_control,
               formatted(statement_control_format, echoed_given.c_str()));
        return std::nullopt;
      }
    }
    if (dos.size() > PIECE_LIMIT) {
      refuse(FindingKind::statement_long,
             formatted(statement_long_format, echoed_given.c_str(), dos.size()));
      return std::nullopt;
    }
    return dos;
  }

  void interpret_set(const std::string& given, std::size_t order) {
    const auto dos = statement_in_dos(given);
    if (!dos) return;
    SetRequest request;
    request.order = order;
    request.given = given;
    request.text = utf8_ ? platform::dos_text_in_utf8(*dos) : *dos;
    request.alone = read_lone_statement(request.text, utf8_, 0, options_);
    const std::string echoed_given = echoed(given);
    if (!request.alone.errors.empty()) {
      refuse_for_fault(request.given, request.alone.errors.front());
      return;
    }
    if (!request.alone.record || request.alone.record->set_count == 0) {
      refuse(FindingKind::statement_sets_nothing,
             formatted(statement_sets_nothing_format, echoed_given.c_str()));
      return;
    }
    request.settings = settings_of(*request.alone.record);
    for (const std::size_t setting : request.settings) {
      kept_.recent[setting] = true;
      const SettingKind kind = setting_at_row(setting).kind;
      note_edited(setting, kind == SettingKind::attribute_bits || kind == SettingKind::flag);
    }
    sets_.push_back(std::move(request));
  }

  // Each setting is edited once; a flag may be switched on, and bits added, by several statements.
  void note_edited(std::size_t setting, bool adds_up) {
    if (changed_[setting] && !(adds_up && added_up_[setting])) {
      refuse(FindingKind::edited_twice,
             formatted(edited_twice_format, setting_at_row(setting).key));
    }
    changed_[setting] = true;
    added_up_[setting] = adds_up;
  }

  bool edited_once() const {
    return std::any_of(changed_.begin(), changed_.end(), [](bool changed) { return changed; });
  }

  void interpret_unset(const std::string& given, std::size_t order) {
    UnsetRequest request;
    request.order = order;
    request.given = given;
    const Setting* setting = find_setting(given);
    const std::size_t dot = given.rfind('.');
    if (setting == nullptr && dot != std::string::npos) {
      if (const Setting* owner = find_setting(given.substr(0, dot))) {
        if (!attribute_of(*owner, given.substr(dot + 1), request)) return;
        setting = owner;
      }
    }
    if (setting == nullptr) {
      refuse_unknown_key(given);
      return;
    }
    if (!is_settable(*setting)) {
      refuse(FindingKind::read_only, formatted(read_only_format, setting->key));
      return;
    }
    request.setting = setting_index(*setting);
    kept_.whole[request.setting] = true;
    note_edited(request.setting, false);
    unsets_.push_back(std::move(request));
  }

  bool attribute_of(const Setting& owner, std::string word, UnsetRequest& request) {
    if (owner.kind != SettingKind::attribute_bits) {
      refuse(FindingKind::no_bits, formatted(no_bits_format, owner.key, owner.key));
      return false;
    }
    std::replace(word.begin(), word.end(), ' ', '_');
    word = ascii_lowered(word);
    std::vector<std::string> names;
    for (const AttributeWord& attribute : attributes_) {
      if (attribute.name == word) {
        request.attribute = attribute;
        return true;
      }
      names.push_back(attribute.name);
    }
    refuse(FindingKind::no_attribute,
           formatted(no_attribute_format, echoed(word).c_str(), owner.key, listed(names).c_str()));
    return false;
  }

  // The keys that a name that is none could mean: those it begins, those of its statement word,
  // and those it is near.
  void refuse_unknown_key(const std::string& name) {
    std::vector<std::string> keys;
    const std::string lower = ascii_lowered(name);
    for (const Setting& setting : settings_catalogue()) {
      if (!is_settable(setting)) continue;
      const std::string_view key = setting.key;
      const std::string_view words = setting.words;
      const bool begins = key.size() > lower.size() && key.starts_with(lower) &&
                          (key[lower.size()] == '_' || key[lower.size()] == '.');
      const bool statement = ascii_lowered(words.substr(0, words.find(' '))) == lower;
      if (begins || statement || edit_distance(lower, key) <= 2) keys.emplace_back(key);
    }
    if (keys.empty()) {
      refuse(FindingKind::no_key, formatted(no_key_at_all_format, echoed(name).c_str()));
    } else {
      refuse(FindingKind::no_key,
             formatted(no_key_format, echoed(name).c_str(), listed(keys).c_str()));
    }
  }

  // ----- The plan of a set

  // The value that the statement gives the setting, in the new file.
  std::string expected_value(const SetRequest& request, std::size_t setting) const {
    const Setting& row = setting_at_row(setting);
    if (row.kind != SettingKind::attribute_bits) return value_of(row, request.alone.parameters);
    const auto bits = static_cast<std::uint16_t>(field_of(row, old_.parameters) |
                                                 field_of(row, request.alone.parameters));
    return std::string{static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
  }

  void plan_set(const SetRequest& request) {
    bool already = true;
    for (const std::size_t setting : request.settings) {
      already = already && value_of(setting_at_row(setting), old_.parameters) ==
                               expected_value(request, setting);
    }
    const std::size_t setting = request.settings.front();
    const Setting& row = setting_at_row(setting);
    const ValueOrigin& origin = old_.origins.settings[setting].last;
    if (already) {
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
  void join_added_lines() {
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
  void note_already_and_earlier_lines() {
    for (const auto& [setting, given] : already_) {
      const Setting& row = setting_at_row(setting);
      const ValueOrigin& origin = old_.origins.settings[setting].last;
      if (origin.line == 0) {
        add(FindingKind::already, 0, 0,
            formatted(already_by_default_format, row.key, echoed(given).c_str()));
      } else {
        add(FindingKind::already, new_line_of(origin.line, origin.line_start),
            origin.statement.begin - origin.line_start + 1,
            formatted(already_format, row.key, quoted(value_words(row, old_, control_)).c_str()));
      }
    }
    for (const std::size_t setting : replaced_) {
      note_earlier_lines(setting, old_.origins.settings[setting].last);
    }
  }

  void plan_replacement(const SetRequest& request, std::size_t setting, const ValueOrigin& origin) {
    const char comment = old_.comment_at(origin.statement.begin);
    const LoneStatement argument = read_lone_statement(request.text, utf8_, comment, options_);
    if (!argument.errors.empty() || !argument.record || !value_set(*argument.record, setting)) {
      refuse_statement(request, argument);
      return;
    }
    const Range span{origin.statement.begin, origin.statement.end};
    const LoneStatement was =
        read_lone_statement(text_of(control_, span), utf8_, comment, options_);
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
    std::vector<Splice> splices =
        splices_between(control_, old_shape, request.text, new_shape, tables_);
    std::optional<std::string> words = said(splices, old_shape, setting, expected, comment);
    if (!words) {
      // The whole statement, from its word to the end of its value.
      const std::uint64_t from = new_shape.begin;
      splices = {{old_shape.begin, old_shape.value.end,
                  std::string(request.text.substr(from, new_shape.value.end - from))}};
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
  std::optional<std::string> said(const std::vector<Splice>& splices, const Shape& shape,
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
  void refuse_for_fault(const std::string& given, const Finding& fault) {
    refuse(FindingKind::statement_fault,
           formatted(statement_fault_format, echoed(given).c_str(), fault.message.c_str()));
    for (const RelatedPlace& related : fault.related) {
      outcome_.findings.back().related.push_back({{}, related.text});
    }
  }

  void refuse_statement(const SetRequest& request, const LoneStatement& argument) {
    if (!argument.errors.empty()) {
      refuse_for_fault(request.given, argument.errors.front());
    } else {
      refuse(FindingKind::statement_sets_nothing,
             formatted(statement_sets_nothing_format, echoed(request.given).c_str()));
    }
  }

  // The earlier lines that the winning one overrides: the nearest few by name, the rest counted.
  void note_earlier_lines(std::size_t setting, const ValueOrigin& winner) {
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

  // The line end of the line that begins at `line_start`, or nothing when it has none before the
  // text ends: where it ends, the offset just behind its line end.
  struct LineEnd {
    std::uint64_t next = 0;  // the offset behind it (the next line's start, or the text's end)
    std::string_view text;   // "\r\n", "\n", or empty
  };
  LineEnd line_end_after(std::uint64_t from) const {
    const std::size_t lf = control_.find('\n', from);
    if (lf == std::string_view::npos || lf >= text_end_) return {text_end_, {}};
    const bool crlf = lf > 0 && control_[lf - 1] == '\r';
    return {lf + 1, crlf ? std::string_view("\r\n") : std::string_view("\n")};
  }

  // After the last line of the topic, with that line's line end; where the topic has none,
  // before the end of the text and its Ctrl-Z, with the line end of the last line. A line without
  // one gets a LF first, so that the two never join.
  void plan_addition(const SetRequest& request, Topic topic) {
    const ValueOrigin* after = last_of_topic(topic);
    std::uint64_t at = text_end_;
    std::string text;
    if (after != nullptr) {
      const LineEnd end = line_end_after(after->statement.end);
      at = end.next;
      text = end.text.empty() ? "\n" + request.text + "\n" : request.text + std::string(end.text);
    } else if (text_end_ == content_start()) {
      text = request.text + "\n";
    } else if (control_[text_end_ - 1] == '\n') {
      const bool crlf = text_end_ >= 2 && control_[text_end_ - 2] == '\r';
      text = request.text + (crlf ? "\r\n" : "\n");
    } else {
      text = "\n" + request.text + "\n";
    }
    const char comment = old_.comment_at(at);
    const LoneStatement argument = read_lone_statement(request.text, utf8_, comment, options_);
    if (!argument.errors.empty() || !argument.record ||
        settings_of(*argument.record) != request.settings) {
      refuse_statement(request, argument);
      return;
    }
    planned_.push_back({{at, at, std::move(text)}, request.order, false, at, 0, comment});
    for (Target& target : targets_) {
      if (target.order != request.order) continue;
      target.after = written_value(request.text, *argument.record, target.setting);
    }
  }

  // The words of a setting's value in the statement that gives it, DOS bytes.
  std::string written_value(std::string_view bytes, const StatementRecord& record,
                            std::size_t setting) const {
    const SetValue* set = value_set(record, setting);
    if (set == nullptr) return {};
    Range value{set->value.begin, set->value.end};
    if (has_word_value(setting_at_row(setting).kind)) {
      value = whole_word(bytes, value, value.begin, 0);
    }
    return dos_text(text_of(bytes, value));
  }

  std::uint64_t content_start() const { return utf8_ ? BYTE_ORDER_MARK.size() : 0; }

  // The last statement of the file that sets a setting of the topic: the last of the settings'
  // own last ones.
  const ValueOrigin* last_of_topic(Topic topic) const {
    const ValueOrigin* last = nullptr;
    for (const Setting& row : settings_catalogue()) {
      const ValueOrigin& origin = old_.origins.settings[setting_index(row)].last;
      if (row.topic != topic || origin.line == 0) continue;
      if (last == nullptr || origin.statement.begin > last->statement.begin) last = &origin;
    }
    return last;
  }

  // ----- The plan of an unset

  bool is_target(const SettingStatement& statement, const UnsetRequest& request) const {
    const SetValue* set = value_set(statement.record, request.setting);
    if (set == nullptr) return false;
    if (!request.attribute) return true;
    const Range value{set->value.begin, set->value.end};
    return bit_of_word(text_of(control_, value), attributes_) == request.attribute->bit;
  }

  void plan_unset(const UnsetRequest& request) {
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
  bool removable(const SettingStatement& statement, const UnsetRequest& request) {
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
    return true;
  }

  // ----- The edited file

  bool splices_apart() {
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
  bool line_lengths_kept() {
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

  std::string apply_splices() const {
    std::vector<Splice> splices;
    for (const Planned& planned : planned_) splices.push_back(planned.splice);
    return applied(control_, 0, control_.size(), splices);
  }

  // The lines of the new file whose text the splices wrote, for the warnings about them.
  std::vector<EditedLine> edited_lines(const std::string& edited) const {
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
          lines.push_back({at, end, planned.comment_char, {}});
          if (planned.within_line) lines.back().old_start = planned.line_start;
        }
        if (lf == std::string::npos || lf + 1 >= new_at) break;
        at = lf + 1;
      }
    }
    return lines;
  }

  static std::uint64_t start_of_line(const std::string& bytes, std::uint64_t at) {
    const std::size_t lf = at == 0 ? std::string::npos : bytes.rfind('\n', at - 1);
    return lf == std::string::npos ? 0 : lf + 1;
  }

  // The warnings about the traps of the language on the lines that the edit wrote, each line read
  // alone with the comment character that stands where it lies.
  void warn_about_edited_lines(const std::string& edited) {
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
        outcome_.findings.push_back(std::move(warning));
      }
    }
  }

  // The line of the new file that the old line that begins at `line_start` becomes: it moves by
  // the lines that splices before it add or take away.
  std::int64_t new_line_of(std::int64_t line, std::uint64_t line_start) const {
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
  std::optional<std::vector<std::uint8_t>> parameters_of(const std::string& edited) {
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
  bool errors_kept(const Reading& now) {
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

  bool others_unchanged(const std::vector<std::uint8_t>& now) {
    for (const Setting& row : settings_catalogue()) {
      if (changed_[setting_index(row)]) continue;
      if (value_of(row, old_.parameters) == value_of(row, now)) continue;
      refuse(FindingKind::other_setting, formatted(other_setting_format, row.key));
      return false;
    }
    return true;
  }

  bool targets_reached(const std::vector<std::uint8_t>& now) {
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

  std::string given_for(std::size_t setting) const {
    for (const SetRequest& request : sets_) {
      if (std::find(request.settings.begin(), request.settings.end(), setting) !=
          request.settings.end()) {
        return request.given;
      }
    }
    return {};
  }

  // ----- The report

  // A value as the report words it: a flag on or off, the attribute words, the value's words of
  // the statement that gives it, or "default".
  std::string value_words(const Setting& row, const Reading& reading,
                          std::string_view bytes) const {
    if (row.kind == SettingKind::flag) return field_of(row, reading.parameters) != 0 ? "on" : "off";
    if (row.kind == SettingKind::attribute_bits) {
      return bit_words(field_of(row, reading.parameters), attributes_);
    }
    const ValueOrigin& origin = reading.origins.settings[setting_index(row)].last;
    if (origin.line == 0) return "default";
    Range value{origin.value.begin, origin.value.end};
    if (has_word_value(row.kind)) value = whole_word(bytes, value, value.begin, 0);
    return dos_text(text_of(bytes, value));
  }

  void report_changes(const std::vector<std::uint8_t>& now) {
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
  static ParameterFile loaded(std::span<const std::uint8_t> bytes) {
    ParameterFile file;
    load_parameter_file(bytes, bytes.size(), file);
    return file;
  }

  // A value as every report words it; one that no line gives is marked as the default.
  static std::string report_words(const Setting& row, const SettingValue& value, bool no_line) {
    return setting_value_words(row, value) + (no_line ? " (the default)" : "");
  }

  // The line of the new file on which the statement that an edit adds stands.
  std::int64_t added_line(std::size_t order) const {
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

  std::string_view control_;
  EditOptions options_;
  bool utf8_;
  std::uint64_t text_end_;
  std::vector<VocabularyTable> tables_;
  std::vector<AttributeWord> attributes_;
  std::vector<std::uint8_t> defaults_;
  SettingMask changed_{};   // every setting that an edit changes
  SettingMask added_up_{};  // those that a flag or attribute statement adds up to
  KeptSettings kept_;
  std::vector<SetRequest> sets_;
  std::vector<UnsetRequest> unsets_;
  Reading old_;
  std::vector<Planned> planned_;
  std::vector<Target> targets_;
  // Settings that say what a set asks already, with the statement that asks it.
  std::vector<std::pair<std::size_t, std::string>> already_;
  std::vector<std::size_t> replaced_;  // settings whose winning statement a set rewrites
  bool refused_ = false;
  EditOutcome outcome_;
};

}  // namespace

EditOutcome edit_control_file(std::string_view control, std::span<const Edit> edits,
                              const EditOptions& options) {
  Editor editor(control, options);
  EditOutcome outcome = editor.run(edits);
  if (!outcome.bytes && !has_error(outcome.findings)) outcome.bytes = std::string(control);
  return outcome;
}

}  // namespace tarn
