// The layers of the sources, read from their include lines: platform/ includes nothing above it,
// common/ nothing of either program, the language core no front end, the front ends (the modes)
// nothing of each other, the chart nothing of the compiler's rooms, the comparison of settings
// (settings/) nothing of the language or of any mode (the values' words lie in common/, which
// every room includes), only the programs' mains the modes, and only
// platform/ includes the operating system's own headers. And the statements set values only
// through the store that notes where each came from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// The layers of the project that each layer may include besides itself.
const std::map<std::string, std::set<std::string>> layers_below = {
    {"platform", {}},
    {"common", {"platform"}},
    {"display", {"common", "platform"}},
    {"language", {"display", "common", "platform"}},
    {"compile", {"language", "common", "platform"}},
    {"check", {"language", "common", "platform"}},
    {"decompile", {"language", "common", "platform"}},
    {"plan", {"language", "settings", "common", "platform"}},
    {"edit", {"language", "common", "platform"}},
    {"lsp", {"language", "display", "common", "platform"}},
    {"chart", {"common", "platform"}},
    {"settings", {"common", "platform"}},
    {"list", {"settings", "common", "platform"}},
    {"diff", {"settings", "common", "platform"}},
    {"screen_list", {"settings", "language", "display", "common", "platform"}},
    {"screen_show", {"settings", "language", "display", "common", "platform"}},
    {"setup", {"language", "display", "settings", "common", "platform"}},
    {"programs",
     {"compile", "check", "decompile", "plan", "edit", "lsp", "chart", "list", "diff", "settings",
      "setup", "screen_list", "screen_show", "language", "display", "common", "platform"}},
};

// Headers of POSIX and Windows, which only the host layer includes.
bool is_host_header(const std::string& name) {
  static const std::set<std::string> names = {"unistd.h",   "fcntl.h",   "dirent.h",  "pwd.h",
                                              "grp.h",      "termios.h", "poll.h",    "spawn.h",
                                              "dlfcn.h",    "glob.h",    "pthread.h", "windows.h",
                                              "winsock2.h", "io.h",      "direct.h"};
  return names.contains(name) || name.starts_with("sys/");
}

// The layer that an include names, or "" when it names none. As the compiler does, a quoted name
// is looked for beside the including file first, then from the top of the project.
std::string included_layer(const fs::path& root, const fs::path& file, const std::string& name,
                           bool quoted) {
  fs::path resolved = fs::path(name).lexically_normal();
  if (quoted) {
    const fs::path beside = (file.parent_path() / name).lexically_normal();
    if (name.starts_with(".") || name.find('/') == std::string::npos || fs::exists(root / beside)) {
      resolved = beside;
    }
  }
  const std::string top = resolved.begin()->string();
  return layers_below.contains(top) ? top : "";
}

// Every include line of the layers' sources under `root` that breaks the layering, as
// "FILE:LINE: includes NAME", FILE relative to `root`.
std::vector<std::string> layering_faults(const fs::path& root) {
  static const std::regex include_line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<std::string> faults;
  for (const auto& [layer, below] : layers_below) {
    if (!fs::is_directory(root / layer)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / layer)) {
      if (!entry.is_regular_file()) continue;
      const fs::path file = fs::relative(entry.path(), root);
      std::istringstream in(read_file(entry.path()).value_or(""));
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        std::smatch include;
        if (!std::regex_search(line, include, include_line)) continue;
        const std::string name = include[2];
        const std::string included = included_layer(root, file, name, include[1] == "\"");
        const bool allowed = included.empty() ? layer == "platform" || !is_host_header(name)
                                              : included == layer || below.contains(included);
        if (!allowed) {
          faults.push_back(file.string() + ":" + std::to_string(number) + ": includes " + name);
        }
      }
    }
  }
  return faults;
}

TEST(Layering, EveryLayerIncludesOnlyItselfAndTheLayersBelowIt) {
  EXPECT_EQ(layering_faults(TARN_SOURCE_DIR), std::vector<std::string>{});
}

// Whether a line of a statement writes a field of the record, or notes where a value came from,
// apart from the one store that does both.
bool stores_apart(const std::string& line) {
  static const std::regex apart(
      R"(\bnote_(set|value|text_set|text_value)\s*\(|record_of\([^)]*\)[^;]*[^=!<>]\|?=[^=])"
      R"(|\bentry\.\w+\s*\|?=[^=])");
  return std::regex_search(line, apart);
}

