// The statement reader's state and the operations through which every statement reads its line:
// words, numbers, baud rates and the rest of the line, and the report that ends the run on a fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tarn {

inline constexpr std::size_t LINE_BUFFER_SIZE = 128;
inline constexpr std::size_t LINE_PIECE_LIMIT = 126;

struct ReaderState {
  std::unique_ptr<char[]> line_buffer;  // the current line, cleaned, NUL-terminated
  std::unique_ptr<char[]> word_buffer;  // the current word, lower-cased; empty when there was none
  std::size_t line_pos = 0;             // where the next reading operation starts
  int line_number = 0;                  // number of line reads so far
  char comment_char = 0;                // 0 while not yet known
};

/// The compiler's one reader state.
extern ReaderState reader;

/// The current line from the reading position to its end.
inline char* line_rest() { return reader.line_buffer.get() + reader.line_pos; }

/// The current word.
inline const char* current_word() { return reader.word_buffer.get(); }

/// Moves the reading position past white space.
void skip_white_space();

/// Reads the next word of the line into the word buffer, lower-cased; the word is empty at the end
/// of the line or at the comment character. The first punctuation character that begins a word
/// while none is known becomes the comment character.
void next_word();

/// Reads the next run of digits on the line, passing over whatever stands before it, as a 16-bit
/// number that wraps modulo 65536.
std::int16_t read_number();

/// Reads a number and refuses it when it is not a baud rate from 0 to 19200.
std::int16_t read_baud_rate();

/// A copy of the line from its next non-blank character to its end, exactly as written.
std::string read_rest_of_line();

/// Prints the report of a fault in the control file, with the line number, the message and the
/// detail, and ends the run with status 1.
[[noreturn]] void control_file_error(const char* message, const char* detail);

}  // namespace tarn
