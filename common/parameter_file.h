// A parameter file read back by the reading rules: the head image and its version, the file's
// real length, the pool as it lies in the file, the text of every string slot, and the value codes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/parameter_record.h"

namespace tarn {

/// The bytes read first: the head and pool byte 0.
inline constexpr std::size_t HEAD_IMAGE_SIZE = HEAD_SIZE + 1;

/// The highest pool offset that a string slot can hold: no text reaches past it.
inline constexpr std::size_t LAST_SLOT_OFFSET = 65535;

/// The most bytes of a file that the reading rules read, whatever its length: the head image and
/// pool offsets 1 to 65,535.
inline constexpr std::size_t READ_LIMIT = HEAD_IMAGE_SIZE + LAST_SLOT_OFFSET;

/// What a slot that points at or past the end of the pool shows.
inline constexpr char DAMAGED_TEXT[] = "<damaged>";

/// Why a file is refused, in the order in which the reading rules find it.
enum class LoadFault {
  too_short,      // 317 bytes or fewer: no pool past the head image
  no_memory,      // no room for the pool
  other_version,  // the version byte is not PARAMETER_VERSION; the pool is not read
};

/// A parameter file as read back. Slot texts point into `pool`, so it is moved, never copied.
struct ParameterFile {
  std::array<std::uint8_t, HEAD_IMAGE_SIZE> head_image{};
  ParameterRecord record;
  std::uint64_t length = 0;  // the file's real length, not cut to 16 bits
  // Pool offset k at index k, as far as a slot reaches, then one NUL of our own that ends a last
  // text whose NUL is missing.
  std::vector<std::uint8_t> pool;
  std::array<const char*, SLOT_COUNT> texts{};

  ParameterFile() = default;
  ParameterFile(ParameterFile&&) = default;
  ParameterFile& operator=(ParameterFile&&) = default;
  ParameterFile(const ParameterFile&) = delete;
  ParameterFile& operator=(const ParameterFile&) = delete;
};

/// Starts loading a file of `length` bytes: makes its zero-filled pool, or says why it cannot.
/// The head image is read next, into `head_image`.
std::optional<LoadFault> begin_loading(ParameterFile& file, std::uint64_t length);

/// Whether the head image carries the version that this program reads.
bool has_current_version(const ParameterFile& file);

/// Where the pool bytes that follow the head image are read to: pool offsets 1 on, at most
/// 65,535 bytes, so that a text ends at pool offset 65,535 at the latest.
std::span<std::uint8_t> pool_to_read(ParameterFile& file);

/// Ends loading once the head image and the pool are read: decodes the head and gives every
/// slot, the spare ones included, its text.
void finish_loading(ParameterFile& file);

/// Loads a file held in memory. `bytes` holds the file from its start, whole or at least its
/// first READ_LIMIT bytes; `length` is the file's real length.
std::optional<LoadFault> load_parameter_file(std::span<const std::uint8_t> bytes,
                                             std::uint64_t length, ParameterFile& file);

/// The pool bytes that the file holds, from offset 0: its length less the head.
std::uint64_t pool_size_in_file(const ParameterFile& file);

/// The pool bytes as they lie in the file, from pool offset 0 to the last that was read.
std::span<const std::uint8_t> pool_bytes(const ParameterFile& file);

/// Whether a slot points at or past the end of the pool, as the file's real length gives it.
bool slot_is_damaged(const ParameterFile& file, StringSlot slot);

/// The text of a string slot: empty when it is not set, DAMAGED_TEXT when it is damaged.
const char* slot_text(const ParameterFile& file, StringSlot slot);

/// Whether a method code (`outside_method`, `zero_method`) is one of the five with a meaning.
bool method_is_known(std::uint8_t method);

/// Whether a date style has a meaning: any negative one (no dates) and 0, 1, 2, 3, 6 and 7.
bool date_style_is_known(std::int16_t style);

/// Whether a kill mode is one of the three with a meaning.
bool kill_mode_is_known(std::uint8_t mode);

/// How a code without a meaning is shown: "<unknown-N>".
std::string unknown_code_text(int code);

}  // namespace tarn
