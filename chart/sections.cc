// The section printers of the chart, the fixed words and name tables they show values with, the
// tables of the lines that show texts, and the class table.
#include "chart/sections.h"

#include <cstdio>
#include <span>
#include <string>

#include "common/parameter_file.h"
#include "common/privilege.h"

namespace tarn {
namespace {

// Exit methods of the outside and zero commands, by stored code.
constexpr std::array<const char*, 5> method_names{"---- ", "Exit ", "Exec ", "Chain", "DOS  "};

// Date styles of file listings, by stored code when it is not negative; codes 4 and 5 have none.
constexpr std::array<const char*, 8> date_style_names{
    "Automatic  ", "yymmdd     ", "mm/dd/yy   ", "mm-dd-yy   ",
    nullptr,       nullptr,       "dd mmm yy  ", "dd mmm yyyy",
};

// What happens to received private messages, by stored code.
constexpr std::array<const char*, 3> kill_mode_names{"Never", "Ask user", "Always"};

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

// A line that shows the text of a string slot after its label.
struct TextLine {
  const char* format;
  StringSlot slot;
};

// The texts of the section "Photon torpedoes".
constexpr TextLine torpedo_lines[] = {
    {"Path to F-keys/Snapkeys.........%s\n", StringSlot::fkeys_path},
    {"Daily time limit exceeded.......%s\n", StringSlot::day_limit_file},
    {"Time limit warning..............%s\n", StringSlot::time_warning_file},
    {"Too slow for logon..............%s\n", StringSlot::too_slow_file},
    {"Too slow for file transfer......%s\n", StringSlot::xfer_baud_file},
};

// The texts of the section "Database locations".
constexpr TextLine database_lines[] = {
    {"Path to system files............%s\n", StringSlot::system_path},
    {"Path to the nodelist............%s\n", StringSlot::nodelist_path},
    {"Name of schedule file...........%s\n", StringSlot::schedule_file},
    {"Name of user file...............%s\n", StringSlot::user_file},
};

// The texts of the section "Getting a user connected", after its two settings.
constexpr TextLine connection_files[] = {
    {"New user application............%s\n", StringSlot::application_file},
    {"New user answers................%s\n", StringSlot::application_answers_file},
    {"New user #1.....................%s\n", StringSlot::new_user1_file},
    {"New user #2.....................%s\n", StringSlot::new_user2_file},
    {"Rookie welcome..................%s\n", StringSlot::rookie_file},
    {"Logo............................%s\n", StringSlot::logo_file},
    {"Regular welcome file............%s\n", StringSlot::welcome_file},
    {"Bulletin........................%s\n", StringSlot::bulletin_file},
    {"Editorial.......................%s\n", StringSlot::editorial_file},
    {"Quotes..........................%s\n", StringSlot::quote_file},
};

// The texts of the section "The Line-Oriented Editor for Tarn".
constexpr TextLine editor_lines[] = {
    {"QUOR: Novice help, intro........%s\n", StringSlot::editor_intro_help},
    {"QUOR: Novice help E)dit.........%s\n", StringSlot::editor_edit_help},
};

// The texts of the section "On-demand context-sensitive help".
constexpr TextLine help_lines[] = {
    {"Msg. section: I)nquire..........%s\n", StringSlot::inquire_help},
    {"File section: L)ocate...........%s\n", StringSlot::locate_help},
    {"File section: C)ontents.........%s\n", StringSlot::contents_help},
};

// The texts of the section "External support programs".
constexpr TextLine external_lines[] = {
    {"Kermit..........................%s\n", StringSlot::kermit_command},
    {"WXmodem.........................%s\n", StringSlot::wxmodem_command},
    {"ZModem..........................%s\n", StringSlot::zmodem_command},
};

// The texts that open the section "Other stuff", before its settings.
constexpr TextLine other_first_lines[] = {
    {"Sysop's name....................%s\n", StringSlot::sysop_name},
    {"Main-menu questionaire..........%s\n", StringSlot::menu_questionnaire_file},
    {"Main-menu answers...............%s\n", StringSlot::menu_answers_file},
};

// The texts that close the section "Other stuff", after its settings.
constexpr TextLine other_last_lines[] = {
    {"Message area listing............%s\n", StringSlot::msg_area_list},
    {"File area listing...............%s\n", StringSlot::file_area_list},
    {"File shown at logoff............%s\n", StringSlot::logoff_file},
};

std::string method_name(std::uint8_t method) {
  if (!method_is_known(method)) return unknown_code_text(method);
  return method_names[method];
}

std::string date_style_name(std::int16_t style) {
  if (style < 0) return "suppressed";
  if (!date_style_is_known(style)) return unknown_code_text(style);
  return date_style_names[static_cast<std::size_t>(style)];
}

std::string kill_mode_name(std::uint8_t mode) {
  if (!kill_mode_is_known(mode)) return unknown_code_text(mode);
  return kill_mode_names[mode];
}

std::string level_name(std::int16_t level) { return privilege_name(level, UnnamedLevel::hashed); }

const char* on_off(std::uint8_t flag) { return flag != 0 ? "On " : "Off"; }
const char* yes_no(std::uint8_t flag) { return flag != 0 ? "Yes" : "No "; }

void print_header(Chart& chart, const char* header) {
  if (!output_is_console(chart)) chart_print(chart, "%s", header);
}

void print_text_line(Chart& chart, const char* format, StringSlot slot) {
  chart_print(chart, format, shown_slot_text(chart, slot).c_str());
}

void print_text_lines(Chart& chart, std::span<const TextLine> lines) {
  for (const TextLine& line : lines) print_text_line(chart, line.format, line.slot);
}

void print_word_line(Chart& chart, const char* format, const std::string& word) {
  chart_print(chart, format, word.c_str());
}

}  // namespace

void print_log_section(Chart& chart) {
  const ParameterRecord& record = chart.file.record;
  print_header(chart, "\n----- About the system log -------------------------------\n");
  print_text_line(chart, "Log file........................%s\n", StringSlot::log_file);
  chart_print(chart, "Intensity of the log............");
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
  chart_print(chart, "Task number.....................%d\n", record.task_number);
  chart_print(chart, "Communications port.............Com%d:\n", record.com_port + 1);
  print_text_line(chart, "Setup command sent to modem.....%s\n", StringSlot::modem_init);
  chart_print(chart, "Maximum baud rate for system....%d\n", record.max_baud);
  chart_print(chart, "Minimum baud for logon..........%d\n", record.min_logon_baud);
  chart_print(chart, "Minimum baud for graphics.......%d\n", record.min_graphics_baud);
  chart_print(chart, "To look busy, use...............%s\n",
              record.busy_method != 0 ? "DTR" : "OFFHOOK");
  chart_print(chart, "DoubleDOS<tm> support...........%s\n", on_off(record.doubledos));
}

void print_adventure_section(Chart& chart) {
  const ParameterRecord& record = chart.file.record;
  print_header(chart, "\n----- The adventure begins... ----------------------------\n");
  print_word_line(chart, "Outside command method..........%s\n",
                  method_name(record.outside_method));
  print_text_line(chart, "    Outside command.............%s\n", StringSlot::outside_command);
  print_word_line(chart, "Sysop Zero command method.......%s\n", method_name(record.zero_method));
  print_text_line(chart, "    Sysop zero command..........%s\n", StringSlot::zero_command);
  print_text_line(chart, "Leaving:   Bon Voyage...........%s\n", StringSlot::leaving_file);
  print_text_line(chart, "Returning: Welcome back.........%s\n", StringSlot::returning_file);
  chart_print(chart, "Exit after caller...............");
  if (record.caller_exit_level != 0) {
    chart_print(chart, "%4d\n", record.caller_exit_level);
  } else {
    chart_print(chart, "No ");
  }
  chart_print(chart, "\n");
}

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
  chart_print(chart, "Messages assumed to be..........");
  print_attribute_list(chart, record.assumed_attrs);
  chart_print(chart, "User asked about................");
  print_attribute_list(chart, record.asked_attrs);
  chart_print(chart, "Minimum priv to see IFNA<tm>'s\n");
  print_word_line(chart, "   embedded kludge..............%s\n", level_name(record.kludge_priv));
  chart_print(chart, "Crash mail is cheerfully........%s\n",
              record.crash_refused != 0 ? "Refused" : "Accepted");
  chart_print(chart, "Extract incomming ARCmail.......%s\n", yes_no(record.extract_arcmail));
  chart_print(chart, "Exit after incomming ARCmail....");
  if (record.arcmail_exit_level != 0) {
    chart_print(chart, "ErrorLevel %d\n", record.arcmail_exit_level);
  } else {
    chart_print(chart, "Naw\n");
  }
  chart_print(chart, "Exit after incomming crashmail..");
  if (record.crashmail_exit_level != 0) {
    chart_print(chart, "ErrorLevel %d\n", record.crashmail_exit_level);
  } else {
    chart_print(chart, "Nope\n");
  }
}

