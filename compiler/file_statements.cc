// The file, show, log and extern statements, and the name reader that puts file names and
// directories into the form in which the host expects them.
#include "compiler/file_statements.h"

#include <array>
#include <cstring>
#include <new>
#include <string>

#include "common/file_names.h"
#include "compiler/driver.h"
#include "compiler/keywords.h"
#include "compiler/reader.h"
#include "platform/platform.h"

namespace tarn {
namespace {

constexpr std::size_t name_limit = 64;
constexpr std::string_view display_extension = "BBS";

ParameterRecord& record() { return parameters.record; }

// What a file kind stores: the slot, and how its name is read. A display file is checked for
// existence only when the statement word was "uses".
struct FileKind {
  StringSlot slot;
  NameKind name_kind;
};

constexpr FileKind display(StringSlot slot) { return {slot, NameKind::display_file}; }

// The kind words in the order in which they are tried: where one begins another ("editoria",
// "edit"; "logo" and logoff), the order decides. "msgarea" counts eight characters, its NUL
// included, so that only the word itself selects it.
constexpr std::array<Keyword<FileKind>, 32> file_kinds{{
    {"welcome", 7, display(StringSlot::welcome_file)},
    {"bulletin", 8, display(StringSlot::bulletin_file)},
    {"editoria", 8, display(StringSlot::editorial_file)},
    {"edtorial", 8, display(StringSlot::editorial_file)},
    {"question", 8, display(StringSlot::menu_questionnaire_file)},
    {"answer", 6, display(StringSlot::menu_answers_file)},
    {"newuser1", 8, display(StringSlot::new_user1_file)},
    {"newuser2", 8, display(StringSlot::new_user2_file)},
    {"applic", 6, display(StringSlot::application_file)},
    {"appansw", 7, display(StringSlot::application_answers_file)},
    {"sched", 5, display(StringSlot::schedule_file)},
    {"password", 8, {StringSlot::user_file, NameKind::user_file_name}},
    {"rookie", 6, display(StringSlot::rookie_file)},
    {"logo", 4, display(StringSlot::logo_file)},
    {"system", 6, {StringSlot::system_path, NameKind::directory_path}},
    {"netinfo", 7, {StringSlot::nodelist_path, NameKind::directory_path}},
    {"fpath", 5, {StringSlot::fkeys_path, NameKind::directory_path}},
    {"edit", 4, display(StringSlot::editor_intro_help)},
    {"replac", 6, display(StringSlot::editor_edit_help)},
    {"inquir", 6, display(StringSlot::inquire_help)},
    {"locate", 6, display(StringSlot::locate_help)},
    {"conten", 6, display(StringSlot::contents_help)},
    {"daylim", 6, display(StringSlot::day_limit_file)},
    {"outsid", 6, display(StringSlot::leaving_file)},
    {"return", 6, display(StringSlot::returning_file)},
    {"timewa", 6, display(StringSlot::time_warning_file)},
    {"quote", 5, display(StringSlot::quote_file)},
    {"tooslow", 7, display(StringSlot::too_slow_file)},
    {"xferbaud", 8, display(StringSlot::xfer_baud_file)},
    {"msgarea", 8, display(StringSlot::msg_area_list)},
    {"filearea", 8, display(StringSlot::file_area_list)},
    {"byebye", 6, display(StringSlot::logoff_file)},
}};

// The transfer protocols of the extern statement; only six letters count, so wxmodem selects
// "wxmode".
constexpr std::array<Keyword<StringSlot>, 3> protocols{{
    {"kermit", 6, StringSlot::kermit_command},
    {"wxmode", 6, StringSlot::wxmodem_command},
    {"zmodem", 6, StringSlot::zmodem_command},
}};

// Upper-cases the line from the reading position to its end, a to z only.
void upper_case_rest() {
  for (char* c = line_rest(); *c != '\0'; ++c) {
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 32);
  }
}

// Cuts the line at every blank from the reading position on, so that the name ends at its first
// blank and the whole line, as an error report shows it, ends with the name.
void cut_rest_at_blanks() {
  char* const rest = line_rest();
  const std::size_t length = std::strlen(rest);
  for (std::size_t i = 0; i < length; ++i) {
    if (rest[i] == ' ') rest[i] = '\0';
  }
}

// The text that a name of `kind` is stored as; a display file that must exist is looked for.
std::string stored_text(NameKind kind, const std::string& name) {
  if (kind == NameKind::directory_path) return name;
  const std::string derived = with_extension(name, display_extension);
  if (kind == NameKind::existing_display_file &&
      !platform::ordinary_file_size(derived, platform::NameCharacters::dos)) {
    control_file_error("File not found", derived.c_str());
  }
  if (kind == NameKind::user_file_name) return derived;
  return derived.substr(0, derived.size() - (display_extension.size() + 1));
}

}  // namespace

void parse_file_statement(bool uses) {
  next_word();
  const FileKind* kind = find_keyword(file_kinds, current_word());
  if (kind == nullptr) control_file_error("Unknown file type", current_word());
  const NameKind name_kind = uses && kind->name_kind == NameKind::display_file
                                 ? NameKind::existing_display_file
                                 : kind->name_kind;
  record().slot(kind->slot) = store_file_name(name_kind);
}

std::uint16_t store_file_name(NameKind kind) {
  skip_white_space();
  upper_case_rest();
  cut_rest_at_blanks();
  const std::string name(line_rest());
  if (name.size() > name_limit) control_file_error("name too long", name.c_str());
  std::string text;
  try {
    text = stored_text(kind, name);
  } catch (const std::bad_alloc&) {
    control_file_error("memovfl", "");
  }
  if (kind == NameKind::directory_path && !text.empty() && text.back() != '\\') {
    control_file_error("A path specifier MUST end with `\\'", reader.line_buffer.get());
  }
  return pool_append(text.c_str());
}

void parse_show() {
  next_word();
  if (!keyword_matches(current_word(), "area", 4)) record().area_subdir_names = 1;
}

void parse_log() {
  skip_white_space();
  upper_case_rest();
  pool_add_string(record().slot(StringSlot::log_file), line_rest());
}

void parse_extern() {
  next_word();
  skip_white_space();
  const StringSlot* slot = find_keyword(protocols, current_word());
  if (slot == nullptr) control_file_error("KERMIT/WXMODEM/ZMODEM expected", current_word());
  upper_case_rest();
  pool_add_string(record().slot(*slot), line_rest());
}

}  // namespace tarn
