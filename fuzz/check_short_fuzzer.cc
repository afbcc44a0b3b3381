// Fuzz target: the check against the compile, as the check's long target holds them, on short
// control files (fuzz.sh gives it up to 4 KiB) and fast: the display files are the example's, held
// in memory, and the folders in which the check says it looked for a missing one are read once
// for the whole run.
#include <cstddef>
#include <cstdint>
#include <span>

#include "check_property.h"
#include "example_display_files.h"
#include "platform/platform.h"

namespace {

// What the whole run uses, made once and never destroyed, so that nothing of it is gone before the
// rest when the run ends.
struct Run {
  tarn::platform::RememberedFolders remembered_folders;
  tarn::ExampleDisplayFiles display_files;
};

Run& the_run() {
  static Run* const run = new Run;
  return *run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarn::expect_check_agrees_with_compile(std::span(data, size), &the_run().display_files);
  return 0;
}
