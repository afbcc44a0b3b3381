// The file, show, log and extern statements, and the name reader that puts file names and
// directories into the form in which the host expects them.
#include "language/statements/file_statements.h"

#include <cstring>
#include <new>
#include <string>

#include "common/file_names.h"
#include "language/reader.h"

namespace tarn {
namespace {

constexpr FileKind display(StringSlot slot) { return {slot, NameKind::display_file}; }

}  // namespace

std::string text_stored_for(std::string_view name, NameKind kind) {
  if (kind == NameKind::directory_path) return std::string(name);
  const std::string derived = with_extension(name, DISPLAY_EXTENSION);
  if (kind == NameKind::user_file_name) return derived;
  return derived.substr(0, derived.size() - (DISPLAY_EXTENSION.size() + 1));
}

// The kind words in the order in which they are tried: where one begins another ("editoria",
// "edit"; "logo" and logoff), the order decides. "msgarea" counts eight characters, its NUL
// included, so that only the word itself selects it.
constexpr KeywordTable<FileKind, 32> file_kinds{
    "file kind",
    {{
        {"welcome", "welcome", 7, display(StringSlot::welcome_file)},
        {"bulletin", "bulletin", 8, display(StringSlot::bulletin_file)},
        {"editorial", "editoria", 8, display(StringSlot::editorial_file)},
        {"edtorial", "edtorial", 8, display(StringSlot::editorial_file)},
        {"questionnaire", "question", 8, display(StringSlot::menu_questionnaire_file)},
        {"answers", "answer", 6, display(StringSlot::menu_answers_file)},
        {"newuser1", "newuser1", 8, display(StringSlot::new_user1_file)},
        {"newuser2", "newuser2", 8, display(StringSlot::new_user2_file)},
        {"application", "applic", 6, display(StringSlot::application_file)},
        {"appanswers", "appansw", 7, display(StringSlot::application_answers_file)},
        {"schedule", "sched", 5, display(StringSlot::schedule_file)},
        {"password", "password", 8, {StringSlot::user_file, NameKind::user_file_name}},
        {"rookie", "rookie", 6, display(StringSlot::rookie_file)},
        {"logo", "logo", 4, display(StringSlot::logo_file)},
        {"system", "system", 6, {StringSlot::system_path, NameKind::directory_path}},
        {"netinfo", "netinfo", 7, {StringSlot::nodelist_path, NameKind::directory_path}},
        {"fpath", "fpath", 5, {StringSlot::fkeys_path, NameKind::directory_path}},
        {"edit", "edit", 4, display(StringSlot::editor_intro_help)},
        {"replace", "replac", 6, display(StringSlot::editor_edit_help)},
        {"inquire", "inquir", 6, display(StringSlot::inquire_help)},
        {"locate", "locate", 6, display(StringSlot::locate_help)},
        {"contents", "conten", 6, display(StringSlot::contents_help)},
        {"daylimit", "daylim", 6, display(StringSlot::day_limit_file)},
        {"outside", "outsid", 6, display(StringSlot::leaving_file)},
        {"return", "return", 6, display(StringSlot::returning_file)},
        {"timewarn", "timewa", 6, display(StringSlot::time_warning_file)},
        {"quote", "quote", 5, display(StringSlot::quote_file)},
        {"tooslow", "tooslow", 7, display(StringSlot::too_slow_file)},
        {"xferbaud", "xferbaud", 8, display(StringSlot::xfer_baud_file)},
        {"msgarea", "msgarea", 8, display(StringSlot::msg_area_list)},
        {"filearea", "filearea", 8, display(StringSlot::file_area_list)},
        {"byebye", "byebye", 6, display(StringSlot::logoff_file)},
    }},
    Fault::unknown_file_type,
    FaultDetail::word,
};

// Only six letters count, so wxmodem selects "wxmode".
constexpr KeywordTable<StringSlot, 3> protocols{
    "transfer protocol",
    {{
        {"kermit", "kermit", 6, StringSlot::kermit_command},
        {"wxmodem", "wxmode", 6, StringSlot::wxmodem_command},
        {"zmodem", "zmodem", 6, StringSlot::zmodem_command},
    }},
    Fault::protocol_expected,
    FaultDetail::word,
};

// No word is refused after "show": the fault is never reported.
constexpr KeywordTable<bool, 1> show_words{
    "show option",
    {{{"areas", "area", 4, true}}},
    Fault::command_expected,
    FaultDetail::none,
};

namespace {

// Upper-cases the line from the reading position to its end, a to z only. It is the first
// change that a statement makes to its line: the observer is told before it.
void upper_case_rest(Compilation& c) {
  if (c.observer != nullptr) c.observer->line_changes(whole_line(c));
  for (char* ch = line_rest(c); *ch != '\0'; ++ch) {
    if (*ch >= 'a' && *ch <= 'z') *ch = static_cast<char>(*ch - 32);
  }
}

// Cuts the line at every blank from the reading position on, so that the name ends at its first
// blank and the whole line, as an error report shows it, ends with the name.
void cut_rest_at_blanks(Compilation& c) {
  char* const rest = line_rest(c);
  const std::size_t length = std::strlen(rest);
  for (std::size_t i = 0; i < length; ++i) {
    if (rest[i] == ' ') rest[i] = '\0';
  }
}

// The text that a name of `kind` is stored as; a display file that must exist is looked for.
std::string stored_text(Compilation& c, NameKind kind, const std::string& name) {
  if (kind == NameKind::existing_display_file) {
    const std::string derived = with_extension(name, DISPLAY_EXTENSION);
    const DisplayFiles disk;
    const DisplayFiles& files = c.display_files != nullptr ? *c.display_files : disk;
    if (!files.exists(derived)) {
      control_file_error(c, Fault::file_not_found, derived.c_str());
    }
  }
  return text_stored_for(name, kind);
}

// Reads the name at the reading position, upper-cased and ending at its first blank, checks it for
// its kind, appends the text to be stored to the pool and returns its pool offset. Changes the
// line in place: the rest of it is upper-cased and every blank in it becomes a NUL.
std::uint16_t store_file_name(Compilation& c, NameKind kind) {
  skip_white_space(c);
  upper_case_rest(c);
  cut_rest_at_blanks(c);
  const std::string name(line_rest(c));
  if (name.size() > NAME_LIMIT) control_file_error(c, Fault::name_too_long, name.c_str());
  std::string text;
  try {
    text = stored_text(c, kind, name);
  } catch (const std::bad_alloc&) {
    control_file_error(c, Fault::memovfl, "");
  }
  if (kind == NameKind::directory_path && !text.empty() && text.back() != '\\') {
    control_file_error(c, Fault::path_without_backslash, whole_line(c));
  }
  return pool_append(c, text.c_str());
}

}  // namespace

bool names_display_file(StringSlot slot) {
  for (const Keyword<FileKind>& row : file_kinds.rows) {
    if (row.action.slot == slot && row.action.name_kind == NameKind::display_file) return true;
  }
  return false;
}

void parse_file_statement(Compilation& c, bool uses) {
  const FileKind& kind = expect_keyword(c, file_kinds);
  const NameKind name_kind = uses && kind.name_kind == NameKind::display_file
                                 ? NameKind::existing_display_file
                                 : kind.name_kind;
  const std::uint16_t offset = store_file_name(c, name_kind);
  store_text(c, kind.slot, offset, line_rest(c));
}

void parse_show(Compilation& c) {
  next_word(c);
  if (find_keyword(show_words, current_word(c)) == nullptr) {
    store(c, &ParameterRecord::area_subdir_names, 1);
  }
}

void parse_log(Compilation& c) {
  skip_white_space(c);
  upper_case_rest(c);
  pool_add_string(c, StringSlot::log_file, line_rest(c));
}

void parse_extern(Compilation& c) {
  const StringSlot slot = expect_keyword(c, protocols);
  skip_white_space(c);
  upper_case_rest(c);
  pool_add_string(c, slot, line_rest(c));
}

}  // namespace tarn
