// The catalogue of settings: one row for every setting of the parameter file, with its key, the
// statement words that set it, where it lies, its kind, range, default, topic, description, chart
// line, the words of its values, whether it is a rate, a flag's phrase and its statement's
// summary. Every tool that names, shows, checks or edits a setting reads it from here.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>

#include "common/code_words.h"
#include "common/parameter_record.h"

namespace tarn {

/// What a setting holds, and so how tools show and edit it.
enum class SettingKind : std::uint8_t {
  flag,            // 0 or 1; a statement can only switch it on
  number,          // an exit value: 8 bits
  rate,            // a baud rate, 0 to 19200
  port,            // com1 or com2
  busy_mode,       // offhook or dtr
  level,           // a privilege level
  date_style,      // a date style code
  kill_mode,       // never, ask or always
  attribute_bits,  // message attribute bits that statements add up
  method,          // a method code with its command text
  text,            // a text, kept as written or upper-cased
  file_name,       // a file or folder name of a file statement
  class_limit,     // a limit of an access class
  read_only,       // no statement sets it
};

/// The topics under which the settings are grouped, in the order of a control file.
enum class Topic : std::uint8_t { system, classes, machinery, files, mail };
inline constexpr std::size_t TOPIC_COUNT = 5;

/// The heading of each topic, in the order of `Topic`.
inline constexpr std::array<const char*, TOPIC_COUNT> topic_headings{
    "The sysop, the baud rates, the log and the start-up modes",
    "Access classes and new callers",
    "The modem, outside commands and dates",
    "Files and paths",
    "Network mail (the Matrix) and echomail",
};

/// A field of the head: its offset and width in bytes, and its name as the layout gives it (of a
/// class entry's field, the name within the entry); width 0 and no name when the setting has none.
struct HeadField {
  std::size_t offset = 0;
  std::size_t width = 0;
  bool is_signed = false;
  const char* name = nullptr;
};

/// The field of the head that holds a member of the record, as the table of fields gives it.
template <typename Value>
consteval HeadField field_of(Value ParameterRecord::*member) {
  return {offset_of(member), sizeof(Value), std::is_signed_v<Value>, name_of(member)};
}

/// The field of entry `entry` of the class table that holds a member of the entry.
consteval HeadField class_field_of(std::size_t entry, std::int16_t ClassLimits::*member) {
  const char* name = nullptr;
  for (const ClassFieldRow& row : class_fields) {
    if (row.member == member) name = row.name;
  }
  return {class_field_offset(entry, offset_in_entry(member)), sizeof(std::int16_t), true, name};
}

/// No string slot.
inline constexpr int NO_SLOT = -1;

/// One setting of the parameter file.
struct Setting {
  const char* key;    // the name that scripts rely on: "baud", "classes.normal.time"
  const char* words;  // the statement words that set it, as the reference writes them
  SettingKind kind;
  HeadField field{};         // its field of the head, if any
  int slot = NO_SLOT;        // its string slot (a StringSlot), or NO_SLOT
  std::int32_t minimum = 0;  // the range of its number, or the longest text
  std::int32_t maximum;
  std::int32_t default_value = 0;  // what a compilation starts with; texts start not set
  Topic topic;
  const char* description;       // one line
  const char* chart_label;       // the chart line that shows it, up to the value; "" for none
  bool rate = false;             // a baud rate, which modems run at or not
  bool capped_by_baud = false;   // a rate that a caller must reach: above baud, none reaches it
  const char* flag_phrase = "";  // of a flag: what its statement switches on ("snoop mode")
  std::span<const CodeWord> value_words{};  // the words of its codes, of a kind with words
  const char* summary = "";  // what its statement sets, in a line, as the hover says it
};

/// What the file and path statements set, which store the names of the rows that `uses` sets
/// without looking for them.
inline constexpr char stored_name_summary[] =
    "A file or folder of the host, stored without looking for it.";

/// Every setting, in the order in which tools list them.
std::span<const Setting> settings_catalogue();

/// The setting of a key, or nullptr.
const Setting* find_setting(std::string_view key);

/// The row's index in the catalogue.
std::size_t setting_index(const Setting& setting);

/// The setting that a byte of the head belongs to, or nullptr (a reserved byte).
const Setting* setting_at(std::size_t head_offset);

/// The row's index of the setting that each byte of the head belongs to, or -1 (a reserved byte).
extern const std::array<int, HEAD_SIZE> setting_row_of_byte;

/// The row's index of the setting that a byte of the head belongs to, or -1 (a reserved byte):
/// one lookup, inline, for a compilation that notes where each value came from.
inline int setting_row_at(std::size_t head_offset) {
  return head_offset < HEAD_SIZE ? setting_row_of_byte[head_offset] : -1;
}

/// The setting whose text lies in a string slot, or nullptr (the spare slots).
const Setting* setting_of_slot(StringSlot slot);

/// The string slot of a setting that has one.
inline std::optional<StringSlot> slot_of(const Setting& setting) {
  if (setting.slot == NO_SLOT) return std::nullopt;
  return static_cast<StringSlot>(setting.slot);
}

/// Whether a statement can set the setting.
inline bool is_settable(const Setting& setting) { return setting.kind != SettingKind::read_only; }

/// The baud rates that modems run at, and 0, the unset rate: the rates that the check takes
/// without a word (a compile takes every number from 0 to 19200).
inline constexpr std::array<int, 14> modem_rates{0,    110,  150,  300,   600,   1200,  2400,
                                                 4800, 7200, 9600, 12000, 14400, 16800, 19200};

static_assert([] {
  for (const int rate : modem_rates) {
    if (rate % 10 != 0 || rate < 0 || rate > 19200) return false;
  }
  return true;
}());

/// Whether a number is one of the modem rates.
constexpr bool is_modem_rate(long value) {
  return std::find(modem_rates.begin(), modem_rates.end(), value) != modem_rates.end();
}
static_assert(is_modem_rate(0) && is_modem_rate(110) && is_modem_rate(19200) &&
              !is_modem_rate(1920) && !is_modem_rate(115) && !is_modem_rate(38400));

/// A stretch of the head that is no setting: bytes that a compile always writes as 0.
struct ReservedRange {
  const char* name;
  std::size_t offset;
  std::size_t length;
};

/// Every reserved stretch of the head, in file order.
std::span<const ReservedRange> reserved_ranges();

/// The number of settings in the catalogue.
inline constexpr std::size_t SETTING_COUNT = 109;

}  // namespace tarn
