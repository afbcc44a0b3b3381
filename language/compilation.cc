// The starting state of a compilation and the operations that store into its parameter area.
#include "language/compilation.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "display/display_file.h"
#include "language/reader.h"

namespace tarn {
bool DisplayFiles::exists(const std::string& dos_name) const {
  return display::look_up_display_file(dos_name).found;
}

void start_compilation(Compilation& compilation) {
  ParameterArea& parameters = compilation.parameters;
  // This puts pool_used back to 2, so the first text lands at offset 2 and a slot holding 0 can
  // mean that no text is set.
  parameters = ParameterArea{};
  parameters.record = default_parameter_record();
  ReaderState& reader = compilation.reader;
  // Only the parameters and the reader are reset; sink, observer, origins and display_files keep
  // what the driver put there.
  reader = ReaderState{};
  // The line is cleaned a whole buffer at a time, so none of it is left undefined.
  std::memset(reader.line_buffer.data(), 0, LINE_BUFFER_SIZE);
  reader.word_buffer[0] = '\0';
}

std::uint16_t pool_append(Compilation& compilation, const char* text) {
  ParameterArea& parameters = compilation.parameters;
  const std::size_t size = std::strlen(text) + 1;
  const auto offset = static_cast<std::size_t>(parameters.pool_used);
  // Compared by subtraction, so a text that fills the pool exactly still fits. The copy below
  // relies on control_file_error not returning.
  if (size > POOL_CAPACITY - offset) control_file_error(compilation, Fault::out_of_room, text);
  std::memcpy(parameters.pool.data() + offset, text, size);
  // With pool_used at 2, "abc" takes 4 bytes, returns 2 and leaves 6.
  parameters.pool_used += static_cast<int>(size);
  return static_cast<std::uint16_t>(offset);
}

void pool_add_string(Compilation& compilation, StringSlot slot, const char* text) {
  store_text(compilation, slot, pool_append(compilation, text), text);
}

void add_pending(Origins& origins, const PendingValue& value) {
  for (std::size_t i = 0; i < origins.pending_count; ++i) {
    PendingValue& known = origins.pending[i];
    if (known.setting != value.setting) continue;
    // Spans 8 to 12 and 13 to 20 become 8 to 20.
    known.begin = std::min(known.begin, value.begin);
    known.end = std::max(known.end, value.end);
    // A value without a pool text must not erase the place of one noted earlier.
    if (value.pool_size != 0) {
      known.pool_offset = value.pool_offset;
      known.pool_size = value.pool_size;
    }
    return;
  }
  if (origins.pending_count < origins.pending.size()) {
    origins.pending[origins.pending_count++] = value;
  }
}

void note_text_value(Compilation& compilation, StringSlot slot, const char* on_line,
                     std::uint16_t pool_offset, std::uint16_t pool_size) {
  const Setting* setting = setting_of_slot(slot);
  if (setting == nullptr) return;
  const ReaderState& reader = compilation.reader;
  const char* const line = reader.line_buffer.data();
  std::size_t begin = reader.read_begin;
  std::size_t end = reader.read_end;
  // A text copied elsewhere, as the sysop statement passes, keeps the reader's last span.
  if (on_line != nullptr && on_line >= line && on_line < line + LINE_BUFFER_SIZE) {
    begin = static_cast<std::size_t>(on_line - line);
    end = begin + std::strlen(on_line);
  }
  // Origins must be set here; note_text_set checks that before calling.
  add_pending(*compilation.origins, {setting_index(*setting), begin, end, pool_offset, pool_size});
}

std::vector<std::uint8_t> parameter_file_bytes(const ParameterArea& parameters) {
  const auto pool_used = static_cast<std::size_t>(parameters.pool_used);
  std::vector<std::uint8_t> bytes(HEAD_SIZE + pool_used);
  encode_head(parameters.record, std::span<std::uint8_t, HEAD_SIZE>(bytes.data(), HEAD_SIZE));
  // Pool offset n thus lies at HEAD_SIZE + n in the file.
  std::memcpy(bytes.data() + HEAD_SIZE, parameters.pool.data(), pool_used);
  return bytes;
}

}  // namespace tarn
