// The round trip through the decompile mode.
#include "support/round_trip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/scratch_folder.h"

namespace tarn::test {

RunResult decompile_file(const std::string& parameter_file, const std::vector<std::string>& args,
                         const std::string& locale) {
  const ScratchFolder folder;
  folder.write("Bbs.Prm", parameter_file);
  // Wine gives every Windows program a UTF-8 locale: the DOS bytes of the C locale are asked for.
  std::vector<std::string> given = args;
  if (locale == "C" && testing_windows_programs() && !given.empty() &&
      given.front() == "--decompile") {
    given.insert(given.begin() + 1, "--cp437");
  }
  return run_tarnctl({.args = given, .folder = folder.path(), .env = {{"LC_ALL", locale}}});
}

void expect_readable_control_file(const std::string& control, const std::string& name) {
  const std::string first_words = " Decompiled from Bbs.Prm by TarnCtl ";
  const std::size_t start = control.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  EXPECT_EQ(control.substr(start + 1, first_words.size()), first_words) << name;
  std::istringstream lines(control);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_LE(line.size(), 126u) << name << ": a line that the reader would cut\n" << line;
    EXPECT_NE(line.rfind("uses", 0), 0u) << name << ": a line that needs the display file\n"
                                         << line;
  }
}

void expect_round_trip(const std::string& parameter_file, const std::string& name) {
  // In the C locale the texts keep their DOS bytes; in a UTF-8 one a file with DOS characters
  // comes in UTF-8 behind the byte-order mark. Both compile to the same bytes.
  const bool dos_characters =
      std::any_of(parameter_file.begin(), parameter_file.end(),
                  [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; });
  std::vector<std::string> locales = {"C"};
  if (dos_characters) locales.push_back("C.UTF-8");
  for (const std::string& locale : locales) {
    const RunResult decompiled = decompile_file(parameter_file, {"--decompile"}, locale);
    EXPECT_EQ(decompiled.status, 0) << name << " " << locale << "\n" << decompiled.err;
    EXPECT_EQ(decompiled.err, "") << name;
    expect_readable_control_file(decompiled.out, name);
    const ScratchFolder again;
    again.write("Bbs.Ctl", decompiled.out);
    const RunResult compiled = run_tarnctl({.folder = again.path()});
    EXPECT_EQ(compiled.status, 0) << name << "\n" << compiled.err;
    EXPECT_EQ(again.read("Bbs.Prm"), parameter_file)
        << name << " " << locale << "\nthe control file decompiled:\n"
        << decompiled.out;
  }
}

}  // namespace tarn::test
