// The statements that store texts, with their words taken from the compiler's own tables.
#include "decompile/text_statements.h"

#include <array>

#include "language/dispatcher.h"
#include "language/statements/file_statements.h"
#include "language/statements/modem_statements.h"

namespace tarn {
namespace {

constexpr char too_long_for_a_line[] = "too long for a line of 126 characters";

Word statement_word(const char* full) { return word_named(statement_words, full); }

TextForm form_of(NameKind kind) {
  switch (kind) {
    case NameKind::directory_path:
      return TextForm::folder_name;
    case NameKind::user_file_name:
      return TextForm::user_file_name;
    case NameKind::display_file:
    case NameKind::existing_display_file:
      break;
  }
  return TextForm::display_name;
}

// A file statement for the first kind word that selects the slot: "path" for a folder, "file" for
// the rest, so that no display file need exist where the control file is compiled.
std::optional<TextStatement> file_statement_of(StringSlot slot) {
  for (const Keyword<FileKind>& row : file_kinds.rows) {
    if (row.action.slot != slot) continue;
    const TextForm form = form_of(row.action.name_kind);
    const Word first = statement_word(form == TextForm::folder_name ? "path" : "file");
    return TextStatement{{first, word_of(file_kinds, row)}, form};
  }
  return std::nullopt;
}

std::optional<TextStatement> find_text_statement(StringSlot slot) {
  switch (slot) {
    case StringSlot::sysop_name:
      return TextStatement{{statement_word("sysop")}, TextForm::as_written};
    case StringSlot::modem_init:
      return TextStatement{{statement_word("modem"), word_named(modem_words, "init")},
                           TextForm::as_written};
    case StringSlot::outside_command:
      return TextStatement{{statement_word("outside")}, TextForm::as_written};
    case StringSlot::zero_command:
      return TextStatement{{statement_word("zero")}, TextForm::as_written};
    case StringSlot::log_file:
      return TextStatement{{statement_word("log")}, TextForm::upper_cased};
    case StringSlot::kermit_command:
    case StringSlot::wxmodem_command:
    case StringSlot::zmodem_command: {
      const Word protocol =
          word_where(protocols, [&](const Keyword<StringSlot>& row) { return row.action == slot; });
      return TextStatement{{statement_word("extern"), protocol}, TextForm::upper_cased};
    }
    default:
      return file_statement_of(slot);
  }
}

// Built once: every line written looks its statement up here.
const std::array<std::optional<TextStatement>, SLOT_COUNT>& text_statements() {
  static const auto statements = [] {
    std::array<std::optional<TextStatement>, SLOT_COUNT> table;
    for (std::size_t s = 0; s < SLOT_COUNT; ++s) {
      table[s] = find_text_statement(static_cast<StringSlot>(s));
    }
    return table;
  }();
  return statements;
}

std::optional<Word> method_word(std::uint8_t method) {
  for (const Keyword<std::uint8_t>& row : method_words.rows) {
    if (row.action == method) return word_of(method_words, row);
  }
  return std::nullopt;
}

// The method words that a line for the outside or zero command may take, in the order tried: the
// record's own, and for a text that a later line replaces, also the shortest.
TextLine method_line(const StatementLine& statement, std::uint8_t method, bool outside,
                     bool replaced_later) {
  std::vector<Word> methods;
  if (const auto word = method_word(method)) {
    methods.push_back(*word);
  } else if (!replaced_later) {
    if (method == 0) {
      return {"", outside ? "its statement also sets outside_method, which is 0"
                          : "its statement also sets zero_method, which is 0"};
    }
    return {"", outside ? "its statement also sets outside_method, which no method word gives"
                        : "its statement also sets zero_method, which no method word gives"};
  }
  if (replaced_later) methods.push_back(*method_word(METHOD_RUN));
  for (const Word& word : methods) {
    StatementLine line = statement;
    line.words.push_back(word);
    if (auto written = write_statement(line)) return {*written};
  }
  return {"", too_long_for_a_line};
}

}  // namespace

std::optional<TextStatement> text_statement_of(StringSlot slot) {
  return text_statements()[static_cast<std::size_t>(slot)];
}

TextLine line_storing(const ParameterRecord& record, StringSlot slot, std::string_view text,
                      bool replaced_later) {
  const std::optional<TextStatement>& statement = text_statements()[static_cast<std::size_t>(slot)];
  if (!statement) return {"", "no statement sets it"};
  TextArgument argument = argument_for(statement->form, text);
  if (argument.why != nullptr) return {"", argument.why};
  const StatementLine line{statement->words, std::move(argument.text)};
  if (slot == StringSlot::outside_command) {
    return method_line(line, record.outside_method, true, replaced_later);
  }
  if (slot == StringSlot::zero_command) {
    return method_line(line, record.zero_method, false, replaced_later);
  }
  if (auto written = write_statement(line)) return {*written};
  return {"", too_long_for_a_line};
}

}  // namespace tarn
