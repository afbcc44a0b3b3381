// One compilation of a control file: the parameter area that the statements fill and the reader's
// state, one value that the driver owns and hands to the dispatcher and every statement handler.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/parameter_record.h"
#include "language/findings.h"
#include "language/messages.h"
#include "language/origins.h"

namespace tarn {

inline constexpr std::size_t LINE_BUFFER_SIZE = 128;

/// The head and its string pool, as a compilation fills them.
struct ParameterArea {
  ParameterRecord record;
  std::array<std::uint8_t, POOL_CAPACITY> pool{};
  int pool_used = 2;
};

/// Where the statement reader stands in the control file.
struct ReaderState {
  std::array<char, LINE_BUFFER_SIZE> line_buffer{};  // the current line, cleaned, NUL-terminated
  std::array<char, LINE_BUFFER_SIZE> word_buffer{};  // the current word, lower-cased; or empty
  std::size_t line_pos = 0;                          // where the next reading operation starts
  std::size_t read_begin = 0;                        // where what was read last lies on the line
  std::size_t read_end = 0;
  std::int64_t line_number = 0;  // number of line reads so far
  char comment_char = 0;         // 0 while not yet known
};

struct Compilation;

/// What a check of the control file learns while the compile's own code reads a statement; a
/// compile has none. The hooks only look: the statement is read exactly as without them.
class StatementObserver {
 public:
  virtual ~StatementObserver() = default;
  /// A number was read: the reading passed over the line from `from` and took the digits from
  /// `digits` up to `end`, whose value is `value` modulo 65536.
  virtual void number_read(std::size_t /*from*/, std::size_t /*digits*/, std::size_t /*end*/,
                           std::uint16_t /*value*/) {}
  /// `subject` matched no row of a table with these words (each full word followed by the letters
  /// that count); `last` when the statement then fails, rather than trying another table.
  virtual void no_match(const char* /*subject*/, std::span<const char* const> /*words*/,
                        bool /*last*/) {}
  /// The statement is about to rewrite the rest of its line in place (a name upper-cased and cut
  /// at its first blank); `line` is the line as it was read.
  virtual void line_changes(const char* /*line*/) {}
  /// A statement has been carried out; `record` says what it set.
  virtual void statement_done(const Compilation& /*c*/, const StatementRecord& /*record*/) {}
};

/// Where a uses statement looks for the display files it names. The default looks on the disk
/// through the host layer; tests, fuzz targets and editors may give their own.
class DisplayFiles {
 public:
  virtual ~DisplayFiles() = default;
  /// Whether an ordinary file of this DOS name exists.
  virtual bool exists(const std::string& dos_name) const;
};

/// Ends the statement at its fault, once the fault is handed to the sink: a compile ends there,
/// a check goes on with the next line.
struct StatementFailed {};

struct Compilation {
  ParameterArea parameters;
  ReaderState reader;
  FindingSink* sink = nullptr;                  // where faults and warnings go; none: dropped
  StatementObserver* observer = nullptr;        // set by a check or an edit only
  Origins* origins = nullptr;                   // set where the places of the values are wanted
  const DisplayFiles* display_files = nullptr;  // none: the disk
};

/// Puts a compilation in its starting state: the cleared record with the version and the seven
/// default classes, an empty pool, no comment character, no line read, empty line buffers.
void start_compilation(Compilation& compilation);

/// The record that the statements fill.
inline ParameterRecord& record_of(Compilation& compilation) {
  return compilation.parameters.record;
}

/// Appends a text and its NUL to the pool and returns its pool offset. A text that would take the
/// pool past its capacity ends the run with "Out of room for texts".
std::uint16_t pool_append(Compilation& compilation, const char* text);

/// Appends a text to the pool and points the slot at it.
void pool_add_string(Compilation& compilation, StringSlot slot, const char* text);

/// Adds a value to the statement's pending ones, which hold some already; a setting that the
/// statement set before (the method and then the command of outside) grows to take both.
void add_pending(Origins& origins, const PendingValue& value);

/// Tells the record of origins, which is kept, that the statement being read set the setting
/// whose field lies at `head_offset`, with the value that the reader read last. Inline, and its
/// fields stored one by one: a check notes a value for nearly every statement.
inline void note_value(Compilation& compilation, std::size_t head_offset) {
  const int row = setting_row_at(head_offset);
  if (row < 0) return;
  const ReaderState& reader = compilation.reader;
  Origins& origins = *compilation.origins;
  if (origins.pending_count != 0) {
    add_pending(origins, {static_cast<std::size_t>(row), reader.read_begin, reader.read_end, 0, 0});
    return;
  }
  PendingValue& value = origins.pending[0];
  value.setting = static_cast<std::size_t>(row);
  value.begin = reader.read_begin;
  value.end = reader.read_end;
  value.pool_offset = 0;
  value.pool_size = 0;
  origins.pending_count = 1;
}
inline void note_set(Compilation& compilation, std::size_t head_offset) {
  if (compilation.origins != nullptr) note_value(compilation, head_offset);
}

/// The same for the setting of a slot whose text of `pool_size` bytes (its NUL included) was
/// stored at `pool_offset`: its value is `on_line` where that lies on the line, and what the
/// reader read last otherwise.
void note_text_value(Compilation& compilation, StringSlot slot, const char* on_line,
                     std::uint16_t pool_offset, std::uint16_t pool_size);
inline void note_text_set(Compilation& compilation, StringSlot slot, const char* on_line,
                          std::uint16_t pool_offset, std::uint16_t pool_size) {
  if (compilation.origins != nullptr) {
    note_text_value(compilation, slot, on_line, pool_offset, pool_size);
  }
}

/// Stores a value into a field of the record and notes that the statement being read set it: the
/// one way a statement sets a value, so that none forgets where it came from. Inline: the field's
/// offset is known when the statement is compiled.
template <typename Value>
inline void store_field(Compilation& compilation, RecordField<Value> field, Value value) {
  record_of(compilation).*field.member = value;
  note_set(compilation, field.offset);
}
inline void store(Compilation& compilation, RecordField<std::uint8_t> field, std::uint8_t value) {
  store_field(compilation, field, value);
}
inline void store(Compilation& compilation, RecordField<std::int16_t> field, std::int16_t value) {
  store_field(compilation, field, value);
}
inline void store(Compilation& compilation, RecordField<std::uint16_t> field, std::uint16_t value) {
  store_field(compilation, field, value);
}

/// The same for a field of an entry of the class table.
inline void store(Compilation& compilation, ClassLimits& entry, ClassField field,
                  std::int16_t value) {
  entry.*field.member = value;
  const auto index = static_cast<std::size_t>(&entry - record_of(compilation).classes.data());
  note_set(compilation, class_field_offset(index, field.offset));
}

/// Points a string slot at the text of `pool_offset`, which the pool holds up to its end, and
/// notes that the statement being read set it; `on_line` as for note_text_set.
inline void store_text(Compilation& compilation, StringSlot slot, std::uint16_t pool_offset,
                       const char* on_line) {
  record_of(compilation).slot(slot) = pool_offset;
  note_text_set(compilation, slot, on_line, pool_offset,
                static_cast<std::uint16_t>(compilation.parameters.pool_used - pool_offset));
}

/// The bytes of the parameter file: the head, then the pool bytes in use.
std::vector<std::uint8_t> parameter_file_bytes(const ParameterArea& parameters);

}  // namespace tarn
