// The text of a line as the check reads and quotes it: where its blanks end, what is left of it,
// a number's value as written, and how a message names texts and settings.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/settings.h"
#include "language/char_class.h"
#include "language/check_engine/check_engine.h"
#include "language/findings.h"
#include "language/reader.h"
#include "language/report_text.h"
#include "platform/code_page.h"

namespace tarn::check_engine {

// The line from `pos` to its end, less trailing blanks.
inline std::string rest_from(const char* line, std::size_t pos) {
  std::string rest(line + pos);
  while (!rest.empty() && rest.back() == ' ') rest.pop_back();
  return rest;
}

// The first character from `pos` on that is not white, in a line buffer of LINE_BUFFER_SIZE
// bytes that holds its NUL. Eight bytes at a time are compared with eight blanks, and the blanks
// that begin the last eight are counted at once on a little-endian machine: the lines that align
// their comments with blanks make the check of the benchmark's large file 4 % faster than a loop
// a byte at a time does (1.29 to 1.31 times a compile against 1.35 to 1.36, three runs each at
// 20 MB; no change on short statements).
inline std::size_t past_white(const char* line, std::size_t pos) {
  // The loads run past the NUL, up to the buffer's end.
  assert(std::memchr(line, '\0', LINE_BUFFER_SIZE) != nullptr);
  constexpr std::uint64_t eight_blanks = 0x2020202020202020;
  for (std::uint64_t run; pos + sizeof run <= LINE_BUFFER_SIZE; pos += sizeof run) {
    std::memcpy(&run, line + pos, sizeof run);
    if (run == eight_blanks) continue;
    if constexpr (std::endian::native == std::endian::little) {
      pos += static_cast<std::size_t>(std::countr_zero(run ^ eight_blanks)) / 8;
    }
    break;
  }
  while (is_white(line[pos])) ++pos;
  return pos;
}

inline std::size_t first_non_blank(const char* line) { return past_white(line, 0); }

// The value of a run of digits, held at 2^20: past any field, however many digits follow.
inline std::uint64_t value_as_written(std::string_view digits) {
  std::uint64_t value = 0;
  for (const char d : digits) value = std::min<std::uint64_t>(value * 10 + (d - '0'), 1u << 20);
  return value;
}

// A text of the control file as a message of the check quotes it: without control characters,
// its DOS characters in the form asked for.
inline std::string quoted_text(DosTextForm form, std::string_view text) {
  const std::string plain = shown(text);
  return form == DosTextForm::utf8 ? platform::dos_text_in_utf8(plain) : plain;
}

// What the check calls a setting in its messages: the statement words, or a file's kind word.
inline std::string setting_name(const Setting& setting) {
  if (setting.kind == SettingKind::file_name) return std::string(setting.key).substr(5);
  return setting.words;
}

}  // namespace tarn::check_engine
