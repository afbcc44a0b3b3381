// The define and logon statements: the limits of the access classes and the admission of new
// callers.
#include "language/statements/class_statements.h"

#include <cstdio>

#include "common/privilege.h"
#include "language/reader.h"
#include "language/statements/privilege_parser.h"

namespace tarn {
namespace {

// The highest level that new callers may be given by name.
constexpr std::int16_t HIGHEST_NEW_USER_LEVEL = LEVEL_EXTRA;
// Time limits above this many minutes are legal but probably a slip, so they are warned about.
constexpr std::int16_t TIME_LIMIT_WARNING = 100;

// The class entry of a level; the default classes are the only entries, so a level without one
// (Hidden, pre-registered) cannot be defined.
ClassLimits& class_entry(Compilation& c, std::int16_t level) {
  for (ClassLimits& entry : record_of(c).classes) {
    if (entry.level == level) return entry;
  }
  control_file_error(c, Fault::no_class, no_class_detail);
}

void warn_about_time_limit(Compilation& c, const ClassLimits& entry, std::int16_t minutes) {
  if (minutes <= TIME_LIMIT_WARNING) return;
  char warning[64];
  std::snprintf(warning, sizeof warning, "Time limit for %s is %d.",
                privilege_name(entry.level, UnnamedLevel::plain).c_str(), minutes);
  report_warning(c, FindingKind::time_limit, warning);
}

void define_call_limit(Compilation& c, ClassLimits& entry) {
  store(c, entry, &ClassLimits::call_limit, read_number(c));
  warn_about_time_limit(c, entry, entry.call_limit);
}

void define_day_limit(Compilation& c, ClassLimits& entry) {
  store(c, entry, &ClassLimits::day_limit, read_number(c));
  warn_about_time_limit(c, entry, entry.day_limit);
}

void define_logon_baud(Compilation& c, ClassLimits& entry) {
  next_word(c);  // the word between "logon" and the rate ("baud", "at", ...) is not examined
  store(c, entry, &ClassLimits::logon_baud, read_baud_rate(c));
}

void define_file_baud(Compilation& c, ClassLimits& entry) {
  store(c, entry, &ClassLimits::file_baud, read_baud_rate(c));
}
void define_download_limit(Compilation& c, ClassLimits& entry) {
  store(c, entry, &ClassLimits::download_limit, read_number(c));
}

void define_file_item(Compilation& c, ClassLimits& entry) {
  const ClassItem item = expect_keyword(c, file_items);
  item(c, entry);
}

void logon_questionnaire(Compilation& c) { store(c, &ParameterRecord::new_user_questionnaire, 1); }
void logon_pre_register(Compilation& c) {
  store(c, &ParameterRecord::new_user_level, PRE_REGISTER_LEVEL);
}

void logon_level(Compilation& c) {
  const std::int16_t level = parse_privilege(c);
  if (level > HIGHEST_NEW_USER_LEVEL) {
    control_file_error(c, Fault::illegal_new_user_class,
                       privilege_name(level, UnnamedLevel::plain).c_str());
  }
  store(c, &ParameterRecord::new_user_level, level);
}

}  // namespace

constexpr KeywordTable<ClassItem, 2> file_items{
    "define file item",
    {{
        {"baud", "baud", 4, define_file_baud},
        {"limit", "limit", 5, define_download_limit},
    }},
    Fault::baud_or_limit_expected,
    FaultDetail::none,
};

constexpr KeywordTable<ClassItem, 4> define_items{
    "define item",
    {{
        {"time", "time", 4, define_call_limit},
        {"cume", "cume", 4, define_day_limit},
        {"logon", "logon", 5, define_logon_baud},
        {"file", "file", 4, define_file_item},
    }},
    Fault::define_what,
    FaultDetail::rest_of_line,
};

constexpr KeywordTable<LogonOption, 3> logon_options{
    "logon option",
    {{
        {"questionnaire", "quest", 5, logon_questionnaire},
        {"pre-register", "pre", 3, logon_pre_register},
        {"level", "level", 5, logon_level},
    }},
    Fault::logon_option_expected,
    FaultDetail::rest_of_line,
};

void parse_define(Compilation& c) {
  ClassLimits& entry = class_entry(c, parse_privilege(c));
  const ClassItem item = expect_keyword(c, define_items);
  item(c, entry);
}

void parse_logon(Compilation& c) {
  const LogonOption option = expect_keyword(c, logon_options);
  option(c);
}

}  // namespace tarn
