// The reading operations of the statement reader and its error report.
#include "language/reader.h"

#include <cstring>
#include <string_view>

#include "common/program_exit.h"
#include "language/char_class.h"
#include "platform/output.h"

namespace tarn {

// The scanning loops work on local copies of the line and the position: a store through a char
// pointer may alias the reader's state, which would have to be reloaded at every character.

void skip_white_space(Compilation& c) {
  const char* line = c.reader.line_buffer.get();
  std::size_t pos = c.reader.line_pos;
  while (is_white(line[pos])) ++pos;
  c.reader.line_pos = pos;
}

void next_word(Compilation& c) {
  ReaderState& reader = c.reader;
  char* word = reader.word_buffer.get();
  word[0] = '\0';
  skip_white_space(c);
  const char* line = reader.line_buffer.get();
  std::size_t pos = reader.line_pos;
  const char first = line[pos];
  if (reader.comment_char == 0 && is_punctuation(first)) {
    reader.comment_char = first;
    return;
  }
  if (first == '\0' || first == reader.comment_char) return;
  if (!is_word_char(first)) control_file_error(c, Fault::not_a_command, line_rest(c));
  std::size_t length = 0;
  for (char ch = first; is_word_char(ch); ch = line[++pos]) {
    word[length++] = is_upper(ch) ? static_cast<char>(ch + 32) : ch;
  }
  word[length] = '\0';
  reader.line_pos = pos;
}

std::int16_t read_number(Compilation& c) {
  const char* line = c.reader.line_buffer.get();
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
  if (c.observer != nullptr) c.observer->number_read(from, digits, pos);
  while (is_digit(line[pos])) ++pos;
  c.reader.line_pos = pos;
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
    c.observer->number_read(start, start, start + length);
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
  return std::string(line_rest(c));
}

// The comment character and the detail come from the control file, so they are DOS texts; but the
// detail of a character that did not decode is the line as the file has it, already the host's.
void control_file_error(Compilation& c, Fault fault, const char* detail) {
  if (c.observer != nullptr) {
    c.observer->fault(c, fault, detail);
    throw StatementFailed{};
  }
  using platform::Stream;
  const ReaderState& reader = c.reader;
  const auto comment = static_cast<unsigned char>(reader.comment_char);
  if (comment >= 0x80) {
    const std::string shown =
        platform::shown_dos_text(Stream::error, std::string_view(&reader.comment_char, 1));
    platform::print_error("\nComment character is `%s'", shown.c_str());
  } else if (comment != '%') {
    platform::print_error("\nComment character is `%c'", comment);
  }
  platform::print_error("\n\aControl file error, line #%lld\n",
                        static_cast<long long>(reader.line_number));
  platform::print_error("%s\n", message_of(fault));
  const std::string shown =
      fault == Fault::foreign_character ? detail : platform::shown_dos_text(Stream::error, detail);
  platform::print_error("\t***%s\n", shown.c_str());
  throw ProgramExit{1};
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
