// The section printers of the chart, the fixed words and name tables they show values with, the
// tables of the lines that show texts, and the class table.
#include "chart/sections.h"

#include <cstdio>
#include <span>
#include <string>

#include "common/code_words.h"
#include "common/parameter_file.h"
#include "common/privilege.h"
#include "common/settings.h"

namespace tarn {
namespace {

// Date styles of file listings, by stored code when it is not negative; codes 4 and 5 have none.
constexpr std::array<const char*, 8> date_style_names{
    "Automatic  ", "yymmdd     ", "mm/dd/yy   ", "mm-dd-yy   ",
    nullptr,       nullptr,       "dd mmm yy  ", "dd mmm yyyy",
};

// What happens to received private messages, by stored code.
constexpr std::array<const char*, 3> kill_mode_names{"Never", "Ask user", "Always"};

// Pairs one bit of the 16-bit attribute mask with the word shown for it. The names end in a space
// because print_attribute_list writes them one after another with no separator of its own.
struct AttributeName {
  std::uint16_t bit;
  const char* name;
};

// Message attributes in the order in which they are shown.
constexpr std::array<AttributeName, 8> attribute_names{{
    {ATTR_PRIVATE, "Private "},
    {ATTR_CRASH, "Crash "},
    {ATTR_FILE_ATTACH, "FileAttach "},
    {ATTR_FILE_REQUEST, "FileRequest "},
    {ATTR_FILE_UPDATE, "FileUpdate "},
    {ATTR_KILL_SENT, "Kill/Sent "},
    {ATTR_AUDIT_TRAIL, "AuditTrail "},
    {ATTR_RECEIPT_REQUEST, "ReceiptRequest "},
}};

// The texts of the section "Photon torpedoes".
constexpr StringSlot torpedo_lines[] = {
    StringSlot::fkeys_path,    StringSlot::day_limit_file, StringSlot::time_warning_file,
    StringSlot::too_slow_file, StringSlot::xfer_baud_file,
};

// The texts of the section "Database locations".
constexpr StringSlot database_lines[] = {
    StringSlot::system_path,
    StringSlot::nodelist_path,
    StringSlot::schedule_file,
    StringSlot::user_file,
};

// The texts of the section "Getting a user connected", after its two settings.
constexpr StringSlot connection_files[] = {
    StringSlot::application_file, StringSlot::application_answers_file,
    StringSlot::new_user1_file,   StringSlot::new_user2_file,
    StringSlot::rookie_file,      StringSlot::logo_file,
    StringSlot::welcome_file,     StringSlot::bulletin_file,
    StringSlot::editorial_file,   StringSlot::quote_file,
};

// The texts of the section "The Line-Oriented Editor for Tarn".
constexpr StringSlot editor_lines[] = {
    StringSlot::editor_intro_help,
    StringSlot::editor_edit_help,
};

// The texts of the section "On-demand context-sensitive help".
constexpr StringSlot help_lines[] = {
    StringSlot::inquire_help,
    StringSlot::locate_help,
    StringSlot::contents_help,
};

// The texts of the section "External support programs".
constexpr StringSlot external_lines[] = {
    StringSlot::kermit_command,
    StringSlot::wxmodem_command,
    StringSlot::zmodem_command,
};

// The texts that open the section "Other stuff", before its settings.
constexpr StringSlot other_first_lines[] = {
    StringSlot::sysop_name,
    StringSlot::menu_questionnaire_file,
    StringSlot::menu_answers_file,
};

// The texts that close the section "Other stuff", after its settings.
constexpr StringSlot other_last_lines[] = {
    StringSlot::msg_area_list,
    StringSlot::file_area_list,
    StringSlot::logoff_file,
};

std::string method_name(std::uint8_t method) {
  if (!method_is_known(method)) return unknown_code_text(method);
  return method_chart_words[method];
}

// The negative test has to come before the cast, which would turn -1 into a huge index. Codes 4
// and 5 hold null pointers, from which no std::string may be built, so date_style_is_known must
// reject them as well as codes above 7. Code 2 gives "mm/dd/yy   ".
std::string date_style_name(std::int16_t style) {
  if (style < 0) return "suppressed";
  if (!date_style_is_known(style)) return unknown_code_text(style);
  return date_style_names[static_cast<std::size_t>(style)];
}

// Guarded like method_name: code 1 gives "Ask user", and kill_mode_is_known must accept nothing
// beyond code 2, the last entry of the table.
std::string kill_mode_name(std::uint8_t mode) {
  if (!kill_mode_is_known(mode)) return unknown_code_text(mode);
  return kill_mode_names[mode];
}

// The setting lines and the class table both get their level names here, so a level without a name
// looks the same in either place.
std::string level_name(std::int16_t level) { return privilege_name(level, UnnamedLevel::hashed); }

// Any nonzero byte counts as on, not just 1, and yes_no follows the same rule. The shorter word is
// padded to three characters, so the trailing space is part of the output.
const char* on_off(std::uint8_t flag) { return flag != 0 ? "On " : "Off"; }
const char* yes_no(std::uint8_t flag) { return flag != 0 ? "Yes" : "No "; }

// The blank line between sections is the line end that opens each header. On a console it goes
// with the header, so the sections follow one another without a gap.
void print_header(Chart& chart, const char* header) {
  if (!output_is_console(chart)) chart_print(chart, "%s", header);
}

// The chart's label of a setting, up to its value, as the catalogue gives it.
const char* label(const char* key) { return find_setting(key)->chart_label; }

void print_text_line(Chart& chart, const char* label_text, StringSlot slot) {
  // The temporary string lives until the end of this statement, so the pointer from c_str() is
  // valid throughout the call.
  chart_print(chart, "%s%s\n", label_text, shown_slot_text(chart, slot).c_str());
}

// A text's line, labelled by the setting whose text it is.
void print_slot_line(Chart& chart, StringSlot slot) {
  print_text_line(chart, setting_of_slot(slot)->chart_label, slot);
}

// The lines come out in the order of the table, so adding, removing or moving a line is a change
// to the table alone. Each slot in it needs a setting in the catalogue, because print_slot_line
// takes the label from there.
void print_text_lines(Chart& chart, std::span<const StringSlot> slots) {
  for (const StringSlot slot : slots) print_slot_line(chart, slot);
}

void print_word_line(Chart& chart, const char* label_text, const std::string& word) {
  chart_print(chart, "%s%s\n", label_text, word.c_str());
}

}  // namespace

void print_log_section(Chart& chart) {
  const ParameterRecord& record = chart.file.record;
  print_header(chart, "\n----- About the system log -------------------------------\n");
  print_slot_line(chart, StringSlot::log_file);
  // label follows the pointer from find_setting directly, so a key written in these printers has
  // to be one that the catalogue holds.
  chart_print(chart, "%s", label("verbose"));
  // The three flags are independent and may add up: terse and trace together print "Terse Trace ".
  // "Regular" is the word for none of them set.
  if (record.log_terse != 0) chart_print(chart, "Terse ");
  if (record.log_verbose != 0) chart_print(chart, "Verbose ");
  if (record.log_trace != 0) chart_print(chart, "Trace ");
  if (record.log_terse == 0 && record.log_verbose == 0 && record.log_trace == 0) {
    chart_print(chart, "Regular");
  }
  chart_print(chart, "\n");
}

void print_machinery_section(Chart& chart) {
  const ParameterRecord& record = chart.file.record;
  print_header(chart, "\n----- On machinery and system software -------------------\n");
  chart_print(chart, "%s%d\n", label("task_number"), record.task_number);
  // The stored port counts from 0 and the chart from 1, so a stored 0 is shown as Com1: and a
  // stored 1 as Com2:.
  chart_print(chart, "%sCom%d:\n", label("modem_port"), record.com_port + 1);
  print_slot_line(chart, StringSlot::modem_init);
  chart_print(chart, "%s%d\n", label("baud"), record.max_baud);
  chart_print(chart, "%s%d\n", label("minimum"), record.min_logon_baud);
  chart_print(chart, "%s%d\n", label("graphics"), record.min_graphics_baud);
  // Zero means OFFHOOK and any other value DTR; no code is reported as unknown here.
  chart_print(chart, "%s%s\n", label("modem_busy"), record.busy_method != 0 ? "DTR" : "OFFHOOK");
  chart_print(chart, "%s%s\n", label("doubledos"), on_off(record.doubledos));
}

void print_adventure_section(Chart& chart) {
  const ParameterRecord& record = chart.file.record;
  print_header(chart, "\n----- The adventure begins... ----------------------------\n");
  print_word_line(chart, label("outside"), method_name(record.outside_method));
  // The line above already carries the catalogue's label of "outside", so the command that belongs
  // to it has its label written out here. The zero command below is handled the same way.
  print_text_line(chart, "    Outside command.............", StringSlot::outside_command);
  print_word_line(chart, label("zero"), method_name(record.zero_method));
  print_text_line(chart, "    Sysop zero command..........", StringSlot::zero_command);
  print_slot_line(chart, StringSlot::leaving_file);
  print_slot_line(chart, StringSlot::returning_file);
  chart_print(chart, "%s", label("exit"));
  // Zero stands for no exit level. A level is padded to four columns, so 12 is printed with two
  // spaces before it.
  if (record.caller_exit_level != 0) {
    chart_print(chart, "%4d\n", record.caller_exit_level);
  } else {
    chart_print(chart, "No ");
  }
  chart_print(chart, "\n");
}

// A section that shows nothing but texts needs only a header and a slot table; the editor, help
// and external sections are built the same way.
void print_torpedo_section(Chart& chart) {
  print_header(chart, "\n----- Photon torpedoes -----------------------------------\n");
  print_text_lines(chart, torpedo_lines);
}

void print_database_section(Chart& chart) {
  print_header(chart, "\n----- Database locations ---------------------------------\n");
  print_text_lines(chart, database_lines);
}

void print_matrix_section(Chart& chart) {
  const ParameterRecord& record = chart.file.record;
  print_header(chart, "\n----- The Matrix (network) -------------------------------\n");
  chart_print(chart, "%s", label("matrix_assume"));
  // print_attribute_list ends the line itself, so the label before it is printed without a line
  // end and none is added after it.
  print_attribute_list(chart, record.assumed_attrs);
  chart_print(chart, "%s", label("matrix_ask"));
  print_attribute_list(chart, record.asked_attrs);
  // This line has no value of its own; it leads into the level printed on the next one.
  chart_print(chart, "Minimum priv to see IFNA<tm>'s\n");
  print_word_line(chart, label("matrix_kludge"), level_name(record.kludge_priv));
  chart_print(chart, "%s%s\n", label("matrix_refuse_crash"),
              record.crash_refused != 0 ? "Refused" : "Accepted");
  chart_print(chart, "%s%s\n", label("matrix_extract"), yes_no(record.extract_arcmail));
  chart_print(chart, "%s", label("matrix_after_arcmail_exit"));
  // Zero means that no exit is set: 0 prints "Naw", while 5 prints "ErrorLevel 5". The crash exit
  // below follows the same rule with a different word.
  if (record.arcmail_exit_level != 0) {
    chart_print(chart, "ErrorLevel %d\n", record.arcmail_exit_level);
  } else {
    chart_print(chart, "Naw\n");
  }
  chart_print(chart, "%s", label("matrix_after_crash_exit"));
  if (record.crashmail_exit_level != 0) {
    chart_print(chart, "ErrorLevel %d\n", record.crashmail_exit_level);
  } else {
    chart_print(chart, "Nope\n");
  }
}

void print_echomail_section(Chart& chart) {
  const ParameterRecord& record = chart.file.record;
  print_header(chart, "\n----- Echomail -------------------------------------------\n");
  print_word_line(chart, label("echo_seenby"), level_name(record.seenby_priv));
  // The key names the setting in the catalogue and not the section of the chart, so a matrix key
  // can stand under Echomail.
  chart_print(chart, "%s%s\n", label("matrix_toss"), yes_no(record.toss_echomail));
}

void print_connection_section(Chart& chart) {
  const ParameterRecord& record = chart.file.record;
  print_header(chart, "\n----- Getting a user connected ---------------------------\n");
  print_word_line(chart, label("new_user_level"), level_name(record.new_user_level));
  chart_print(chart, "%s%s\n", label("logon_questionnaire"), yes_no(record.new_user_questionnaire));
  print_text_lines(chart, connection_files);
}

void print_editor_section(Chart& chart) {
  print_header(chart, "\n----- The Line-Oriented Editor for Tarn ------------------\n");
  print_text_lines(chart, editor_lines);
}

void print_help_section(Chart& chart) {
  print_header(chart, "\n----- On-demand context-sensitive help -------------------\n");
  print_text_lines(chart, help_lines);
}

void print_external_section(Chart& chart) {
  print_header(chart, "\n----- External support programs --------------------------\n");
  print_text_lines(chart, external_lines);
}

void print_other_section(Chart& chart) {
  const ParameterRecord& record = chart.file.record;
  print_header(chart, "\n----- Other stuff ----------------------------------------\n");
  // The texts of this section stand on both sides of its settings, so they are kept in two tables;
  // joining the tables would change the order of the lines.
  print_text_lines(chart, other_first_lines);
  chart_print(chart, "%s%s\n", label("show_names"), yes_no(record.area_subdir_names));
  print_word_line(chart, label("date"), date_style_name(record.date_style));
  chart_print(chart, "%s%s\n", label("keyboard"), on_off(record.keyboard_mode));
  chart_print(chart, "%s%s\n", label("snoop"), on_off(record.snoop_mode));
  print_word_line(chart, label("kill"), kill_mode_name(record.kill_mode));
  print_text_lines(chart, other_last_lines);
}

// Walks the name table and not the bits, so the words appear in table order whatever the bit
// values are: private and crash together give "Private Crash ". "Nothing" depends on the whole
// mask being 0. A mask whose set bits all lack a table entry therefore gives an empty line.
void print_attribute_list(Chart& chart, std::uint16_t attributes) {
  if (attributes == 0) chart_print(chart, "Nothing");
  for (const AttributeName& attribute : attribute_names) {
    if ((attributes & attribute.bit) != 0) chart_print(chart, "%s", attribute.name);
  }
  chart_print(chart, "\n");
}

void print_class_table(Chart& chart) {
  const ParameterRecord& record = chart.file.record;
  // The headings go through chart_print and not print_header, so a console gets them too. Their
  // columns end at 22, 32, 39, 48 and 55, where the numbers of the rows below end.
  chart_print(chart, "               -- TIME LIMITS --    MAX    - MIN.BAUD -\n");
  chart_print(chart, "ACCESS LEVEL   PER DAY  PER CALL     DL    LOGON  FILES\n");
  chart_print(chart, "----------------------------------------------------------\n");
  for (const ClassLimits& entry : record.classes) {
    // An entry counts as unused only when both values are 0. A class at level 0 with a day limit
    // of 30 is still listed.
    if (entry.level == 0 && entry.day_limit == 0) continue;
    // The name takes 15 columns and a space, then the widths 6, 10, 7, 9 and 7 bring the row to
    // 55. A longer name or number is not cut but pushes the rest of its row to the right, so a
    // change of width must be matched in the headings.
    chart_print(chart, "%-15s %6d%10d%7d%9d%7d\n", level_name(entry.level).c_str(), entry.day_limit,
                entry.call_limit, entry.download_limit, entry.logon_baud, entry.file_baud);
  }
}

}  // namespace tarn
