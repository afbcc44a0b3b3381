// Fuzz target: the compiler's statement reader and dispatcher on arbitrary control-file bytes, run
// exactly as the compiler runs them, and the parameter-file bytes it would then write. Each input
// is compiled twice, read whole and read one byte at a time as a pipe may deliver it: how the
// bytes arrive must not change the outcome.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "common/parameter_record.h"
#include "compiler/dispatcher.h"
#include "compiler/driver.h"
#include "compiler/reader.h"
#include "compiler/text_reader.h"
#include "platform/platform.h"

namespace {

// A control file held in memory and handed out one byte a read.
class TrickleSource final : public tarn::ByteSource {
 public:
  explicit TrickleSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  long read(std::span<std::uint8_t> buffer, int& /*error*/) override {
    if (bytes_.empty() || buffer.empty()) return 0;
    buffer[0] = bytes_[0];
    bytes_ = bytes_.subspan(1);
    return 1;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

struct Outcome {
  bool failed = false;
  int line_number = 0;
  std::vector<std::uint8_t> parameter_file;  // when it did not fail
  bool operator==(const Outcome&) const = default;
};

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

Outcome compile(tarn::ByteSource& source) {
  const tarn::platform::RememberedFolders folders;  // as while a control file is compiled
  tarn::reset_parameters();
  tarn::reader.comment_char = 0;
  if (!tarn::allocate_line_buffers()) std::abort();
  tarn::TextReader text(source);
  try {
    tarn::compile_lines(text, "Bbs.Ctl");
  } catch (const tarn::ProgramExit& stop) {
    if (stop.status != 1) std::abort();  // every failure ends with status 1
    return {true, tarn::reader.line_number, {}};
  }
  Outcome outcome{false, tarn::reader.line_number, tarn::parameter_file_bytes()};
  check_parameter_file(outcome.parameter_file);
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  tarn::MemorySource whole(bytes);
  const Outcome read_whole = compile(whole);
  TrickleSource trickle(bytes);
  if (compile(trickle) != read_whole) std::abort();
  return 0;
}
