// The starting state of a compilation and the operations that store into its parameter area.
#include "language/compilation.h"

#include <cstring>
#include <new>

#include "language/reader.h"

namespace tarn {
bool start_compilation(Compilation& compilation) {
  ParameterArea& parameters = compilation.parameters;
  parameters = ParameterArea{};
  parameters.record = default_parameter_record();
  ReaderState& reader = compilation.reader;
  reader = ReaderState{};
  reader.line_buffer.reset(new (std::nothrow) char[LINE_BUFFER_SIZE]);
  reader.word_buffer.reset(new (std::nothrow) char[LINE_BUFFER_SIZE]);
  if (!reader.line_buffer || !reader.word_buffer) return false;
  // The line is cleaned a whole buffer at a time, so none of it is left undefined.
  std::memset(reader.line_buffer.get(), 0, LINE_BUFFER_SIZE);
  reader.word_buffer[0] = '\0';
  return true;
}

std::uint16_t pool_append(Compilation& compilation, const char* text) {
  ParameterArea& parameters = compilation.parameters;
  const std::size_t size = std::strlen(text) + 1;
  const auto offset = static_cast<std::size_t>(parameters.pool_used);
  if (size > POOL_CAPACITY - offset) control_file_error(compilation, Fault::out_of_room, text);
  std::memcpy(parameters.pool.data() + offset, text, size);
  parameters.pool_used += static_cast<int>(size);
  return static_cast<std::uint16_t>(offset);
}

void pool_add_string(Compilation& compilation, StringSlot slot, const char* text) {
  const std::uint16_t offset = pool_append(compilation, text);
  record_of(compilation).slot(slot) = offset;
}

std::vector<std::uint8_t> parameter_file_bytes(const ParameterArea& parameters) {
  const auto pool_used = static_cast<std::size_t>(parameters.pool_used);
  std::vector<std::uint8_t> bytes(HEAD_SIZE + pool_used);
  encode_head(parameters.record, std::span<std::uint8_t, HEAD_SIZE>(bytes.data(), HEAD_SIZE));
  std::memcpy(bytes.data() + HEAD_SIZE, parameters.pool.data(), pool_used);
  return bytes;
}

}  // namespace tarn