void print_echomail_section(Chart& chart) {
  const ParameterRecord& record = chart.file.record;
  print_header(chart, "\n----- Echomail -------------------------------------------\n");
  print_word_line(chart, "Min.priv to see SEEN-BY line....%s\n", level_name(record.seenby_priv));
  chart_print(chart, "Toss incomming Echomail.........%s\n", yes_no(record.toss_echomail));
}

void print_connection_section(Chart& chart) {
  const ParameterRecord& record = chart.file.record;
  print_header(chart, "\n----- Getting a user connected ---------------------------\n");
  print_word_line(chart, "Access level for new users......%s\n", level_name(record.new_user_level));
  chart_print(chart, "Use a new user questionaire.....%s\n", yes_no(record.new_user_questionnaire));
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
  print_text_lines(chart, other_first_lines);
  chart_print(chart, "Use sub-dir name for areas......%s\n", yes_no(record.area_subdir_names));
  print_word_line(chart, "File listing date style.........%s\n",
                  date_style_name(record.date_style));
  chart_print(chart, "Initial keyboard mode...........%s\n", on_off(record.keyboard_mode));
  chart_print(chart, "Initial snoop mode..............%s\n", on_off(record.snoop_mode));
  print_word_line(chart, "Kill rec'd pvt messages.........%s\n", kill_mode_name(record.kill_mode));
  print_text_lines(chart, other_last_lines);
}

void print_attribute_list(Chart& chart, std::uint16_t attributes) {
  if (attributes == 0) chart_print(chart, "Nothing");
  for (const AttributeName& attribute : attribute_names) {
    if ((attributes & attribute.bit) != 0) chart_print(chart, "%s", attribute.name);
  }
  chart_print(chart, "\n");
}

void print_class_table(Chart& chart) {
  const ParameterRecord& record = chart.file.record;
  chart_print(chart, "               -- TIME LIMITS --    MAX    - MIN.BAUD -\n");
  chart_print(chart, "ACCESS LEVEL   PER DAY  PER CALL     DL    LOGON  FILES\n");
  chart_print(chart, "----------------------------------------------------------\n");
  for (const ClassLimits& entry : record.classes) {
    if (entry.level == 0 && entry.day_limit == 0) continue;
    chart_print(chart, "%-15s %6d%10d%7d%9d%7d\n", level_name(entry.level).c_str(), entry.day_limit,
                entry.call_limit, entry.download_limit, entry.logon_baud, entry.file_baud);
  }
}

}  // namespace tarn
