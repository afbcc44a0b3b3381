// The file layout of the parameter head: one list of fields with their offsets, walked once to
// write the head and once to read it, so that the two directions cannot drift apart.
#include "common/parameter_record.h"

#include <cstring>
#include <type_traits>

namespace tarn {
namespace {

// Calls field(offset, member) for every field of the head, in file order.
template <typename Record, typename Field>
void for_each_field(Record& r, Field&& field) {
  // Offsets come from the header's constants, not from the order of members. A field left out of
  // this list would be neither encoded nor decoded and would have no entry in `field_places`.
  field(offsets::version, r.version);
  field(offsets::doubledos, r.doubledos);
  field(offsets::keyboard_mode, r.keyboard_mode);
  field(offsets::snoop_mode, r.snoop_mode);
  field(offsets::new_user_questionnaire, r.new_user_questionnaire);
  field(offsets::log_verbose, r.log_verbose);
  field(offsets::log_terse, r.log_terse);
  field(offsets::log_trace, r.log_trace);
  field(offsets::area_subdir_names, r.area_subdir_names);
  field(offsets::task_number, r.task_number);
  field(offsets::caller_exit_level, r.caller_exit_level);
  field(offsets::max_baud, r.max_baud);
  field(offsets::min_logon_baud, r.min_logon_baud);
  field(offsets::min_graphics_baud, r.min_graphics_baud);
  field(offsets::com_port, r.com_port);
  field(offsets::new_user_level, r.new_user_level);
  field(offsets::date_style, r.date_style);
  field(offsets::seenby_priv, r.seenby_priv);
  field(offsets::outside_method, r.outside_method);
  field(offsets::zero_method, r.zero_method);
  field(offsets::crash_refused, r.crash_refused);
  field(offsets::kill_mode, r.kill_mode);
  field(offsets::crashmail_exit_level, r.crashmail_exit_level);
  field(offsets::assumed_attrs, r.assumed_attrs);
  field(offsets::asked_attrs, r.asked_attrs);
  field(offsets::extract_arcmail, r.extract_arcmail);
  field(offsets::toss_echomail, r.toss_echomail);
  field(offsets::arcmail_exit_level, r.arcmail_exit_level);
  field(offsets::busy_method, r.busy_method);
  field(offsets::kludge_priv, r.kludge_priv);
  // Each reserved byte is a field of its own, so whatever a file holds there survives decoding and
  // encoding. The twenty bytes end at 0x03C, where the class table begins.
  for (std::size_t i = 0; i < RESERVED_SIZE; ++i) field(offsets::reserved + i, r.reserved[i]);
  for (std::size_t c = 0; c < CLASS_COUNT; ++c) {
    auto& entry = r.classes[c];
    // Entry 2, for example, has its `logon_baud` at 60 + 2 * 14 + 10 = 98.
    field(class_field_offset(c, offsets::class_level), entry.level);
    field(class_field_offset(c, offsets::class_day_limit), entry.day_limit);
    field(class_field_offset(c, offsets::class_call_limit), entry.call_limit);
    field(class_field_offset(c, offsets::class_download_limit), entry.download_limit);
    field(class_field_offset(c, offsets::class_spare), entry.spare);
    field(class_field_offset(c, offsets::class_logon_baud), entry.logon_baud);
    field(class_field_offset(c, offsets::class_file_baud), entry.file_baud);
  }
  // The last slot, 43, lies at 228 + 2 * 43 = 314, so its two bytes end the head exactly at 316.
  for (std::size_t s = 0; s < SLOT_COUNT; ++s)
    field(slot_offset(static_cast<StringSlot>(s)), r.slots[s]);
}

}  // namespace

namespace {

// Walks a throwaway record for its addresses alone. The second byte of a 16-bit field keeps size
// 0, so `field_bits` must be given the offset at which a field starts.
std::array<MemberPlace, HEAD_SIZE> member_places() {
  std::array<MemberPlace, HEAD_SIZE> places{};
  const ParameterRecord record;
  const auto* base = reinterpret_cast<const unsigned char*>(&record);
  // The value must be taken by reference: a copy would give the address of the copy, not the
  // distance into the record.
  for_each_field(record, [&](std::size_t offset, const auto& value) {
    places[offset] = {
        static_cast<std::uint16_t>(reinterpret_cast<const unsigned char*>(&value) - base),
        static_cast<std::uint8_t>(sizeof value)};
  });
  return places;
}

}  // namespace

// Filled when the program starts, so a static initializer in another source file may still find it
// all zero.
const std::array<MemberPlace, HEAD_SIZE> field_places = member_places();

ParameterRecord default_parameter_record() {
  ParameterRecord record;
  record.version = PARAMETER_VERSION;
  // Fills entries 0 to 6; entries 7 to 11 stay zero, as do the spare and baud fields of every
  // entry.
  for (std::size_t k = 0; k < default_classes.size(); ++k) {
    ClassLimits& entry = record.classes[k];
    entry.level = default_classes[k].level;
    entry.day_limit = default_classes[k].minutes;
    entry.call_limit = default_classes[k].minutes;
    entry.download_limit = default_classes[k].download_limit;
  }
  return record;
}

void encode_head(const ParameterRecord& record, std::span<std::uint8_t, HEAD_SIZE> head) {
  for_each_field(record, [&](std::size_t offset, auto value) {
    // A negative value keeps its two's complement bits: `LEVEL_TWIT`, -2, becomes 0xFFFE and is
    // stored as FE FF.
    const auto bits = static_cast<std::uint16_t>(value);
    head[offset] = static_cast<std::uint8_t>(bits & 0xFF);
    // A one-byte field must stop here, since the next offset belongs to its neighbour.
    if constexpr (sizeof(value) == 2) head[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
  });
}

// Takes any bytes as they are, without checking the version or a range.
ParameterRecord decode_head(std::span<const std::uint8_t, HEAD_SIZE> head) {
  ParameterRecord record;
  for_each_field(record, [&](std::size_t offset, auto& value) {
    using Value = std::remove_reference_t<decltype(value)>;
    if constexpr (sizeof(Value) == 1) {
      value = head[offset];
    } else {
      // Joined byte by byte because 16-bit fields may lie at odd offsets, as `max_baud` does at
      // 0x00B.
      const auto bits = static_cast<std::uint16_t>(head[offset] | (head[offset + 1] << 8));
      // Brings the sign back for signed fields: 0xFFFE becomes -2 again.
      value = static_cast<Value>(bits);
    }
  });
  return record;
}

}  // namespace tarn
