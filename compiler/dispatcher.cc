// The statement dispatcher: the search for the control file, the loop over its lines, the table of
// statement words and the statements it carries out itself.
#include "compiler/dispatcher.h"

#include <cstdio>
#include <new>
#include <optional>
#include <vector>

#include "compiler/char_class.h"
#include "compiler/class_statements.h"
#include "compiler/driver.h"
#include "compiler/file_statements.h"
#include "compiler/keywords.h"
#include "compiler/mail_statements.h"
#include "compiler/modem_statements.h"
#include "compiler/reader.h"
#include "platform/platform.h"

namespace tarn {
namespace {

// Opens the control file and compiles it piece by piece through one line buffer shared with the
// word reader. Each piece is cleaned, counted and checked; blank lines and comments are dropped,
// and the first word of the rest selects a handler from an ordered table. The handler reads its
// operands onward from the shared reading position and stores values in the global parameter
// record or texts in its pool. The line buffers must be allocated before any line is read.
ParameterRecord& record() { return parameters.record; }

void statement_verbose() { record().log_verbose = 1; }
// Tracing also switches on verbose logging, so a control file needs no separate verbose statement.
void statement_trace() {
  record().log_verbose = 1;
  record().log_trace = 1;
}
void statement_terse() { record().log_terse = 1; }
void statement_graphics() { record().min_graphics_baud = read_baud_rate(); }
void statement_baud() { record().max_baud = read_baud_rate(); }
void statement_minimum() { record().min_logon_baud = read_baud_rate(); }
void statement_keyboard() { record().keyboard_mode = 1; }
void statement_snoop() { record().snoop_mode = 1; }
void statement_doubledos() { record().doubledos = 1; }
void statement_exit() {
  // The mask keeps the low eight bits, which is what the field holds: 261 is stored as 5.
  record().caller_exit_level = static_cast<std::uint8_t>(read_number() & 0xFF);
}
void statement_outside() {
  parse_method(record().outside_method, record().slot(StringSlot::outside_command));
}
void statement_zero() {
  parse_method(record().zero_method, record().slot(StringSlot::zero_command));
}
void statement_sysop() {
  pool_add_string(record().slot(StringSlot::sysop_name), read_rest_of_line().c_str());
}
// Only this word demands that display files exist; "file" and "path" share the handler below,
// which skips that check.
void statement_uses() { parse_file_statement(true); }
void statement_file() { parse_file_statement(false); }

using Statement = void (*)();

// The statement words in the order in which they are tried: where one word begins another
// ("logon", "log"), the order decides.

// clang-format off
constexpr auto statement_words = std::to_array<Keyword<Statement>>({
    {"modem", 5, parse_modem},
    {"logon", 5, parse_logon},
    {"verbo", 5, statement_verbose},
    {"trace", 5, statement_trace},
    {"terse", 5, statement_terse},
    {"graph", 5, statement_graphics},
    {"baud", 4, statement_baud},
    {"minim", 5, statement_minimum},
    {"keybo", 5, statement_keyboard},
    {"snoop", 5, statement_snoop},
    {"uses", 4, statement_uses},
    {"file", 4, statement_file},
    {"path", 4, statement_file},
    {"show", 4, parse_show},
    {"defin", 5, parse_define},
    {"log", 3, parse_log},
    {"doubl", 5, statement_doubledos},
    {"exit", 4, statement_exit},
    {"outsi", 5, statement_outside},
    {"zero", 4, statement_zero},
    {"sysop", 5, statement_sysop},
    {"date", 4, parse_date},
    {"matrix", 6, parse_matrix},
    {"echo", 4, parse_echo},
    {"kill", 4, parse_kill},
    {"extern", 6, parse_extern},
});
// clang-format on

void dispatch_statement() {
  // Only the leading letters of a row count, and the first matching row wins: "logfile" differs
  // from "logon" at its fourth letter and so reaches "log". The call through the pointer relies on
  // control_file_error not returning.
  const Statement* statement = find_keyword(statement_words, current_word());
  if (statement == nullptr) control_file_error("Command expected", line_rest());
  (*statement)();
}

// Turns TABs into blanks and every other control character into NUL, so that the line ends at the
// first of them. Written without branches, so that the compiler does it many characters at a time.
void clean_line(char* line, std::size_t length) {
  // The unsigned copy matters: a DOS character such as 0x82 is 130 here, but would be negative in
  // a signed char, pass the test for less than 32 and cut the line.
  for (std::size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    line[i] = c == '\t' ? ' ' : c < 32 ? '\0' : line[i];
  }
  // This writes one place past the text, so the buffer must have room for length + 1 characters.
  line[length] = '\0';
}

// Lets TextReader pull blocks from an open platform file. It does not own the file:
// compile_control_file closes it.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(platform::InputFile file) : file_(file) {}
  long read(std::span<std::uint8_t> buffer, int& error) override {
    return platform::read_block(file_, buffer, error);
  }

