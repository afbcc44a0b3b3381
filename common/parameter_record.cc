// The file layout of the parameter head: one list of fields with their offsets, walked once to
// write the head and once to read it, so that the two directions cannot drift apart.
#include "common/parameter_record.h"

#include <type_traits>

namespace tarn {
namespace {

// Calls field(offset, member) for every field of the head, in file order.
template <typename Record, typename Field>
void for_each_field(Record& r, Field&& field) {
  field(0x000, r.version);
  field(0x001, r.doubledos);
  field(0x002, r.keyboard_mode);
  field(0x003, r.snoop_mode);
  field(0x004, r.new_user_questionnaire);
  field(0x005, r.log_verbose);
  field(0x006, r.log_terse);
  field(0x007, r.log_trace);
  field(0x008, r.area_subdir_names);
  field(0x009, r.task_number);
  field(0x00A, r.caller_exit_level);
  field(0x00B, r.max_baud);
  field(0x00D, r.min_logon_baud);
  field(0x00F, r.min_graphics_baud);
  field(0x011, r.com_port);
  field(0x013, r.new_user_level);
  field(0x015, r.date_style);
  field(0x017, r.seenby_priv);
  field(0x019, r.outside_method);
  field(0x01A, r.zero_method);
  field(0x01B, r.crash_refused);
  field(0x01C, r.kill_mode);
  field(0x01D, r.crashmail_exit_level);
  field(0x01E, r.assumed_attrs);
  field(0x020, r.asked_attrs);
  field(0x022, r.extract_arcmail);
  field(0x023, r.toss_echomail);
  field(0x024, r.arcmail_exit_level);
  field(0x025, r.busy_method);
  field(0x026, r.kludge_priv);
  for (std::size_t i = 0; i < RESERVED_SIZE; ++i) field(0x028 + i, r.reserved[i]);
  for (std::size_t c = 0; c < CLASS_COUNT; ++c) {
    auto& entry = r.classes[c];
    const std::size_t base = CLASSES_OFFSET + c * CLASS_ENTRY_SIZE;
    field(base + 0, entry.level);
    field(base + 2, entry.day_limit);
    field(base + 4, entry.call_limit);
    field(base + 6, entry.download_limit);
    field(base + 8, entry.spare);
    field(base + 10, entry.logon_baud);
    field(base + 12, entry.file_baud);
  }
  for (std::size_t s = 0; s < SLOT_COUNT; ++s) field(SLOTS_OFFSET + 2 * s, r.slots[s]);
}

}  // namespace

void encode_head(const ParameterRecord& record, std::span<std::uint8_t, HEAD_SIZE> head) {
  for_each_field(record, [&](std::size_t offset, auto value) {
    const auto bits = static_cast<std::uint16_t>(value);
    head[offset] = static_cast<std::uint8_t>(bits & 0xFF);
    if constexpr (sizeof(value) == 2) head[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
  });
}

ParameterRecord decode_head(std::span<const std::uint8_t, HEAD_SIZE> head) {
  ParameterRecord record;
  for_each_field(record, [&](std::size_t offset, auto& value) {
    using Value = std::remove_reference_t<decltype(value)>;
    if constexpr (sizeof(Value) == 1) {
      value = head[offset];
    } else {
      const auto bits = static_cast<std::uint16_t>(head[offset] | (head[offset + 1] << 8));
      value = static_cast<Value>(bits);
    }
  });
  return record;
}

}  // namespace tarn
