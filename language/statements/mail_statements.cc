// The matrix, echo and kill statements, and the reader of message attribute words that the matrix
// options "ask" and "assume" share.
#include "language/statements/mail_statements.h"

#include "language/reader.h"
#include "language/statements/privilege_parser.h"

namespace tarn {
namespace {

void matrix_refuse(Compilation& c) {
  expect_keyword(c, refuse_words);
  store(c, &ParameterRecord::crash_refused, 1);
}

// The exit value is the word after "exit", not the next number further along the line.
void matrix_after(Compilation& c) {
  const ExitLevelField field = expect_keyword(c, mail_kinds);
  expect_keyword(c, exit_words);
  next_word(c);
  const std::int16_t value = current_word_value(c);
  if (value < 5 || value > 255) {
    control_file_error(c, Fault::exit_value_out_of_range, current_word(c));
  }
  store(c, field, static_cast<std::uint8_t>(value));
}

// Reads one message attribute word (two for the file attributes) and returns its attribute bit; a
// word that names no attribute ends the run with "Msg attr expected".
std::uint16_t parse_msg_attr(Compilation& c) {
  // The tables are tried in turn on the current word. The first two lookups may fail quietly,
  // telling only the observer; the last one reports the fault.
  next_word(c);
  if (const std::uint16_t* bit = find_keyword(c, leading_attribute_words, current_word(c))) {
    return *bit;
  }
  if (find_keyword(c, file_attribute_word, current_word(c)) != nullptr) {
    // This replaces "file" in the word buffer. If the new word is no file attribute, it is the one
    // that the trailing table is tried on and that a fault names.
    next_word(c);
    if (const std::uint16_t* bit = find_keyword(c, file_attribute_words, current_word(c))) {
      return *bit;
    }
  }
  return find_or_report(c, trailing_attribute_words, current_word(c));
}

void matrix_ask(Compilation& c) {
  const std::uint16_t bit = parse_msg_attr(c);
  store(c, &ParameterRecord::asked_attrs, record_of(c).asked_attrs | bit);
}
void matrix_assume(Compilation& c) {
  const std::uint16_t bit = parse_msg_attr(c);
  store(c, &ParameterRecord::assumed_attrs, record_of(c).assumed_attrs | bit);
}
void matrix_extract(Compilation& c) { store(c, &ParameterRecord::extract_arcmail, 1); }
void matrix_toss(Compilation& c) { store(c, &ParameterRecord::toss_echomail, 1); }
void matrix_kludge(Compilation& c) { store(c, &ParameterRecord::kludge_priv, parse_privilege(c)); }

}  // namespace

// The first matching row wins, but no row's counted letters begin another's, so the order does not
// matter here.
constexpr KeywordTable<MatrixOption, 7> matrix_options{
    "matrix option",
    {{
        {"refuse", "refuse", 6, matrix_refuse},
        {"after", "after", 5, matrix_after},
        {"ask", "ask", 3, matrix_ask},
        {"assume", "assume", 6, matrix_assume},
        {"extract", "extract", 7, matrix_extract},
        {"toss", "toss", 4, matrix_toss},
        {"kludge", "kludge", 6, matrix_kludge},
    }},
    Fault::matrix_what,
    FaultDetail::word,
};

constexpr KeywordTable<bool, 1> refuse_words{
    "matrix refuse word",
    {{{"crash", "crash", 5, true}}},
    Fault::crash_expected,
    FaultDetail::word,
};

// The action is a pointer to a record member, so matrix_after can store either exit value through
// the same code.
constexpr KeywordTable<ExitLevelField, 2> mail_kinds{
    "kind of mail",
    {{
        {"crash", "crash", 5, &ParameterRecord::crashmail_exit_level},
        {"arcmail", "arcmail", 7, &ParameterRecord::arcmail_exit_level},
    }},
    Fault::crashmail_expected,
    FaultDetail::word,
};

constexpr KeywordTable<bool, 1> exit_words{
    "matrix after word",
    {{{"exit", "exit", 4, true}}},
    Fault::exit_expected,
    FaultDetail::word,
};

constexpr KeywordTable<std::uint16_t, 2> leading_attribute_words{
    "message attribute",
    {{
        {"priv", "priv", 4, ATTR_PRIVATE},
        {"crash", "crash", 5, ATTR_CRASH},
    }},
    Fault::msg_attr_expected,
    FaultDetail::word,
};

// "file" counts six characters, its NUL included: only the word itself.
constexpr KeywordTable<bool, 1> file_attribute_word{
    "message attribute",
    {{{"file", "file", 6, true}}},
    Fault::msg_attr_expected,
    FaultDetail::word,
};

constexpr KeywordTable<std::uint16_t, 3> file_attribute_words{
    "file attribute",
    {{
        {"attach", "attach", 6, ATTR_FILE_ATTACH},
        {"request", "request", 7, ATTR_FILE_REQUEST},
        {"update", "update", 6, ATTR_FILE_UPDATE},
    }},
    Fault::msg_attr_expected,
    FaultDetail::word,
};

// "audit" counts its NUL as the sixth character, so only the word itself matches, while "receipt"
// is settled by its first six letters.
constexpr KeywordTable<std::uint16_t, 3> trailing_attribute_words{
    "message attribute",
    {{
        {"kill", "kill", 4, ATTR_KILL_SENT},
        {"audit", "audit", 6, ATTR_AUDIT_TRAIL},
        {"receipt", "receipt", 6, ATTR_RECEIPT_REQUEST},
    }},
    Fault::msg_attr_expected,
    FaultDetail::word,
};

constexpr KeywordTable<bool, 1> echo_words{
    "echo word",
    {{{"seenby", "seenby", 6, true}}},
    Fault::echo_what,
    FaultDetail::word,
};

// The action is the value that parse_kill stores. Five letters of "always" count, so "alway"
// selects it as well.
constexpr KeywordTable<std::uint8_t, 3> kill_words{
    "kill word",
    {{
        {"always", "alway", 5, KILL_ALWAYS},
        {"ask", "ask", 3, KILL_ASK},
        {"never", "never", 5, KILL_NEVER},
    }},
    Fault::kill_word_expected,
    FaultDetail::none,
};

void parse_matrix(Compilation& c) {
  const MatrixOption option = expect_keyword(c, matrix_options);
  option(c);
}

void parse_echo(Compilation& c) {
  expect_keyword(c, echo_words);
  store(c, &ParameterRecord::seenby_priv, parse_privilege(c));
}

void parse_kill(Compilation& c) {
  store(c, &ParameterRecord::kill_mode, expect_keyword(c, kill_words));
}

}  // namespace tarn
