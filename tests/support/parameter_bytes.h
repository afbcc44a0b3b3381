// The bytes that a parameter file must hold, built by hand from the file's published layout, and
// readers of single fields, so that tests never take the programs' own encoder as the measure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tarn::test {

/// The file that a control file without any statement compiles to: version 7, the seven default
/// classes, and the two zero bytes of the pool (318 bytes).
std::string default_parameter_file();

/// The little-endian 16-bit number at an offset of the file.
std::uint16_t u16_at(const std::string& file, std::size_t offset);

/// Writes a little-endian 16-bit number at an offset of the file.
void put_u16(std::string& file, std::size_t offset, std::uint16_t value);

/// A field of the head with the value it must hold: a byte, or a 16-bit number or string slot.
struct HeadField {
  std::size_t offset;
  int value;
  int width = 2;  // 1 or 2 bytes
};

/// A byte of the head with its value.
inline HeadField byte_at(std::size_t offset, int value) { return {offset, value, 1}; }
/// A 16-bit number or string slot of the head with its value.
inline HeadField word_at(std::size_t offset, int value) { return {offset, value, 2}; }

/// The default file with the given fields changed.
std::string default_file_with(const std::vector<HeadField>& fields);

/// A text of the pool, in the order stored, and the slot that points at it; 0 when none does
/// (a later text for the same slot replaced it, or the slot is given among the fields). A text
/// alone converts to one that no slot is pointed at, so that tables may list bare texts.
struct PoolText {
  std::size_t slot;
  std::string text;
  PoolText(std::size_t slot_offset, std::string stored)
      : slot(slot_offset), text(std::move(stored)) {}
  PoolText(std::string stored) : slot(0), text(std::move(stored)) {}
  PoolText(const char* stored) : slot(0), text(stored) {}
};

/// The default file with the given fields changed and the texts appended to its pool in order
/// from pool offset 2 on, each slot pointing at its text.
std::string expected_file(const std::vector<HeadField>& fields,
                          const std::vector<PoolText>& texts = {});

/// The NUL-terminated text at pool offset `k` of a parameter file.
std::string pool_text(const std::string& file, std::size_t k);

/// The standard error that the compiler's banner opens every run with.
extern const char* const compiler_banner;

/// The two title lines that open every run of the chart, on the error stream.
extern const char* const chart_title_lines;

}  // namespace tarn::test
