// The define and logon statements: the limits of the access classes and the admission of new
// callers.
#include "compiler/class_statements.h"

#include <cstdio>

#include "common/privilege.h"
#include "compiler/driver.h"
#include "compiler/keywords.h"
#include "compiler/privilege_parser.h"
#include "compiler/reader.h"

namespace tarn {
namespace {

// The highest level that new callers may be given by name.
constexpr std::int16_t HIGHEST_NEW_USER_LEVEL = 6;
// Time limits above this many minutes are legal but probably a slip, so they are warned about.
constexpr std::int16_t TIME_LIMIT_WARNING = 100;

ParameterRecord& record() { return parameters.record; }

// The class entry of a level; the default classes are the only entries, so a level without one
// (Hidden, pre-registered) cannot be defined.
ClassLimits& class_entry(std::int16_t level) {
  for (ClassLimits& entry : record().classes) {
    if (entry.level == level) return entry;
  }
  control_file_error("CLASS", "internal failure");
}

void warn_about_time_limit(const ClassLimits& entry, std::int16_t minutes) {
  if (minutes <= TIME_LIMIT_WARNING) return;
  std::fprintf(stderr, "\nWARNING: Time limit for %s is %d.\n",
               privilege_name(entry.level, UnnamedLevel::plain).c_str(), minutes);
}

void define_call_limit(ClassLimits& entry) {
  entry.call_limit = read_number();
  warn_about_time_limit(entry, entry.call_limit);
}

void define_day_limit(ClassLimits& entry) {
  entry.day_limit = read_number();
  warn_about_time_limit(entry, entry.day_limit);
}

void define_logon_baud(ClassLimits& entry) {
  next_word();  // the word between "logon" and the rate ("baud", "at", ...) is not examined
  entry.logon_baud = read_baud_rate();
}

void define_file_baud(ClassLimits& entry) { entry.file_baud = read_baud_rate(); }
void define_download_limit(ClassLimits& entry) { entry.download_limit = read_number(); }

using ClassItem = void (*)(ClassLimits&);

constexpr std::array<Keyword<ClassItem>, 2> file_items{{
    {"baud", 4, define_file_baud},
    {"limit", 5, define_download_limit},
}};

void define_file_item(ClassLimits& entry) {
  next_word();
  const ClassItem* item = find_keyword(file_items, current_word());
  if (item == nullptr) control_file_error("`BAUD' or `LIMIT' expected", "");
  (*item)(entry);
}

constexpr std::array<Keyword<ClassItem>, 4> define_items{{
    {"time", 4, define_call_limit},
    {"cume", 4, define_day_limit},
    {"logon", 5, define_logon_baud},
    {"file", 4, define_file_item},
}};

void logon_questionnaire() { record().new_user_questionnaire = 1; }
void logon_pre_register() { record().new_user_level = PRE_REGISTER_LEVEL; }

void logon_level() {
  const std::int16_t level = parse_privilege();
  if (level > HIGHEST_NEW_USER_LEVEL) {
    control_file_error("Illegal new user class",
                       privilege_name(level, UnnamedLevel::plain).c_str());
  }
  record().new_user_level = level;
}

using LogonOption = void (*)();

constexpr std::array<Keyword<LogonOption>, 3> logon_options{{
    {"quest", 5, logon_questionnaire},
    {"pre", 3, logon_pre_register},
    {"level", 5, logon_level},
}};

}  // namespace

void parse_define() {
  ClassLimits& entry = class_entry(parse_privilege());
  next_word();
  const ClassItem* item = find_keyword(define_items, current_word());
  if (item == nullptr) control_file_error("Define what?", line_rest());
  (*item)(entry);
}

void parse_logon() {
  next_word();
  const LogonOption* option = find_keyword(logon_options, current_word());
  if (option == nullptr) {
    control_file_error("EXPECTED: `Level', `Pre-register', or `Questionaire'", line_rest());
  }
  (*option)();
}

}  // namespace tarn
