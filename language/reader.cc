// The reading operations of the statement reader and its error report.
#include "language/reader.h"

#include <cstring>
#include <string_view>

#include "language/char_class.h"
#include "platform/output.h"

namespace tarn {

// The scanning loops work on local copies of the line and the position: a store through a char
// pointer may alias the reader's state, which would have to be reloaded at every character.

void skip_white_space(Compilation& c) {
  const char* line = c.reader.line_buffer.data();
  std::size_t pos = c.reader.line_pos;
  while (is_white(line[pos])) ++pos;
  c.reader.line_pos = pos;
}

void next_word(Compilation& c) {
  ReaderState& reader = c.reader;
  char* word = reader.word_buffer.data();
  word[0] = '\0';
  skip_white_space(c);
  const char* line = reader.line_buffer.data();
  std::size_t pos = reader.line_pos;
  const char first = line[pos];
  if (reader.comment_char == 0 && is_punctuation(first)) {
    reader.comment_char = first;
    return;
  }
  if (first == '\0' || first == reader.comment_char) return;
  if (!is_word_char(first)) control_file_error(c, Fault::not_a_command, line_rest(c));
  std::size_t length = 0;
  reader.read_begin = pos;
  for (char ch = first; is_word_char(ch); ch = line[++pos]) {
    word[length++] = lower_case(ch);
  }
  word[length] = '\0';
  reader.line_pos = pos;
  reader.read_end = pos;
}

std::int16_t read_number(Compilation& c) {
  const char* line = c.reader.line_buffer.data();
  skip_white_space(c);
  const std::size_t from = c.reader.line_pos;
  std::size_t pos = from;
  while (line[pos] != '\0' && !is_digit(line[pos])) ++pos;
  c.reader.line_pos = pos;
  if (line[pos] == '\0') control_file_error(c, Fault::number_expected, line);
  const std::size_t digits = pos;
  std::uint16_t value = 0;
  for (char ch = line[pos]; ch >= '0' && ch <= '9'; ch = line[++pos]) {
    value = static_cast<std::uint16_t>(value * 10 + (ch - '0'));
  }
  if (c.observer != nullptr) c.observer->number_read(from, digits, pos, value);
  c.reader.read_begin = digits;
  while (is_digit(line[pos])) ++pos;
  c.reader.line_pos = pos;
  c.reader.read_end = pos;
  return static_cast<std::int16_t>(value);
}

std::int16_t current_word_value(Compilation& c) {
  const char* const word = current_word(c);
  std::size_t length = 0;
  std::uint16_t value = 0;
  for (; word[length] >= '0' && word[length] <= '9'; ++length) {
    value = static_cast<std::uint16_t>(value * 10 + (word[length] - '0'));
  }
  if (c.observer != nullptr && length > 0) {
    const std::size_t start = c.reader.line_pos - std::strlen(word);
    c.observer->number_read(start, start, start + length, value);
  }
  return static_cast<std::int16_t>(value);
}

std::int16_t read_baud_rate(Compilation& c) {
  const std::int16_t value = read_number(c);
  if (value < 0 || value > 19200) control_file_error(c, Fault::invalid_baud_rate, whole_line(c));
  return value;
}

std::string read_rest_of_line(Compilation& c) {
  skip_white_space(c);
  std::string rest(line_rest(c));
  c.reader.read_begin = c.reader.line_pos;
  c.reader.read_end = c.reader.line_pos + rest.size();
  return rest;
}

namespace {

// Where on the line a fault lies: the first character that is not a blank when the detail is the
// whole line; the start of the word just read when the reading position is right behind it; the
// reading position otherwise.
std::size_t fault_position(const Compilation& c, const char* detail) {
  const char* const line = c.reader.line_buffer.data();
  if (detail == line) {
    std::size_t pos = 0;
    while (is_white(line[pos])) ++pos;
    return pos;
  }
  const char* const word = c.reader.word_buffer.data();
  const std::size_t length = std::strlen(word);
  const std::size_t pos = c.reader.line_pos;
  if (length == 0 || length > pos) return pos;
  for (std::size_t i = 0; i < length; ++i) {
    if (lower_case(line[pos - length + i]) != word[i]) return pos;
  }
  return pos - length;
}

// The finding of the statement being read, with the compile's count of lines.
Finding finding_here(const Compilation& c, Finding finding, std::string message) {
  finding.compile_line = c.reader.line_number;
  finding.message = std::move(message);
  finding.comment_char = c.reader.comment_char;
  return finding;
}

}  // namespace

void control_file_error(Compilation& c, Fault fault, const char* detail) {
  if (c.sink != nullptr) {
    Finding finding = finding_here(c, finding_of(fault), message_of(fault));
    finding.detail = detail;
    finding.piece_column = fault_position(c, detail) + 1;
    finding.detail_is_whole_line = detail == c.reader.line_buffer.data();
    c.sink->add(finding);
  }
  throw StatementFailed{};
}

void report_warning(Compilation& c, FindingKind kind, const char* text) {
  if (c.sink == nullptr) return;
  Finding finding = finding_here(c, finding_of(kind), text);
  finding.piece_column = fault_position(c, nullptr) + 1;
  c.sink->add(finding);
}

void report_unmatched(Compilation& c, Fault fault, FaultDetail detail) {
  switch (detail) {
    case FaultDetail::word:
      control_file_error(c, fault, current_word(c));
    case FaultDetail::rest_of_line:
      control_file_error(c, fault, line_rest(c));
    case FaultDetail::whole_line:
      control_file_error(c, fault, whole_line(c));
    case FaultDetail::none:
      break;
  }
  control_file_error(c, fault, "");
}

}  // namespace tarn
