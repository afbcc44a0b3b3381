// The file layout of the parameter head: the table of fields walked once to write the head, once to
// read it and once to find the members' places, so that the directions cannot drift apart.
#include "common/parameter_record.h"

#include <cstring>
#include <type_traits>

namespace tarn {
namespace {

// Calls field(offset, member) for every field of the head, in file order, as the table of fields
// and the three tables of the head give them.
template <typename Record, typename Field>
void for_each_field(Record& r, Field&& field) {
  for (const FieldRow& row : head_fields) {
    if (row.byte != nullptr) {
      field(row.offset, r.*row.byte);
    } else if (row.signed_word != nullptr) {
      field(row.offset, r.*row.signed_word);
    } else {
      field(row.offset, r.*row.word);
    }
  }
  for (std::size_t i = 0; i < RESERVED_SIZE; ++i) field(RESERVED_OFFSET + i, r.reserved[i]);
  for (std::size_t c = 0; c < CLASS_COUNT; ++c) {
    for (const ClassFieldRow& row : class_fields) {
      field(class_field_offset(c, row.offset), r.classes[c].*row.member);
    }
  }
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
