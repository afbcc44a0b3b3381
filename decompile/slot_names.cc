// The names of the string slots, in the order in which they lie in the head.
#include "decompile/slot_names.h"

#include <array>

namespace tarn {
namespace {

constexpr std::array<const char*, SLOT_COUNT> slot_names{
    "modem_init",        "fkeys_path",
    "outside_command",   "zero_command",
    "system_path",       "user_file",
    "nodelist_path",     "schedule_file",
    "logo_file",         "welcome_file",
    "bulletin_file",     "editorial_file",
    "quote_file",        "menu_questionnaire_file",
    "menu_answers_file", "new_user1_file",
    "new_user2_file",    "rookie_file",
    "application_file",  "application_answers_file",
    "editor_intro_help", "editor_edit_help",
    "inquire_help",      "locate_help",
    "contents_help",     "leaving_file",
    "returning_file",    "day_limit_file",
    "time_warning_file", "sysop_name",
    "too_slow_file",     "xfer_baud_file",
    "msg_area_list",     "file_area_list",
    "spare_slot",        "logoff_file",
    "kermit_command",    "wxmodem_command",
    "zmodem_command",    "spare_slots[0]",
    "spare_slots[1]",    "spare_slots[2]",
    "spare_slots[3]",    "log_file",
};

}  // namespace

const char* slot_name(StringSlot slot) { return slot_names[static_cast<std::size_t>(slot)]; }

}  // namespace tarn
