// The matrix, echo and kill statements, and the reader of message attribute words that the matrix
// options "ask" and "assume" share.
#include "compiler/mail_statements.h"

#include <array>

#include "common/parameter_record.h"
#include "compiler/driver.h"
#include "compiler/keywords.h"
#include "compiler/privilege_parser.h"
#include "compiler/reader.h"

namespace tarn {
namespace {

ParameterRecord& record() { return parameters.record; }

// The value of a word's leading digits in the 16-bit arithmetic of read_number, so that a value
// past 65535 wraps; 0 when the word does not begin with a digit.
std::int16_t word_value(const char* word) {
  std::uint16_t value = 0;
  for (; *word >= '0' && *word <= '9'; ++word) {
    value = static_cast<std::uint16_t>(value * 10 + (*word - '0'));
  }
  return static_cast<std::int16_t>(value);
}

// The attribute words are tried in three groups: after "file" the second word is tested against
// the file attributes and then, as a word of its own, against the last group only.
constexpr std::array<Keyword<std::uint16_t>, 2> leading_attribute_words{{
    {"priv", 4, ATTR_PRIVATE},
    {"crash", 5, ATTR_CRASH},
}};

constexpr std::array<Keyword<std::uint16_t>, 3> file_attribute_words{{
    {"attach", 6, ATTR_FILE_ATTACH},
    {"request", 7, ATTR_FILE_REQUEST},
    {"update", 6, ATTR_FILE_UPDATE},
}};

constexpr std::array<Keyword<std::uint16_t>, 3> trailing_attribute_words{{
    {"kill", 4, ATTR_KILL_SENT},
    {"audit", 6, ATTR_AUDIT_TRAIL},
    {"receipt", 6, ATTR_RECEIPT_REQUEST},
}};

using ExitLevelField = std::uint8_t ParameterRecord::*;

constexpr std::array<Keyword<ExitLevelField>, 2> mail_kinds{{
    {"crash", 5, &ParameterRecord::crashmail_exit_level},
    {"arcmail", 7, &ParameterRecord::arcmail_exit_level},
}};

void matrix_refuse() {
  next_word();
  if (!keyword_matches(current_word(), "crash", 5)) {
    control_file_error("The word `CRASH' expected here", current_word());
  }
  record().crash_refused = 1;
}

// The exit value is the word after "exit", not the next number further along the line.
void matrix_after() {
  next_word();
  const ExitLevelField* field = find_keyword(mail_kinds, current_word());
  if (field == nullptr) control_file_error("CRASHMAIL expected", current_word());
  next_word();
  if (!keyword_matches(current_word(), "exit", 4)) {
    control_file_error("EXIT expected", current_word());
  }
  next_word();
  const std::int16_t value = word_value(current_word());
  if (value < 5 || value > 255) control_file_error("Exit value must be 5-255", current_word());
  record().*(*field) = static_cast<std::uint8_t>(value);
}

void matrix_ask() { record().asked_attrs |= parse_msg_attr(); }
void matrix_assume() { record().assumed_attrs |= parse_msg_attr(); }
void matrix_extract() { record().extract_arcmail = 1; }
void matrix_toss() { record().toss_echomail = 1; }
void matrix_kludge() { record().kludge_priv = parse_privilege(); }

using MatrixOption = void (*)();

constexpr std::array<Keyword<MatrixOption>, 7> matrix_options{{
    {"refuse", 6, matrix_refuse},
    {"after", 5, matrix_after},
    {"ask", 3, matrix_ask},
    {"assume", 6, matrix_assume},
    {"extract", 7, matrix_extract},
    {"toss", 4, matrix_toss},
    {"kludge", 6, matrix_kludge},
}};

constexpr std::array<Keyword<std::uint8_t>, 3> kill_words{{
    {"alway", 5, KILL_ALWAYS},
    {"ask", 3, KILL_ASK},
    {"never", 5, KILL_NEVER},
}};

}  // namespace

void parse_matrix() {
  next_word();
  const MatrixOption* option = find_keyword(matrix_options, current_word());
  if (option == nullptr) control_file_error("matrix what?", current_word());
  (*option)();
}

void parse_echo() {
  next_word();
  if (!keyword_matches(current_word(), "seenby", 6)) {
    control_file_error("echo what?", current_word());
  }
  record().seenby_priv = parse_privilege();
}

void parse_kill() {
  next_word();
  const std::uint8_t* mode = find_keyword(kill_words, current_word());
  if (mode == nullptr) control_file_error("Kill `ALWAYS' or `ASK' or `NEVER' expected\n", "");
  record().kill_mode = *mode;
}

std::uint16_t parse_msg_attr() {
  next_word();
  if (const std::uint16_t* bit = find_keyword(leading_attribute_words, current_word())) {
    return *bit;
  }
  if (keyword_matches(current_word(), "file", 6)) {
    next_word();
    if (const std::uint16_t* bit = find_keyword(file_attribute_words, current_word())) {
      return *bit;
    }
  }
  const std::uint16_t* bit = find_keyword(trailing_attribute_words, current_word());
  if (bit == nullptr) control_file_error("Msg attr expected", current_word());
  return *bit;
}

}  // namespace tarn
