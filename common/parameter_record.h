// The parameter file: the head record with its value codes, the table that is the one place that
// knows at which offset and in which width every field lies in the file, and the layout's names of
// the fields and the string slots.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace tarn {

inline constexpr std::uint8_t PARAMETER_VERSION = 7;
inline constexpr std::int16_t PRE_REGISTER_LEVEL = 30000;
inline constexpr int POOL_CAPACITY = 32767;

inline constexpr std::size_t HEAD_SIZE = 316;
inline constexpr std::size_t CLASS_COUNT = 12;
inline constexpr std::size_t CLASS_ENTRY_SIZE = 14;
inline constexpr std::size_t SLOT_COUNT = 44;
inline constexpr std::size_t RESERVED_SIZE = 20;
inline constexpr std::size_t CLASSES_OFFSET = 0x03C;
inline constexpr std::size_t SLOTS_OFFSET = 0x0E4;

inline constexpr std::size_t RESERVED_OFFSET = 0x028;

// The named privilege levels; fields that hold a level may hold any other number too.
inline constexpr std::int16_t LEVEL_TWIT = -2;
inline constexpr std::int16_t LEVEL_DISGRACE = 0;
inline constexpr std::int16_t LEVEL_NORMAL = 2;
inline constexpr std::int16_t LEVEL_PRIVIL = 4;
inline constexpr std::int16_t LEVEL_EXTRA = 6;
inline constexpr std::int16_t LEVEL_ASSTSYSOP = 8;
inline constexpr std::int16_t LEVEL_SYSOP = 10;
inline constexpr std::int16_t LEVEL_HIDDEN = 11;

// Date styles (`date_style`); 0 lets the host choose.
inline constexpr std::int16_t DATE_NONE = -1;
inline constexpr std::int16_t DATE_YYMMDD = 1;
inline constexpr std::int16_t DATE_MM_DD_YY_SLASH = 2;
inline constexpr std::int16_t DATE_MM_DD_YY_DASH = 3;
inline constexpr std::int16_t DATE_DD_MMM_YY = 6;
inline constexpr std::int16_t DATE_DD_MMM_YYYY = 7;

// Methods of the outside and zero commands (`outside_method`, `zero_method`).
inline constexpr std::uint8_t METHOD_EXIT = 1;
inline constexpr std::uint8_t METHOD_CHAIN = 2;
inline constexpr std::uint8_t METHOD_RUN = 3;
inline constexpr std::uint8_t METHOD_DOS = 4;

// What happens to received private messages (`kill_mode`).
inline constexpr std::uint8_t KILL_NEVER = 0;
inline constexpr std::uint8_t KILL_ASK = 1;
inline constexpr std::uint8_t KILL_ALWAYS = 2;

// How the host makes the line look busy (`busy_method`).
inline constexpr std::uint8_t BUSY_OFFHOOK = 0;
inline constexpr std::uint8_t BUSY_DTR = 1;

// Serial port (`com_port`).
inline constexpr std::int16_t PORT_COM1 = 0;
inline constexpr std::int16_t PORT_COM2 = 1;

// Message attribute bits (`assumed_attrs`, `asked_attrs`), those of the stored-message header.
inline constexpr std::uint16_t ATTR_PRIVATE = 0x0001;
inline constexpr std::uint16_t ATTR_CRASH = 0x0002;
inline constexpr std::uint16_t ATTR_FILE_ATTACH = 0x0010;
inline constexpr std::uint16_t ATTR_KILL_SENT = 0x0080;
inline constexpr std::uint16_t ATTR_FILE_REQUEST = 0x0800;
inline constexpr std::uint16_t ATTR_RECEIPT_REQUEST = 0x1000;
inline constexpr std::uint16_t ATTR_AUDIT_TRAIL = 0x4000;
inline constexpr std::uint16_t ATTR_FILE_UPDATE = 0x8000;

// One entry of the access-class table.
struct ClassLimits {
  std::int16_t level = 0;
  std::int16_t day_limit = 0;
  std::int16_t call_limit = 0;
  std::int16_t download_limit = 0;
  std::int16_t spare = 0;
  std::int16_t logon_baud = 0;
  std::int16_t file_baud = 0;
};

/// One access class that every parameter file starts with: its level, its time limit per day and
/// per call, and its download limit.
struct DefaultClass {
  std::int16_t level;
  std::int16_t minutes;
  std::int16_t download_limit;
};

