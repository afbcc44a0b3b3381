// The compiler's own code run in this process on every committed fuzz seed and regression: a
// control file read whole and read one byte at a time must compile to the same outcome and the
// same report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "language/compilation.h"
#include "language/dispatcher.h"
#include "language/text_reader.h"
#include "platform/platform.h"
#include "support/byte_sources.h"

namespace tarn {
namespace {

namespace fs = std::filesystem;

// What a compile found, as values: each finding's name, line, message and detail.
struct Seen {
  std::string name;
  std::int64_t line;
  std::string message;
  std::string detail;
  bool operator==(const Seen&) const = default;
};

struct Outcome {
  bool failed = false;
  std::int64_t line_number = 0;
  std::vector<std::uint8_t> parameter_file;
  std::vector<Seen> findings;  // a fault's finding names what was read
  bool operator==(const Outcome&) const = default;
};

Outcome compile(ByteSource& source) {
  const platform::RememberedFolders folders;
  const auto c = std::make_unique<Compilation>();
  start_compilation(*c);
  KeptFindings kept;
  c->sink = &kept;
  TextReader text(source);
  Outcome outcome;
  try {
    compile_lines(*c, text);
    outcome.parameter_file = parameter_file_bytes(c->parameters);
  } catch (const StatementFailed&) {
    outcome.failed = true;
  }
  for (const Finding& finding : kept.findings) {
    outcome.findings.push_back(
        {name_of(finding), finding.compile_line, finding.message, finding.detail});
  }
  outcome.line_number = c->reader.line_number;
  return outcome;
}

std::vector<fs::path> control_files() {
  std::vector<fs::path> files;
  for (const fs::path& folder : {fs::path(FUZZ_DIR) / "seeds" / "control_file",
                                 fs::path(FUZZ_DIR) / "regressions" / "control_file"}) {
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  }
  return files;
}

TEST(CompileInProcess, EverySeedCompilesTheSameWholeAndOneByteARead) {
  const std::vector<fs::path> files = control_files();
  ASSERT_GE(files.size(), 10u) << "the control-file seeds were not found under " << FUZZ_DIR;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    MemorySource whole(bytes);
    OneByteSource trickle(bytes);
    const Outcome read_whole = compile(whole);
    EXPECT_EQ(compile(trickle), read_whole) << file;
  }
}

}  // namespace
}  // namespace tarn
