// Fuzz target: the compiler's statement reader and dispatcher on arbitrary control-file bytes, run
// exactly as the compiler runs them, and the parameter-file bytes it would then write. Each input
// is compiled twice, read whole and read one byte at a time as a pipe may deliver it: how the
// bytes arrive must not change the outcome.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "common/parameter_record.h"
#include "common/program_exit.h"
#include "compiler/compilation.h"
#include "compiler/dispatcher.h"
#include "compiler/text_reader.h"
#include "platform/platform.h"

namespace {

struct Outcome {
  bool failed = false;
  std::int64_t line_number = 0;
  std::vector<std::uint8_t> parameter_file;  // when it did not fail
  bool operator==(const Outcome&) const = default;
};

// Every text a slot points at must lie whole inside the pool that is written: the host and the
// chart read it from there.
void check_parameter_file(const tarn::ParameterArea& parameters,
                          const std::vector<std::uint8_t>& bytes) {
  const auto pool_used = static_cast<std::size_t>(parameters.pool_used);
  if (pool_used < 2 || pool_used > static_cast<std::size_t>(tarn::POOL_CAPACITY)) std::abort();
  if (bytes.size() != tarn::HEAD_SIZE + pool_used) std::abort();
  for (const std::uint16_t offset : parameters.record.slots) {
    if (offset == 0) continue;
    if (offset < 2 || offset >= pool_used) std::abort();
    std::size_t end = offset;
    while (end < pool_used && parameters.pool[end] != 0) ++end;
    if (end == pool_used) std::abort();
  }
}

Outcome compile(tarn::ByteSource& source) {
  const tarn::platform::RememberedFolders folders;  // as while a control file is compiled
  const auto compilation = std::make_unique<tarn::Compilation>();
  if (!tarn::start_compilation(*compilation)) std::abort();
  tarn::TextReader text(source);
  try {
    tarn::compile_lines(*compilation, text, "Bbs.Ctl");
  } catch (const tarn::ProgramExit& stop) {
    if (stop.status != 1) std::abort();  // every failure ends with status 1
    return {true, compilation->reader.line_number, {}};
  }
  Outcome outcome{false, compilation->reader.line_number,
                  tarn::parameter_file_bytes(compilation->parameters)};
  check_parameter_file(compilation->parameters, outcome.parameter_file);
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  tarn::MemorySource whole(bytes);
  const Outcome read_whole = compile(whole);
  tarn::OneByteSource trickle(bytes);
  if (compile(trickle) != read_whole) std::abort();
  return 0;
}