/// The access classes before any statement, in the order of their entries 0 to 6.
inline constexpr std::array<DefaultClass, 7> default_classes{{
    {LEVEL_SYSOP, 180, 900},
    {LEVEL_ASSTSYSOP, 100, 900},
    {LEVEL_EXTRA, 60, 150},
    {LEVEL_PRIVIL, 45, 150},
    {LEVEL_NORMAL, 45, 100},
    {LEVEL_DISGRACE, 30, 50},
    {LEVEL_TWIT, 10, 0},
}};

// The string slots in the order in which they lie in the head, from 0x0E4 on, two bytes each.
enum class StringSlot : std::uint8_t {
  modem_init,
  fkeys_path,
  outside_command,
  zero_command,
  system_path,
  user_file,
  nodelist_path,
  schedule_file,
  logo_file,
  welcome_file,
  bulletin_file,
  editorial_file,
  quote_file,
  menu_questionnaire_file,
  menu_answers_file,
  new_user1_file,
  new_user2_file,
  rookie_file,
  application_file,
  application_answers_file,
  editor_intro_help,
  editor_edit_help,
  inquire_help,
  locate_help,
  contents_help,
  leaving_file,
  returning_file,
  day_limit_file,
  time_warning_file,
  sysop_name,
  too_slow_file,
  xfer_baud_file,
  msg_area_list,
  file_area_list,
  spare_slot,
  logoff_file,
  kermit_command,
  wxmodem_command,
  zmodem_command,
  spare_slot_1,
  spare_slot_2,
  spare_slot_3,
  spare_slot_4,
  log_file,
};
static_assert(static_cast<std::size_t>(StringSlot::log_file) + 1 == SLOT_COUNT);

