// Fuzz target: the compiler's statement reader and dispatcher on arbitrary control-file bytes, run
// exactly as the compiler runs them, and the parameter-file bytes it would then write. Each input
// is also read a second time in reads of uneven length, as a pipe may deliver it: how the bytes
// arrive must not change a single line that the compiler is given.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "common/parameter_record.h"
#include "language/compilation.h"
#include "language/dispatcher.h"
#include "language/text_reader.h"
#include "platform/platform.h"

namespace {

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

void compile(tarn::Compilation& compilation, tarn::ByteSource& source) {
  tarn::start_compilation(compilation);
  tarn::TextReader text(source);
  try {
    tarn::compile_lines(compilation, text);
  } catch (const tarn::StatementFailed&) {
    return;  // a fault ends the compile
  }
  check_parameter_file(compilation.parameters, tarn::parameter_file_bytes(compilation.parameters));
}

// A control file held in memory and handed out in reads of 1 to 16 bytes, as a slow pipe may
// deliver it. The lengths follow from the input's length and first bytes, so that an input that
// shows a fault shows it again; across a run, every way of splitting a stretch of bytes comes up.
// (The test suite reads every seed one byte a read.)
class UnevenSource final : public tarn::ByteSource {
 public:
  explicit UnevenSource(std::span<const std::uint8_t> bytes) : bytes_(bytes), state_(bytes.size()) {
    for (const std::uint8_t byte : bytes.first(std::min<std::size_t>(bytes.size(), 64))) {
      state_ = (state_ ^ byte) * 0x100000001B3u;
    }
  }
  long read(std::span<std::uint8_t> buffer, int& /*error*/) override {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    const std::size_t wanted = 1 + static_cast<std::size_t>(state_ >> 60);
    const std::size_t count = std::min(std::min(wanted, buffer.size()), bytes_.size());
    std::memcpy(buffer.data(), bytes_.data(), count);
    bytes_ = bytes_.subspan(count);
    return static_cast<long>(count);
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::uint64_t state_;
};

// The compiler sees a control file only through what its text reader hands out: two readers that
// hand out the same pieces, the same foreign text, the same end and the same error give the same
// outcome. So does the check, whose reader reads on past a character it cannot read.
void expect_the_same_pieces(tarn::ByteSource& one, tarn::ByteSource& other, bool read_on) {
  tarn::TextReader first(one);
  tarn::TextReader second(other);
  if (read_on) {
    first.read_on_after_foreign_lines();
    second.read_on_after_foreign_lines();
  }
  char first_piece[tarn::LINE_BUFFER_SIZE];
  char second_piece[tarn::LINE_BUFFER_SIZE];
  while (!first.at_end() || !second.at_end()) {
    const std::size_t length = first.read_piece(first_piece);
    if (second.read_piece(second_piece) != length ||
        std::memcmp(first_piece, second_piece, length) != 0 ||
        first.foreign_text() != second.foreign_text() || first.at_end() != second.at_end() ||
        first.error() != second.error()) {
      std::abort();
    }
  }
}

// What the whole run uses, made once and never destroyed, so that nothing of it is gone before the
// rest when the run ends: the folders that `uses` looks in and what stands in them, read once as
// the compiler reads them once for a compile (the fuzzer changes nothing in them), and one
// compilation, started afresh for each input.
struct Run {
  tarn::platform::RememberedFolders remembered_folders;
  tarn::Compilation compilation;
};

Run& the_run() {
  static Run* const run = new Run;
  return *run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  tarn::MemorySource whole(bytes);
  compile(the_run().compilation, whole);
  for (const bool read_on : {false, true}) {
    tarn::MemorySource again(bytes);
    UnevenSource uneven(bytes);
    expect_the_same_pieces(again, uneven, read_on);
  }
  return 0;
}
