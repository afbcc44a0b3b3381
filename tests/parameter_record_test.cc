// The head's fields lie at the offsets and in the widths of the published layout, little-endian.
#include "common/parameter_record.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>
#include <variant>

#include "support/parameter_bytes.h"
#include "support/parameter_fields.h"

namespace tarn {
namespace {

using Member = std::variant<std::uint8_t ParameterRecord::*, std::int16_t ParameterRecord::*,
                            std::uint16_t ParameterRecord::*>;

// One row ties a field's name to its offset in the head and to a pointer to the member. The
// variant covers the three integer types a row may have, so a single table and a single loop serve
// one-byte and two-byte fields alike.
struct FieldCase {
  const char* name;
  std::size_t offset;
  Member member;

  // The operand of sizeof is not evaluated, so no record is built here; the result is 1 or 2.
  int width() const {
    return std::visit([](auto m) { return int{sizeof(ParameterRecord{}.*m)}; }, member);
  }
  // Casts to the member's own type, keeping the bit pattern: 0xB4C3 in a signed field becomes
  // -19261, which still encodes as C3 B4. The reference has to be stripped because decltype of
  // `r.*m` is a reference type.
  void set(ParameterRecord& r, std::uint16_t v) const {
    std::visit([&](auto m) { r.*m = static_cast<std::remove_reference_t<decltype(r.*m)>>(v); },
               member);
  }
};

// Offsets follow one another without padding. `max_baud` takes two bytes from 0x00B, so the next
// field starts at 0x00D, and the words up to 0x017 lie at odd offsets. The class entries and
// string slots are not in this table; they have tests of their own below.
const FieldCase fields[] = {
    {"version", 0x000, &ParameterRecord::version},
    {"doubledos", 0x001, &ParameterRecord::doubledos},
    {"keyboard_mode", 0x002, &ParameterRecord::keyboard_mode},
    {"snoop_mode", 0x003, &ParameterRecord::snoop_mode},
    {"new_user_questionnaire", 0x004, &ParameterRecord::new_user_questionnaire},
    {"log_verbose", 0x005, &ParameterRecord::log_verbose},
    {"log_terse", 0x006, &ParameterRecord::log_terse},
    {"log_trace", 0x007, &ParameterRecord::log_trace},
    {"area_subdir_names", 0x008, &ParameterRecord::area_subdir_names},
    {"task_number", 0x009, &ParameterRecord::task_number},
    {"caller_exit_level", 0x00A, &ParameterRecord::caller_exit_level},
    {"max_baud", 0x00B, &ParameterRecord::max_baud},
    {"min_logon_baud", 0x00D, &ParameterRecord::min_logon_baud},
    {"min_graphics_baud", 0x00F, &ParameterRecord::min_graphics_baud},
    {"com_port", 0x011, &ParameterRecord::com_port},
    {"new_user_level", 0x013, &ParameterRecord::new_user_level},
    {"date_style", 0x015, &ParameterRecord::date_style},
    {"seenby_priv", 0x017, &ParameterRecord::seenby_priv},
    {"outside_method", 0x019, &ParameterRecord::outside_method},
    {"zero_method", 0x01A, &ParameterRecord::zero_method},
    {"crash_refused", 0x01B, &ParameterRecord::crash_refused},
    {"kill_mode", 0x01C, &ParameterRecord::kill_mode},
    {"crashmail_exit_level", 0x01D, &ParameterRecord::crashmail_exit_level},
    {"assumed_attrs", 0x01E, &ParameterRecord::assumed_attrs},
    {"asked_attrs", 0x020, &ParameterRecord::asked_attrs},
    {"extract_arcmail", 0x022, &ParameterRecord::extract_arcmail},
    {"toss_echomail", 0x023, &ParameterRecord::toss_echomail},
    {"arcmail_exit_level", 0x024, &ParameterRecord::arcmail_exit_level},
    {"busy_method", 0x025, &ParameterRecord::busy_method},
    {"kludge_priv", 0x026, &ParameterRecord::kludge_priv},
};

// The array starts zeroed, so a byte that the encoder leaves alone reads as 0 in the comparisons.
std::array<std::uint8_t, HEAD_SIZE> encode(const ParameterRecord& record) {
  std::array<std::uint8_t, HEAD_SIZE> head{};
  encode_head(record, head);
  return head;
}

// Sets one field at a time and checks the whole head, which finds a field written to the wrong
// place as well as one that spills into its neighbour. This relies on a default record encoding to
// nothing but zeros, the version byte included; a default other than zero would fail the other
// rows.
TEST(ParameterRecord, EachFieldLandsAtItsOffsetAlone) {
  for (const FieldCase& field : fields) {
    ParameterRecord record;
    // The two bytes of 0xB4C3 differ, so a swapped order shows: C3 is expected at the offset and
    // B4 right after it.
    const std::uint16_t value = field.width() == 1 ? 0xA5 : 0xB4C3;
    field.set(record, value);
    const auto head = encode(record);
    for (std::size_t i = 0; i < HEAD_SIZE; ++i) {
      std::uint8_t expected = 0;
      if (i == field.offset) expected = static_cast<std::uint8_t>(value & 0xFF);
      if (field.width() == 2 && i == field.offset + 1)
        expected = static_cast<std::uint8_t>(value >> 8);
      // Stops the whole test at the first wrong byte, as one misplaced field could otherwise
      // report many.
      ASSERT_EQ(head[i], expected) << field.name << " byte " << i;
    }
    // Setting a plain field must leave the string slots at their defaults after decoding.
    EXPECT_EQ(decode_head(head).slots, record.slots);
    // Decoding and encoding again must give the same bytes; comparing heads covers every byte
    // without naming the fields one by one.
    ParameterRecord back = decode_head(head);
    EXPECT_EQ(encode(back), head) << field.name;
  }
}

TEST(ParameterRecord, TheTableOfFieldsGivesEachFieldItsOffsetAndLayoutNameOnce) {
  ASSERT_EQ(head_fields.size(), std::size(fields));
  for (const FieldCase& field : fields) {
    int rows = 0;
    for (const FieldRow& row : head_fields) {
      if (!std::visit([&](auto m) { return row.holds(m); }, field.member)) continue;
      ++rows;
      EXPECT_EQ(row.offset, field.offset) << field.name;
      EXPECT_EQ(static_cast<int>(row.width()), field.width()) << field.name;
      EXPECT_STREQ(row.name, field.name);
    }
    EXPECT_EQ(rows, 1) << field.name;
  }
}

TEST(ParameterRecord, TheTableOfClassFieldsGivesEachFieldItsOffsetInTheEntry) {
  const std::pair<std::int16_t ClassLimits::*, std::size_t> expected[] = {
      {&ClassLimits::level, 0},      {&ClassLimits::day_limit, 2},
      {&ClassLimits::call_limit, 4}, {&ClassLimits::download_limit, 6},
      {&ClassLimits::spare, 8},      {&ClassLimits::logon_baud, 10},
      {&ClassLimits::file_baud, 12},
  };
  ASSERT_EQ(class_fields.size(), std::size(expected));
  for (std::size_t i = 0; i < class_fields.size(); ++i) {
    EXPECT_TRUE(class_fields[i].member == expected[i].first) << i;
    EXPECT_EQ(class_fields[i].offset, expected[i].second) << i;
  }
}

// The slots' names, as the decompiler's reports give them, against the layout's own offsets.
TEST(ParameterRecord, EachStringSlotHasTheLayoutsNameAtItsOffset) {
  namespace layout = test::field;
  const std::pair<const char*, std::size_t> expected[] = {
      {"modem_init", layout::modem_init},
      {"outside_command", layout::outside_command},
      {"user_file", layout::user_file},
      {"welcome_file", layout::welcome_file},
      {"menu_questionnaire_file", layout::menu_questionnaire_file},
      {"sysop_name", layout::sysop_name},
      {"spare_slot", layout::spare_slot},
      {"logoff_file", layout::logoff_file},
      {"zmodem_command", layout::zmodem_command},
      {"spare_slots[0]", layout::zmodem_command + 2},
      {"spare_slots[3]", layout::log_file - 2},
      {"log_file", layout::log_file},
  };
  for (const auto& [name, offset] : expected) {
    const auto slot = static_cast<StringSlot>((offset - layout::first_slot) / 2);
    EXPECT_STREQ(slot_name(slot), name) << offset;
    EXPECT_EQ(slot_offset(slot), offset) << name;
  }
}

// 19200 is 0x4B00, so 00 comes first and 4B second. The bytes 30 75 read back as 0x7530, which is
// 30000, and -1 fills both its bytes with FF in two's complement.
TEST(ParameterRecord, OddOffsetFieldsAreLittleEndian) {
  ParameterRecord record;
  record.max_baud = 19200;
  record.new_user_level = PRE_REGISTER_LEVEL;
  record.date_style = -1;
  const auto head = encode(record);
  EXPECT_EQ(head[0x00B], 0x00);
  EXPECT_EQ(head[0x00C], 0x4B);
  EXPECT_EQ(head[0x013], 0x30);
  EXPECT_EQ(head[0x014], 0x75);
  EXPECT_EQ(head[0x015], 0xFF);
  EXPECT_EQ(head[0x016], 0xFF);
}

// Entry c, word w lies at 0x03C + c * 14 + w * 2. For entry 2, word 3 that is 60 + 28 + 6 = 94, or
// 0x05E, and the value there is 2 * 16 + 3 = 35. Entry 11 ends at 60 + 12 * 14 = 228, or 0x0E4,
// where the first string slot begins.
TEST(ParameterRecord, ClassEntriesAreFourteenBytesFrom0x03C) {
  ParameterRecord record;
  for (std::size_t c = 0; c < CLASS_COUNT; ++c) {
    ClassLimits& e = record.classes[c];
    // Steps of 16 with seven words to an entry keep the values distinct, so two entries or words
    // that changed places would show. The largest value in entry 11 is 182, which fits in one
    // byte, so the high byte is expected to be 0.
    const auto base = static_cast<std::int16_t>(c * 16);
    // Fills the members in the order they are declared, which ties that order to the order of the
    // words in the file.
    e = {base,
         static_cast<std::int16_t>(base + 1),
         static_cast<std::int16_t>(base + 2),
         static_cast<std::int16_t>(base + 3),
         static_cast<std::int16_t>(base + 4),
         static_cast<std::int16_t>(base + 5),
         static_cast<std::int16_t>(base + 6)};
  }
  const auto head = encode(record);
  for (std::size_t c = 0; c < CLASS_COUNT; ++c) {
    for (std::size_t word = 0; word < 7; ++word) {
      const std::size_t offset = 0x03C + c * 14 + word * 2;
      EXPECT_EQ(head[offset], c * 16 + word) << "entry " << c << " word " << word;
      EXPECT_EQ(head[offset + 1], 0) << "entry " << c << " word " << word;
    }
  }
  // Ties a member's name to its place: `file_baud` is the seventh word, so entry 11 must give 176
  // + 6 = 182.
  EXPECT_EQ(decode_head(head).classes[11].file_baud, 11 * 16 + 6);
}

// The slots are two bytes each with no gap between them, 44 in all, from 0x0E4 to the last one at
// 0x13A. The offsets are written out, so a slot that changes its place in the record fails here
// even if encoder and decoder still agree with each other.
TEST(ParameterRecord, SlotsLieInRecordOrderFrom0x0E4To0x13A) {
  const std::pair<StringSlot, std::size_t> slots[] = {
      {StringSlot::modem_init, 0x0E4},        {StringSlot::fkeys_path, 0x0E6},
      {StringSlot::outside_command, 0x0E8},   {StringSlot::zero_command, 0x0EA},
      {StringSlot::system_path, 0x0EC},       {StringSlot::user_file, 0x0EE},
      {StringSlot::nodelist_path, 0x0F0},     {StringSlot::schedule_file, 0x0F2},
      {StringSlot::logo_file, 0x0F4},         {StringSlot::welcome_file, 0x0F6},
      {StringSlot::bulletin_file, 0x0F8},     {StringSlot::editorial_file, 0x0FA},
      {StringSlot::quote_file, 0x0FC},        {StringSlot::menu_questionnaire_file, 0x0FE},
      {StringSlot::menu_answers_file, 0x100}, {StringSlot::new_user1_file, 0x102},
      {StringSlot::new_user2_file, 0x104},    {StringSlot::rookie_file, 0x106},
      {StringSlot::application_file, 0x108},  {StringSlot::application_answers_file, 0x10A},
      {StringSlot::editor_intro_help, 0x10C}, {StringSlot::editor_edit_help, 0x10E},
      {StringSlot::inquire_help, 0x110},      {StringSlot::locate_help, 0x112},
      {StringSlot::contents_help, 0x114},     {StringSlot::leaving_file, 0x116},
      {StringSlot::returning_file, 0x118},    {StringSlot::day_limit_file, 0x11A},
      {StringSlot::time_warning_file, 0x11C}, {StringSlot::sysop_name, 0x11E},
      {StringSlot::too_slow_file, 0x120},     {StringSlot::xfer_baud_file, 0x122},
      {StringSlot::msg_area_list, 0x124},     {StringSlot::file_area_list, 0x126},
      {StringSlot::spare_slot, 0x128},        {StringSlot::logoff_file, 0x12A},
      {StringSlot::kermit_command, 0x12C},    {StringSlot::wxmodem_command, 0x12E},
      {StringSlot::zmodem_command, 0x130},    {StringSlot::spare_slot_1, 0x132},
      {StringSlot::spare_slot_2, 0x134},      {StringSlot::spare_slot_3, 0x136},
      {StringSlot::spare_slot_4, 0x138},      {StringSlot::log_file, 0x13A},
  };
  for (const auto& [slot, offset] : slots) {
    ParameterRecord record;
    // Writes through the reference that `slot` returns. The differing bytes 12 and 34 show the
    // order: 34 at the offset, 12 after it.
    record.slot(slot) = 0x1234;
    const auto head = encode(record);
    EXPECT_EQ(head[offset], 0x34) << offset;
    EXPECT_EQ(head[offset + 1], 0x12) << offset;
    EXPECT_EQ(decode_head(head).slot(slot), 0x1234) << offset;
  }
}

}  // namespace
}  // namespace tarn
