// The statement dispatcher: the loop over the lines of the control file, the table of statement
// words and the statements it carries out itself.
#include "language/dispatcher.h"

#include "language/char_class.h"
#include "language/reader.h"
#include "language/statements/class_statements.h"
#include "language/statements/file_statements.h"
#include "language/statements/mail_statements.h"
#include "language/statements/modem_statements.h"

namespace tarn {
namespace {

// A statement that switches a flag on: its value is the statement word.
void statement_verbose(Compilation& c) { store(c, &ParameterRecord::log_verbose, 1); }
void statement_trace(Compilation& c) {
  store(c, &ParameterRecord::log_verbose, 1);
  store(c, &ParameterRecord::log_trace, 1);
}
void statement_terse(Compilation& c) { store(c, &ParameterRecord::log_terse, 1); }
void statement_keyboard(Compilation& c) { store(c, &ParameterRecord::keyboard_mode, 1); }
void statement_snoop(Compilation& c) { store(c, &ParameterRecord::snoop_mode, 1); }
void statement_doubledos(Compilation& c) { store(c, &ParameterRecord::doubledos, 1); }
void statement_graphics(Compilation& c) {
  store(c, &ParameterRecord::min_graphics_baud, read_baud_rate(c));
}
void statement_baud(Compilation& c) { store(c, &ParameterRecord::max_baud, read_baud_rate(c)); }
void statement_minimum(Compilation& c) {
  store(c, &ParameterRecord::min_logon_baud, read_baud_rate(c));
}
void statement_exit(Compilation& c) {
  store(c, &ParameterRecord::caller_exit_level, static_cast<std::uint8_t>(read_number(c) & 0xFF));
}
void statement_outside(Compilation& c) {
  parse_method(c, &ParameterRecord::outside_method, StringSlot::outside_command);
}
void statement_zero(Compilation& c) {
  parse_method(c, &ParameterRecord::zero_method, StringSlot::zero_command);
}
void statement_sysop(Compilation& c) {
  pool_add_string(c, StringSlot::sysop_name, read_rest_of_line(c).c_str());
}
void statement_uses(Compilation& c) { parse_file_statement(c, true); }
void statement_file(Compilation& c) { parse_file_statement(c, false); }

}  // namespace

// Where one word begins another ("logon", "log"), the order decides.
constexpr KeywordTable<Statement, STATEMENT_COUNT> statement_words{
    "statement word",
    {{
        {"modem", "modem", 5, parse_modem},
        {"logon", "logon", 5, parse_logon},
        {"verbose", "verbo", 5, statement_verbose},
        {"trace", "trace", 5, statement_trace},
        {"terse", "terse", 5, statement_terse},
        {"graphics", "graph", 5, statement_graphics},
        {"baud", "baud", 4, statement_baud},
        {"minimum", "minim", 5, statement_minimum},
        {"keyboard", "keybo", 5, statement_keyboard},
        {"snoop", "snoop", 5, statement_snoop},
        {"uses", "uses", 4, statement_uses},
        {"file", "file", 4, statement_file},
        {"path", "path", 4, statement_file},
        {"show", "show", 4, parse_show},
        {"define", "defin", 5, parse_define},
        {"log", "log", 3, parse_log},
        {"doubledos", "doubl", 5, statement_doubledos},
        {"exit", "exit", 4, statement_exit},
        {"outside", "outsi", 5, statement_outside},
        {"zero", "zero", 4, statement_zero},
        {"sysop", "sysop", 5, statement_sysop},
        {"date", "date", 4, parse_date, true},
        {"matrix", "matrix", 6, parse_matrix},
        {"echo", "echo", 4, parse_echo},
        {"kill", "kill", 4, parse_kill},
        {"extern", "extern", 6, parse_extern},
    }},
    Fault::command_expected,
    FaultDetail::rest_of_line,
};

// A table with fewer rows than its count would leave its last rows empty.
static_assert(statement_words.rows.back().full_word != nullptr);

namespace {

// Every line but a comment or an empty one looks up its first word here.
constexpr FirstCharacterIndex statement_index = index_by_first_character(statement_words);

}  // namespace

const Keyword<Statement>* find_statement(const char* word) {
  return find_row_indexed(statement_words, statement_index, word);
}

namespace {

// Turns TABs into blanks and every other control character into NUL, so that the line ends at the
// first of them. The whole buffer is cleaned, whatever the piece's length: a loop of a fixed
// length, without branches, that the compiler does many characters at a time, where one that
// stops behind the piece would cost a mispredicted branch on every line.
void clean_line(char* line, std::size_t length) {
  for (std::size_t i = 0; i < LINE_BUFFER_SIZE; ++i) {
    const auto ch = static_cast<unsigned char>(line[i]);
    line[i] = ch == '\t' ? ' ' : ch < 32 ? '\0' : line[i];
  }
  line[length] = '\0';
}

}  // namespace

namespace {

// The three steps of a line, written once for compile_lines and the check, and inlined into the
// loop of compile_lines, which runs them for every line.
std::size_t read_piece_into_line(Compilation& c, TextReader& text) {
  ReaderState& reader = c.reader;
  char* const line = reader.line_buffer.data();
  const std::size_t length = text.read_piece(line);
  clean_line(line, length);
  ++reader.line_number;
  return length;
}

bool begin_statement(Compilation& c, const TextReader& text) {
  if (const auto& foreign = text.foreign_text()) {
    control_file_error(c, Fault::foreign_character, foreign->c_str());
  }
  ReaderState& reader = c.reader;
  const char* const line = reader.line_buffer.data();
  if (line[0] == '\0') return false;
  reader.line_pos = 0;
  skip_white_space(c);
  const char first = line[reader.line_pos];
  if (reader.comment_char == 0 && is_punctuation(first)) reader.comment_char = first;
  if (first == reader.comment_char) return false;
  next_word(c);
  return current_word(c)[0] != '\0';
}

const Keyword<Statement>& carry_out_statement(Compilation& c) {
  const Keyword<Statement>* row = find_statement(current_word(c));
  if (row == nullptr) report_no_match(c, statement_words, current_word(c));
  row->action(c);
  return *row;
}

}  // namespace

std::size_t read_line(Compilation& c, TextReader& text) { return read_piece_into_line(c, text); }

const Keyword<Statement>* carry_out_line(Compilation& c, const TextReader& text,
                                         StatementWord& word) {
  if (!begin_statement(c, text)) return nullptr;
  word.read = true;
  word.begin = c.reader.read_begin;
  word.end = c.reader.line_pos;
  return &carry_out_statement(c);
}

int compile_lines(Compilation& c, TextReader& text) {
  while (!text.at_end()) {
    read_piece_into_line(c, text);
    if (text.error() != 0) return text.error();
    if (begin_statement(c, text)) carry_out_statement(c);
  }
  return 0;
}

}  // namespace tarn
