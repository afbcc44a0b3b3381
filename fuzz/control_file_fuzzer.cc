// Fuzz target: the compiler's statement reader and dispatcher on arbitrary control-file bytes, run
// exactly as the compiler runs them, and the parameter-file bytes it would then write.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "common/parameter_record.h"
#include "compiler/dispatcher.h"
#include "compiler/driver.h"
#include "compiler/reader.h"
#include "compiler/text_reader.h"

namespace {

// Every text a slot points at must lie whole inside the pool that is written: the host and the
// chart read it from there.
void check_parameter_file(const std::vector<std::uint8_t>& bytes) {
  const auto pool_used = static_cast<std::size_t>(tarn::parameters.pool_used);
  if (pool_used < 2 || pool_used > static_cast<std::size_t>(tarn::POOL_CAPACITY)) std::abort();
  if (bytes.size() != tarn::HEAD_SIZE + pool_used) std::abort();
  for (const std::uint16_t offset : tarn::parameters.record.slots) {
    if (offset == 0) continue;
    if (offset < 2 || offset >= pool_used) std::abort();
    std::size_t end = offset;
    while (end < pool_used && tarn::parameters.pool[end] != 0) ++end;
    if (end == pool_used) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarn::reset_parameters();
  tarn::reader.comment_char = 0;
  if (!tarn::allocate_line_buffers()) return 0;
  tarn::MemorySource source(std::span<const std::uint8_t>(data, size));
  tarn::TextReader text(source);
  try {
    tarn::compile_lines(text, "Bbs.Ctl");
  } catch (const tarn::ProgramExit& stop) {
    if (stop.status != 1) std::abort();  // every failure ends with status 1
    return 0;
  }
  check_parameter_file(tarn::parameter_file_bytes());
  return 0;
}
