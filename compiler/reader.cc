// The reading operations of the statement reader and its error report.
#include "compiler/reader.h"

#include <cstdio>

#include "compiler/char_class.h"
#include "compiler/driver.h"

namespace tarn {

ReaderState reader;

// The scanning loops work on local copies of the line and the position: a store through a char
// pointer may alias the reader's state, which would have to be reloaded at every character.

void skip_white_space() {
  const char* line = reader.line_buffer.get();
  std::size_t pos = reader.line_pos;
  while (is_white(line[pos])) ++pos;
  reader.line_pos = pos;
}

void next_word() {
  char* word = reader.word_buffer.get();
  word[0] = '\0';
  skip_white_space();
  const char* line = reader.line_buffer.get();
  std::size_t pos = reader.line_pos;
  const char first = line[pos];
  if (reader.comment_char == 0 && is_punctuation(first)) {
    reader.comment_char = first;
    return;
  }
  if (first == '\0' || first == reader.comment_char) return;
  if (!is_word_char(first)) control_file_error("Not a command or a comment", line_rest());
  std::size_t length = 0;
  for (char c = first; is_word_char(c); c = line[++pos]) {
    word[length++] = is_upper(c) ? static_cast<char>(c + 32) : c;
  }
  word[length] = '\0';
  reader.line_pos = pos;
}

std::int16_t read_number() {
  const char* line = reader.line_buffer.get();
  skip_white_space();
  while (line[reader.line_pos] != '\0' && !is_digit(line[reader.line_pos])) ++reader.line_pos;
  if (line[reader.line_pos] == '\0') control_file_error("Number expected", line);
  std::uint16_t value = 0;
  for (char c = line[reader.line_pos]; c >= '0' && c <= '9'; c = line[++reader.line_pos]) {
    value = static_cast<std::uint16_t>(value * 10 + (c - '0'));
  }
  while (is_digit(line[reader.line_pos])) ++reader.line_pos;
  return static_cast<std::int16_t>(value);
}

std::int16_t read_baud_rate() {
  const std::int16_t value = read_number();
  if (value < 0 || value > 19200) control_file_error("Invalid baud rate", reader.line_buffer.get());
  return value;
}

std::string read_rest_of_line() {
  skip_white_space();
  return std::string(line_rest());
}

void control_file_error(const char* message, const char* detail) {
  if (reader.comment_char != '%') {
    std::fprintf(stderr, "\nComment character is `%c'",
                 static_cast<unsigned char>(reader.comment_char));
  }
  std::fprintf(stderr, "\n\aControl file error, line #%d\n", reader.line_number);
  std::fprintf(stderr, "%s\n", message);
  std::fprintf(stderr, "\t***%s\n", detail);
  throw ProgramExit{1};
}

}  // namespace tarn
