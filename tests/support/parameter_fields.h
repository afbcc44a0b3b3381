// The offsets of the parameter file's fields as its published layout gives them, written out by
// hand once for every test, so that no test takes the programs' own record as the measure.
#pragma once

#include <cstddef>

namespace tarn::test::field {

// The head: the fields of fixed size.
constexpr std::size_t version = 0x000;
constexpr std::size_t doubledos = 0x001;
constexpr std::size_t keyboard_mode = 0x002;
constexpr std::size_t snoop_mode = 0x003;
constexpr std::size_t new_user_questionnaire = 0x004;
constexpr std::size_t log_verbose = 0x005;
constexpr std::size_t log_terse = 0x006;
constexpr std::size_t log_trace = 0x007;
constexpr std::size_t area_subdir_names = 0x008;
constexpr std::size_t task_number = 0x009;
constexpr std::size_t caller_exit_level = 0x00A;
constexpr std::size_t max_baud = 0x00B;
constexpr std::size_t min_logon_baud = 0x00D;
constexpr std::size_t min_graphics_baud = 0x00F;
constexpr std::size_t com_port = 0x011;
constexpr std::size_t new_user_level = 0x013;
constexpr std::size_t date_style = 0x015;
constexpr std::size_t seenby_priv = 0x017;
constexpr std::size_t outside_method = 0x019;
constexpr std::size_t zero_method = 0x01A;
constexpr std::size_t crash_refused = 0x01B;
constexpr std::size_t kill_mode = 0x01C;
constexpr std::size_t crashmail_exit_level = 0x01D;
constexpr std::size_t assumed_attrs = 0x01E;
constexpr std::size_t asked_attrs = 0x020;
constexpr std::size_t extract_arcmail = 0x022;
constexpr std::size_t toss_echomail = 0x023;
constexpr std::size_t arcmail_exit_level = 0x024;
constexpr std::size_t busy_method = 0x025;
constexpr std::size_t kludge_priv = 0x026;

// The access-class table: 12 entries of 14 bytes, and the offsets of the fields in an entry.
constexpr std::size_t classes = 0x03C;
constexpr std::size_t class_entry_size = 14;
constexpr std::size_t class_count = 12;
constexpr std::size_t level = 0;
constexpr std::size_t day_limit = 2;
constexpr std::size_t call_limit = 4;
constexpr std::size_t download_limit = 6;
constexpr std::size_t spare = 8;
constexpr std::size_t logon_baud = 10;
constexpr std::size_t file_baud = 12;

/// The offset of a field (`level` to `file_baud`) of entry `entry` of the class table.
constexpr std::size_t class_field(std::size_t entry, std::size_t offset_in_entry) {
  return classes + class_entry_size * entry + offset_in_entry;
}

// The string slots: 44 u16 pool offsets, 0 when not set.
constexpr std::size_t first_slot = 0x0E4;
constexpr std::size_t slot_count = 44;
constexpr std::size_t modem_init = 0x0E4;
constexpr std::size_t fkeys_path = 0x0E6;
constexpr std::size_t outside_command = 0x0E8;
constexpr std::size_t zero_command = 0x0EA;
constexpr std::size_t system_path = 0x0EC;
constexpr std::size_t user_file = 0x0EE;
constexpr std::size_t nodelist_path = 0x0F0;
constexpr std::size_t schedule_file = 0x0F2;
constexpr std::size_t logo_file = 0x0F4;
constexpr std::size_t welcome_file = 0x0F6;
constexpr std::size_t bulletin_file = 0x0F8;
constexpr std::size_t editorial_file = 0x0FA;
constexpr std::size_t quote_file = 0x0FC;
constexpr std::size_t menu_questionnaire_file = 0x0FE;
constexpr std::size_t menu_answers_file = 0x100;
constexpr std::size_t new_user1_file = 0x102;
constexpr std::size_t new_user2_file = 0x104;
constexpr std::size_t rookie_file = 0x106;
constexpr std::size_t application_file = 0x108;
constexpr std::size_t application_answers_file = 0x10A;
constexpr std::size_t editor_intro_help = 0x10C;
constexpr std::size_t editor_edit_help = 0x10E;
constexpr std::size_t inquire_help = 0x110;
constexpr std::size_t locate_help = 0x112;
constexpr std::size_t contents_help = 0x114;
constexpr std::size_t leaving_file = 0x116;
constexpr std::size_t returning_file = 0x118;
constexpr std::size_t day_limit_file = 0x11A;
constexpr std::size_t time_warning_file = 0x11C;
constexpr std::size_t sysop_name = 0x11E;
constexpr std::size_t too_slow_file = 0x120;
constexpr std::size_t xfer_baud_file = 0x122;
constexpr std::size_t msg_area_list = 0x124;
constexpr std::size_t file_area_list = 0x126;
constexpr std::size_t spare_slot = 0x128;
constexpr std::size_t logoff_file = 0x12A;
constexpr std::size_t kermit_command = 0x12C;
constexpr std::size_t wxmodem_command = 0x12E;
constexpr std::size_t zmodem_command = 0x130;
constexpr std::size_t log_file = 0x13A;

// The string pool follows the head: pool offset k is file byte `pool + k`.
constexpr std::size_t pool = 0x13C;
constexpr std::size_t head_size = 316;

}  // namespace tarn::test::field