// The lines of the statements and the dispatcher that store apart, as "file:line: text".
std::vector<std::string> stores_apart_in(const fs::path& root) {
  std::vector<fs::path> files{root / "language" / "dispatcher.cc"};
  for (const auto& entry : fs::directory_iterator(root / "language" / "statements")) {
    if (entry.path().extension() == ".cc") files.push_back(entry.path());
  }
  std::vector<std::string> found;
  for (const fs::path& file : files) {
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      if (stores_apart(line))
        found.push_back(file.string() + ":" + std::to_string(number) + ": " + line);
    }
  }
  return found;
}

TEST(Layering, StatementsSetValuesOnlyThroughTheStoreThatNotesTheirOrigin) {
  EXPECT_EQ(stores_apart_in(TARN_SOURCE_DIR), std::vector<std::string>{});
}

TEST(Layering, AWriteOrANoteApartFromTheStoreIsFound) {
  EXPECT_TRUE(stores_apart("  record_of(c).max_baud = read_baud_rate(c);"));
  EXPECT_TRUE(stores_apart("  record_of(c).asked_attrs |= parse_msg_attr(c);"));
  EXPECT_TRUE(stores_apart("  note_set(c, 0x00B);"));
  EXPECT_TRUE(stores_apart("    note_value(c, offset);"));
  EXPECT_TRUE(stores_apart("  note_text_set(c, slot, text, offset, size);"));
  EXPECT_TRUE(stores_apart("  entry.call_limit = read_number(c);"));
  EXPECT_FALSE(stores_apart("  store(c, &ParameterRecord::max_baud, read_baud_rate(c));"));
  EXPECT_FALSE(
      stores_apart("  store(c, &ParameterRecord::asked_attrs, record_of(c).asked_attrs | bit);"));
  EXPECT_FALSE(stores_apart("    if (entry.level == level) return entry;"));
}

// A source file with one include line, and the name that the fault reports ("" for none).
struct IncludeCase {
  std::string file;
  std::string line;
  std::string fault;
};

TEST(Layering, AnIncludeAcrossOrUpTheLayersIsAFault) {
  const std::vector<IncludeCase> cases = {
      {"compile/driver.cc", R"(#include "chart/sections.h")", "chart/sections.h"},
      {"chart/driver.cc", R"(#include "language/reader.h")", "language/reader.h"},
      {"chart/driver.cc", R"(  #  include "../language/reader.h")", "../language/reader.h"},
      {"common/privilege.h", R"(#include "language/reader.h")", "language/reader.h"},
      {"common/privilege.cc", R"(#include <chart/sections.h>)", "chart/sections.h"},
      {"platform/posix_files.cc", R"(#include "common/privilege.h")", "common/privilege.h"},
      {"platform/posix/names.cc", R"(#include "chart/sections.h")", "chart/sections.h"},
      {"compile/driver.cc", R"(#include <unistd.h>)", "unistd.h"},
      {"chart/driver.cc", R"(#include <sys/stat.h>)", "sys/stat.h"},
      {"compile/driver.cc", R"(#include "common/privilege.h")", ""},
      {"compile/driver.cc", R"(#include "platform/platform.h")", ""},
      {"chart/driver.cc", R"(#include "sections.h")", ""},
      {"common/privilege.cc", R"(#include "platform/platform.h")", ""},
      {"platform/posix_files.cc", R"(#include <fcntl.h>)", ""},
      {"compile/driver.cc", R"(#include <cstdio>)", ""},
      {"display/sauce.cc", R"(#include "language/reader.h")", "language/reader.h"},
      {"display/sauce.cc", R"(#include "common/file_names.h")", ""},
      {"language/compilation.cc", R"(#include "display/display_file.h")", ""},
      {"compile/driver.cc", R"(#include "display/display_file.h")", "display/display_file.h"},
      {"compile/driver.cc", R"(// #include "chart/sections.h")", ""},
  };
  for (const IncludeCase& test : cases) {
    ScratchFolder root;
    root.write(test.file, "// A source file.\n" + test.line + "\n");
    std::vector<std::string> expected;
    if (!test.fault.empty()) expected.push_back(test.file + ":2: includes " + test.fault);
    EXPECT_EQ(layering_faults(root.path()), expected) << test.file << ": " << test.line;
  }
}

}  // namespace
}  // namespace tarn::test
