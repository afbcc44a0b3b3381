// Where each value of a compilation came from: for every setting of the catalogue, the statement
// that last set it and the one before, with their lines and byte spans in the control file; and
// what the statement being read has set so far.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/settings.h"

namespace tarn {

/// A stretch of the control file's own bytes: file offsets, `end` just behind it.
struct ByteSpan {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

/// One setting set by one statement.
struct SetValue {
  std::size_t setting = 0;  // the row of the catalogue
  ByteSpan value;           // the value's words in the file
  std::uint16_t pool_offset =
      0;  // a text: where its bytes lie in the pool, and how many with the NUL
  std::uint16_t pool_size = 0;
};

/// The most settings that one statement sets: the values of a statement beyond these are not
/// recorded.
inline constexpr std::size_t MOST_SET_BY_ONE_STATEMENT = 4;

/// What one statement set: its physical line and span (the statement word to the end of its
/// value), and each setting with its value's span.
struct StatementRecord {
  std::int64_t line = 0;          // physical, from 1
  std::int64_t compile_line = 0;  // the compile's count of lines
  std::uint64_t line_start = 0;   // the file offset of the physical line's first byte
  ByteSpan statement;
  std::array<SetValue, MOST_SET_BY_ONE_STATEMENT> set{};
  std::size_t set_count = 0;
};

/// Where one value came from: the statement and the value's span. `line` 0: no statement.
struct ValueOrigin {
  std::int64_t line = 0;
  std::uint64_t line_start = 0;
  ByteSpan statement;
  ByteSpan value;
  std::uint16_t pool_offset = 0;
  std::uint16_t pool_size = 0;
};

/// Where the statement that set a value before the last one lies: its line and its span, all that
/// a note about a value given twice points at. `line` 0: no statement.
struct EarlierStatement {
  std::int64_t line = 0;
  std::uint64_t line_start = 0;
  ByteSpan statement;
};

/// The statement that last set a setting, and the one that set it before that.
struct SettingOrigin {
  ValueOrigin last;
  EarlierStatement before;
};

/// The place in the line buffer of what the statement being read set, before it is turned into
/// the file's offsets.
struct PendingValue {
  std::size_t setting = 0;
  std::size_t begin = 0;  // positions in the line buffer
  std::size_t end = 0;
  std::uint16_t pool_offset = 0;
  std::uint16_t pool_size = 0;
};

/// The record of a compilation; bounded by the number of settings, not of lines.
struct Origins {
  std::array<SettingOrigin, SETTING_COUNT> settings{};
  // The statement being read.
  std::size_t statement_begin = 0;  // in the line buffer
  std::array<PendingValue, MOST_SET_BY_ONE_STATEMENT> pending{};
  std::size_t pending_count = 0;
};

}  // namespace tarn