 private:
  platform::InputFile file_;
};

// A name that starts with a slash or has a drive letter, such as "C:TARN.CTL", already says where
// it is, so the folder lists are not searched for it.
bool is_anchored(const std::string& name) {
  return (!name.empty() && (name[0] == '\\' || name[0] == '/')) ||
         (name.size() >= 2 && name[1] == ':');
}

// Tries the name in each folder of a list, left to right, up to its first empty element.
std::optional<platform::InputFile> open_in_folders(const std::string& list, char separator,
                                                   const std::string& name) {
  // With the list "C:\TARN;D:" and the name "BBS.CTL" this tries "C:\TARN\BBS.CTL", then
  // "D:BBS.CTL". A separator at the end of the list yields an empty element, which stops the loop.
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(separator, start);
    if (end == std::string::npos) end = list.size();
    std::string folder = list.substr(start, end - start);
    if (folder.empty()) break;
    const char last = folder.back();
    // No backslash is added after a colon, because "D:" means the current folder of that drive and
    // "D:\" its root.
    if (last != '\\' && last != '/' && last != ':') folder += '\\';
    platform::InputFile file;
    if (platform::open_for_reading(folder + name, file) == 0) return file;
    start = end + 1;
  }
  return std::nullopt;
}

platform::InputFile open_control_file(const std::string& name) {
  platform::InputFile file;
  // The error of this first attempt is kept, so that a fruitless search reports why the name as
  // given failed, not why the last folder did.
  const int first_error = platform::open_for_reading(name, file);
  if (first_error == 0) return file;
  if (!is_anchored(name)) {
    const std::pair<const char*, char> lists[] = {{"CTL", ';'},
                                                  {"PATH", platform::path_list_separator()}};
    for (const auto& [variable, separator] : lists) {
      if (const auto value = platform::environment(variable)) {
        if (auto found = open_in_folders(*value, separator, name)) return *found;
      }
    }
  }
  fatal_file_error(name, first_error);
}

}  // namespace

bool allocate_line_buffers() {
  // The non-throwing form of new lets a shortage of memory come back as false, which the caller
  // turns into its own message and exit status.
  reader.line_buffer.reset(new (std::nothrow) char[LINE_BUFFER_SIZE]);
  reader.word_buffer.reset(new (std::nothrow) char[LINE_BUFFER_SIZE]);
  if (!reader.line_buffer || !reader.word_buffer) return false;
  reader.line_buffer[0] = reader.word_buffer[0] = '\0';
  reader.line_pos = 0;
  reader.line_number = 0;
  return true;
}

void compile_lines(TextReader& text, const std::string& name) {
  char* line = reader.line_buffer.get();
  while (!text.at_end()) {
    const std::size_t length = text.read_piece(line, LINE_PIECE_LIMIT);
    // Checked before the piece is used, since a failed read may leave no valid line.
    if (text.error() != 0) fatal_file_error(name, text.error());
    clean_line(line, length);
    // Counted before anything can skip or reject the line, so blank lines and comments count too.
    ++reader.line_number;
    // This comes before the comment test, so a foreign character is an error even inside a
    // comment.
    if (const auto& foreign = text.foreign_text()) {
      control_file_error("Character not in the DOS character set", foreign->c_str());
    }
    if (line[0] == '\0') continue;
    reader.line_pos = 0;
    skip_white_space();
    const char first = line[reader.line_pos];
    // The first punctuation mark found at the start of a line becomes the comment character for
    // the rest of the file: after a line starting with ";", one starting with "%" is no longer
    // skipped as a comment.
    if (reader.comment_char == 0 && is_punctuation(first)) reader.comment_char = first;
    if (first == reader.comment_char) continue;
    next_word();
    if (current_word()[0] == '\0') continue;
    dispatch_statement();
  }
}

int compile_control_file(const std::string& name) {
  if (!allocate_line_buffers()) {
    std::fputs("MEMOVFL", stderr);
    return 1;
  }
  // The file statements look up many display files in the same few folders.
  const platform::RememberedFolders folders;
  platform::InputFile file = open_control_file(name);
  std::fprintf(stderr, "File with control information.....%s\n", name.c_str());
  FileSource source(file);
  TextReader text(source);
  try {
    compile_lines(text, name);
  } catch (...) {
    // Errors in statements arrive here as exceptions; the file is closed and the exception passed
    // on, so the program still ends with its status.
    platform::close_file(file);
    throw;
  }
  platform::close_file(file);
  reader.line_buffer.reset();
  reader.word_buffer.reset();
  return 0;
}

}  // namespace tarn
