// Reading a parameter file back: the pool sized by the file's real length but never past what a
// slot reaches, the head decoded from its image, and each slot turned into a text of the pool.
#include "common/parameter_file.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace tarn {
namespace {

// The pool bytes after offset 0 that are read: no more than a slot can reach.
std::size_t pool_read_size(std::uint64_t length) {
  return static_cast<std::size_t>(
      std::min<std::uint64_t>(length - HEAD_IMAGE_SIZE, LAST_SLOT_OFFSET));
}

const char* text_at(const ParameterFile& file, std::uint16_t pool_offset) {
  if (pool_offset == 0) return "";
  if (pool_offset >= pool_size_in_file(file)) return DAMAGED_TEXT;
  return reinterpret_cast<const char*>(file.pool.data() + pool_offset);
}

}  // namespace

std::uint64_t pool_size_in_file(const ParameterFile& file) { return file.length - HEAD_SIZE; }

std::optional<LoadFault> begin_loading(ParameterFile& file, std::uint64_t length) {
  file = ParameterFile{};
  if (length <= HEAD_IMAGE_SIZE) return LoadFault::too_short;
  file.length = length;
  try {
    // Offset 0, the bytes to read, and the closing NUL.
    file.pool.assign(1 + pool_read_size(length) + 1, 0);
  } catch (const std::bad_alloc&) {
    return LoadFault::no_memory;
  }
  return std::nullopt;
}

bool has_current_version(const ParameterFile& file) {
  return file.head_image[0] == PARAMETER_VERSION;
}

std::span<std::uint8_t> pool_to_read(ParameterFile& file) {
  return std::span(file.pool).subspan(1, file.pool.size() - 2);
}

void finish_loading(ParameterFile& file) {
  file.record =
      decode_head(std::span<const std::uint8_t, HEAD_SIZE>(file.head_image.data(), HEAD_SIZE));
  file.pool[0] = file.head_image[HEAD_SIZE];
  for (std::size_t s = 0; s < SLOT_COUNT; ++s) file.texts[s] = text_at(file, file.record.slots[s]);
}

std::optional<LoadFault> load_parameter_file(std::span<const std::uint8_t> bytes,
                                             std::uint64_t length, ParameterFile& file) {
  if (const auto fault = begin_loading(file, length)) return fault;
  std::copy_n(bytes.begin(), HEAD_IMAGE_SIZE, file.head_image.begin());
  if (!has_current_version(file)) return LoadFault::other_version;
  const std::span<std::uint8_t> pool = pool_to_read(file);
  std::copy_n(bytes.begin() + HEAD_IMAGE_SIZE, pool.size(), pool.begin());
  finish_loading(file);
  return std::nullopt;
}

std::span<const std::uint8_t> pool_bytes(const ParameterFile& file) {
  return std::span(file.pool).first(file.pool.size() - 1);
}

bool slot_is_damaged(const ParameterFile& file, StringSlot slot) {
  return file.record.slot(slot) >= pool_size_in_file(file);
}

const char* slot_text(const ParameterFile& file, StringSlot slot) {
  return file.texts[static_cast<std::size_t>(slot)];
}

bool method_is_known(std::uint8_t method) { return method <= METHOD_DOS; }

bool date_style_is_known(std::int16_t style) {
  return style <= DATE_MM_DD_YY_DASH || style == DATE_DD_MMM_YY || style == DATE_DD_MMM_YYYY;
}

bool kill_mode_is_known(std::uint8_t mode) { return mode <= KILL_ALWAYS; }

std::string unknown_code_text(int code) {
  char text[24];
  std::snprintf(text, sizeof text, "<unknown-%d>", code);
  return text;
}

}  // namespace tarn