/// The name of each string slot as the layout gives it, in the order of `StringSlot`.
inline constexpr std::array<const char*, SLOT_COUNT> slot_names{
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

/// The name of a string slot: "welcome_file", "spare_slots[2]".
constexpr const char* slot_name(StringSlot slot) {
  return slot_names[static_cast<std::size_t>(slot)];
}

/// The file offset of a string slot.
constexpr std::size_t slot_offset(StringSlot slot) {
  return SLOTS_OFFSET + 2 * static_cast<std::size_t>(slot);
}

// The head of the parameter file as the programs hold it in memory, its fields named as the file's
// layout names them. Its memory layout is ours; the file's is given by the table of fields below.
struct ParameterRecord {
  std::uint8_t version = 0;
  std::uint8_t doubledos = 0;
  std::uint8_t keyboard_mode = 0;
  std::uint8_t snoop_mode = 0;
  std::uint8_t new_user_questionnaire = 0;
  std::uint8_t log_verbose = 0;
  std::uint8_t log_terse = 0;
  std::uint8_t log_trace = 0;
  std::uint8_t area_subdir_names = 0;
  std::uint8_t task_number = 0;
  std::uint8_t caller_exit_level = 0;
  std::int16_t max_baud = 0;
  std::int16_t min_logon_baud = 0;
  std::int16_t min_graphics_baud = 0;
  std::int16_t com_port = 0;
  std::int16_t new_user_level = 0;
  std::int16_t date_style = 0;
  std::int16_t seenby_priv = 0;
  std::uint8_t outside_method = 0;
  std::uint8_t zero_method = 0;
  std::uint8_t crash_refused = 0;
  std::uint8_t kill_mode = 0;
  std::uint8_t crashmail_exit_level = 0;
  std::uint16_t assumed_attrs = 0;
  std::uint16_t asked_attrs = 0;
  std::uint8_t extract_arcmail = 0;
  std::uint8_t toss_echomail = 0;
  std::uint8_t arcmail_exit_level = 0;
  std::uint8_t busy_method = 0;
  std::int16_t kludge_priv = 0;
  std::array<std::uint8_t, RESERVED_SIZE> reserved{};
  std::array<ClassLimits, CLASS_COUNT> classes{};
  std::array<std::uint16_t, SLOT_COUNT> slots{};

  /// The pool offset held by a string slot; 0 means not set.
  std::uint16_t& slot(StringSlot s) { return slots[static_cast<std::size_t>(s)]; }
  std::uint16_t slot(StringSlot s) const { return slots[static_cast<std::size_t>(s)]; }
};

/// A field of the head outside its tables: its offset in the file, its name as the layout gives
/// it, and the member that holds it, one of three widths and signs. Its width in the file is its
/// member's.
struct FieldRow {
  std::size_t offset = 0;
  const char* name = nullptr;
  std::uint8_t ParameterRecord::*byte = nullptr;
  std::int16_t ParameterRecord::*signed_word = nullptr;
  std::uint16_t ParameterRecord::*word = nullptr;

  constexpr FieldRow(std::size_t at, const char* layout_name, std::uint8_t ParameterRecord::*member)
      : offset(at), name(layout_name), byte(member) {}
  constexpr FieldRow(std::size_t at, const char* layout_name, std::int16_t ParameterRecord::*member)
      : offset(at), name(layout_name), signed_word(member) {}
  constexpr FieldRow(std::size_t at, const char* layout_name,
                     std::uint16_t ParameterRecord::*member)
      : offset(at), name(layout_name), word(member) {}

  constexpr std::size_t width() const { return byte != nullptr ? 1 : 2; }
  constexpr bool holds(std::uint8_t ParameterRecord::*member) const { return byte == member; }
  constexpr bool holds(std::int16_t ParameterRecord::*member) const {
    return signed_word == member;
  }
  constexpr bool holds(std::uint16_t ParameterRecord::*member) const { return word == member; }
};

/// Every field of the head before the reserved bytes, in file order: the one place that ties a
/// member of the record to its offset and its layout name. The encoder, the decoder, the places of
/// the members, the catalogue (and through it the decompiler's reports) and the statements' stores
/// all read it.
inline constexpr std::array<FieldRow, 30> head_fields{{
    {0x000, "version", &ParameterRecord::version},
    {0x001, "doubledos", &ParameterRecord::doubledos},
    {0x002, "keyboard_mode", &ParameterRecord::keyboard_mode},
    {0x003, "snoop_mode", &ParameterRecord::snoop_mode},
    {0x004, "new_user_questionnaire", &ParameterRecord::new_user_questionnaire},
    {0x005, "log_verbose", &ParameterRecord::log_verbose},
    {0x006, "log_terse", &ParameterRecord::log_terse},
    {0x007, "log_trace", &ParameterRecord::log_trace},
    {0x008, "area_subdir_names", &ParameterRecord::area_subdir_names},
    {0x009, "task_number", &ParameterRecord::task_number},
    {0x00A, "caller_exit_level", &ParameterRecord::caller_exit_level},
    {0x00B, "max_baud", &ParameterRecord::max_baud},
    {0x00D, "min_logon_baud", &ParameterRecord::min_logon_baud},
    {0x00F, "min_graphics_baud", &ParameterRecord::min_graphics_baud},
    {0x011, "com_port", &ParameterRecord::com_port},
    {0x013, "new_user_level", &ParameterRecord::new_user_level},
    {0x015, "date_style", &ParameterRecord::date_style},
    {0x017, "seenby_priv", &ParameterRecord::seenby_priv},
    {0x019, "outside_method", &ParameterRecord::outside_method},
    {0x01A, "zero_method", &ParameterRecord::zero_method},
    {0x01B, "crash_refused", &ParameterRecord::crash_refused},
    {0x01C, "kill_mode", &ParameterRecord::kill_mode},
    {0x01D, "crashmail_exit_level", &ParameterRecord::crashmail_exit_level},
    {0x01E, "assumed_attrs", &ParameterRecord::assumed_attrs},
    {0x020, "asked_attrs", &ParameterRecord::asked_attrs},
    {0x022, "extract_arcmail", &ParameterRecord::extract_arcmail},
    {0x023, "toss_echomail", &ParameterRecord::toss_echomail},
    {0x024, "arcmail_exit_level", &ParameterRecord::arcmail_exit_level},
    {0x025, "busy_method", &ParameterRecord::busy_method},
    {0x026, "kludge_priv", &ParameterRecord::kludge_priv},
}};

/// A field of a class entry: its offset from the entry's start, its name as the layout gives it,
/// and its member.
struct ClassFieldRow {
  std::size_t offset = 0;
  const char* name = nullptr;
  std::int16_t ClassLimits::*member = nullptr;
};

/// The fields of a class entry, in file order.
inline constexpr std::array<ClassFieldRow, 7> class_fields{{
    {0, "level", &ClassLimits::level},
    {2, "day_limit", &ClassLimits::day_limit},
    {4, "call_limit", &ClassLimits::call_limit},
    {6, "download_limit", &ClassLimits::download_limit},
    {8, "spare", &ClassLimits::spare},
    {10, "logon_baud", &ClassLimits::logon_baud},
    {12, "file_baud", &ClassLimits::file_baud},
}};

// The fields tile the head: each begins where the one before ends, the first at 0 and the last at
// the reserved bytes; each row has a name and exactly one member, none twice.
static_assert([] {
  std::size_t next = 0;
  for (const FieldRow& row : head_fields) {
    const int members =
        (row.byte != nullptr) + (row.signed_word != nullptr) + (row.word != nullptr);
    if (members != 1 || row.offset != next || row.name == nullptr) return false;
    next = row.offset + row.width();
  }
  for (std::size_t i = 0; i < head_fields.size(); ++i) {
    for (std::size_t j = i + 1; j < head_fields.size(); ++j) {
      const FieldRow& a = head_fields[i];
      if ((a.byte != nullptr && head_fields[j].holds(a.byte)) ||
          (a.signed_word != nullptr && head_fields[j].holds(a.signed_word)) ||
          (a.word != nullptr && head_fields[j].holds(a.word)))
        return false;
    }
  }
  return next == RESERVED_OFFSET;
}());
static_assert([] {
  std::size_t next = 0;
  for (const ClassFieldRow& row : class_fields) {
    if (row.member == nullptr || row.offset != next) return false;
    next += 2;
  }
  return next == CLASS_ENTRY_SIZE;
}());
static_assert(RESERVED_OFFSET + RESERVED_SIZE == CLASSES_OFFSET);
static_assert(CLASSES_OFFSET + CLASS_COUNT * CLASS_ENTRY_SIZE == SLOTS_OFFSET);
static_assert(SLOTS_OFFSET + 2 * SLOT_COUNT == HEAD_SIZE);

/// The file offset of a field of the head; a member missing from the table does not compile.
template <typename Value>
consteval std::size_t offset_of(Value ParameterRecord::*member) {
  for (const FieldRow& row : head_fields) {
    if (row.holds(member)) return row.offset;
  }
  throw "a member of the record that the table of fields lacks";
}

/// The layout's name of a field of the head.
template <typename Value>
consteval const char* name_of(Value ParameterRecord::*member) {
  for (const FieldRow& row : head_fields) {
    if (row.holds(member)) return row.name;
  }
  throw "a member of the record that the table of fields lacks";
}

/// The offset of a field of a class entry from the entry's start.
consteval std::size_t offset_in_entry(std::int16_t ClassLimits::*member) {
  for (const ClassFieldRow& row : class_fields) {
    if (row.member == member) return row.offset;
  }
  throw "a member of a class entry that the table of fields lacks";
}

/// The file offset of the field at `offset_in_entry` of entry `entry` of the class table.
constexpr std::size_t class_field_offset(std::size_t entry, std::size_t offset_in_entry) {
  return CLASSES_OFFSET + entry * CLASS_ENTRY_SIZE + offset_in_entry;
}

/// A field of the head named by its member, with the offset that the table gives it. Made at
/// compile time only, so that naming a field costs nothing when a statement stores into it; not
/// explicit, so that a statement names the field by its member alone.
template <typename Value>
struct RecordField {
  Value ParameterRecord::*member;
  std::size_t offset;
  consteval RecordField(Value ParameterRecord::*field) : member(field), offset(offset_of(field)) {}
};

/// A field of a class entry named by its member, with its offset from the entry's start.
struct ClassField {
  std::int16_t ClassLimits::*member;
  std::size_t offset;
  consteval ClassField(std::int16_t ClassLimits::*field)
      : member(field), offset(offset_in_entry(field)) {}
};

/// The record that a compilation starts with: the version and the seven default classes.
ParameterRecord default_parameter_record();

/// Where the field at each head offset lies in the record's memory, and its size there.
struct MemberPlace {
  std::uint16_t offset = 0;
  std::uint8_t size = 0;
};

/// The place of the field at every head offset, found once from the table of fields.
extern const std::array<MemberPlace, HEAD_SIZE> field_places;

/// The bits of the field at a head offset, as the file holds them (8 or 16 of them), read without
/// encoding the whole head; or of the member at a place already found. Inline: a check asks for
/// them after every statement.
inline std::uint16_t member_bits(const ParameterRecord& record, MemberPlace place) {
  const auto* base = reinterpret_cast<const unsigned char*>(&record) + place.offset;
  if (place.size == 1) return *base;
  std::uint16_t bits;
  std::memcpy(&bits, base, sizeof bits);
  return bits;
}
inline std::uint16_t field_bits(const ParameterRecord& record, std::size_t head_offset) {
  return member_bits(record, field_places[head_offset]);
}

/// Writes every field of the record at its offset, little-endian, into the 316-byte head.
void encode_head(const ParameterRecord& record, std::span<std::uint8_t, HEAD_SIZE> head);

/// Reads every field of the record from its offset in the 316-byte head.
ParameterRecord decode_head(std::span<const std::uint8_t, HEAD_SIZE> head);

}  // namespace tarn
