// TarnChart --screens as a user runs it: a board with found, missing, case-matched and
// drive-mapped screens, their facts and SAUCE records (none, with width and iCE colours, a lying
// one), the statuses, and the JSON against its schema.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/compiler_runs.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"
#include "support/screen_files.h"
#include "support/settings_runs.h"

namespace tarn::test {
namespace {

using Json = nlohmann::json;

// A board whose display files are named with `file`, so that missing ones compile too.
const std::string board_control =
    "file welcome Display\\Welcome\n"
    "file bulletin Display\\Missing\n"
    "file logo D:\\ART\\LOGO\n"
    "file rookie E:\\NOWHERE\n"
    "file byebye Art\\Bye\n"
    "file password Data\\Users\n"
    "file system Data\\\n";

const std::string logo_text = "\x1B[1;31m\xC9\xCD\xBB TARN\x1B[0m\r\n\xC8\xCD\xBC\r\n";

struct Board {
  ScratchFolder folder;
  std::vector<std::pair<std::string, std::string>> env;
  Board() {
    // Found in other case, on a drive, and saved as UTF-8 by a modern editor.
    folder.write("display/welcome.bbs", "Hello\r\nWorld, and more\r\n");
    folder.write(
        "drive/ART/LOGO.BBS",
        with_sauce(logo_text,
                   {.title = "Tarn logo", .author = "Morgan", .width = 132, .flags = 0x05}));
    folder.write("Art/BYE.BBS", "Caf\xC3\xA9\r\n\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\r\n");
    const Compiled compiled = compile_in(folder, board_control);
    EXPECT_EQ(compiled.run.status, 0) << compiled.run.err;
    env = utf8_locale;
    env.emplace_back("TARN_DRIVE_D", folder / "drive");
  }
  // The host path at which the name is found: on POSIX the entries of the folders as they are
  // spelt, on Windows the name as Windows takes it, in any case, with backslashes.
  std::string found_at(const std::string& posix, const std::string& windows) const {
    return testing_windows_programs() ? windows : posix;
  }
  std::string logo_path() const {
    std::string path = folder / "drive/ART/LOGO.BBS";
    if (testing_windows_programs()) std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  }
  // Why nothing on the drive E: is found: on POSIX no folder stands for it; on Windows it is a
  // drive of the system's own, without the file.
  static std::string drive_e_reason() {
    return testing_windows_programs() ? "no ordinary file of that name is there"
                                      : "no folder stands for the drive E: (TARN_DRIVE_E is not "
                                        "set), so nothing on it is found";
  }
  RunResult screens(std::vector<std::string> options = {}) const {
    options.insert(options.begin(), "--screens");
    options.push_back("Bbs");
    return run_tarnchart({.args = options, .folder = folder.path(), .env = env});
  }
};

TEST(ScreensMode, ListsEveryDisplayFileInTheOrderOfTheTopicsWithItsFacts) {
  const Board board;
  const RunResult run = board.screens();
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(
      run.out,
      "welcome (Regular welcome file): DISPLAY\\WELCOME -> " +
          board.found_at("display/welcome.bbs", "DISPLAY\\WELCOME.BBS") +
          "\n"
          "    24 bytes, 2 lines, widest 15 columns, ANSI escapes no, looks like UTF-8 no\n"
          "bulletin (Bulletin): DISPLAY\\MISSING: not found: no ordinary file of that name is "
          "there\n"
          "rookie (Rookie welcome): E:\\NOWHERE: not found: " +
          Board::drive_e_reason() +
          "\n"
          "logo (Logo): D:\\ART\\LOGO -> " +
          board.logo_path() +
          "\n"
          "    " +
          std::to_string(logo_text.size() + 1 + 128) +
          " bytes, 2 lines, widest 8 columns, ANSI escapes yes, looks like UTF-8 no\n"
          "    SAUCE: title \"Tarn logo\", author \"Morgan\", width 132, flags 0x05 (iCE "
          "colours)\n"
          "byebye (File shown at logoff): ART\\BYE -> " +
          board.found_at("Art/BYE.BBS", "ART\\BYE.BBS") +
          "\n"
          "    18 bytes, 2 lines, widest 9 columns, ANSI escapes no, looks like UTF-8 yes\n"
          "5 display files, 2 not found\n");
}

TEST(ScreensMode, EveryFileFoundIsStatusZeroAndAnUnreadableParameterFileTwo) {
  const ScratchFolder folder;
  folder.write("LOGO.BBS", "logo\r\n");
  ASSERT_EQ(compile_in(folder, "uses logo logo\n").run.status, 0);
  const RunResult found =
      run_tarnchart({.args = {"--screens", "Bbs"}, .folder = folder.path(), .env = utf8_locale});
  EXPECT_EQ(found.status, 0) << found.err;
  EXPECT_EQ(found.out,
            "logo (Logo): LOGO -> LOGO.BBS\n"
            "    6 bytes, 1 line, widest 4 columns, ANSI escapes no, looks like UTF-8 no\n"
            "1 display file, all found\n");

  const RunResult none = run_tarnchart({.args = {"--screens", "Nothing"}, .folder = folder.path()});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("Nothing.Prm: "), std::string::npos) << none.err;

  const RunResult two =
      run_tarnchart({.args = {"--screens", "Bbs", "Bbs"}, .folder = folder.path()});
  EXPECT_EQ(two.status, 2);
  EXPECT_EQ(two.out, "");
}

TEST(ScreensMode, ABoardWithoutDisplayFilesListsNone) {
  const ScratchFolder folder;
  ASSERT_EQ(compile_in(folder, "baud 2400\n").run.status, 0);
  const RunResult run = run_tarnchart({.args = {"--screens", "Bbs"}, .folder = folder.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "0 display files, all found\n");
}

TEST(ScreensMode, ASauceRecordWhoseNumbersDoNotFitIsIgnoredWithANote) {
  const ScratchFolder folder;
  // It claims 200 comment lines that the file does not hold.
  folder.write("LOGO.BBS", "logo\r\n\x1A" + sauce_record({.title = "Liar", .comment_lines = 200}));
  ASSERT_EQ(compile_in(folder, "uses logo logo\n").run.status, 0);
  const RunResult text =
      run_tarnchart({.args = {"--screens", "Bbs"}, .folder = folder.path(), .env = utf8_locale});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out.find("Liar"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\n    SAUCE: "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("1 line, widest 4 columns"), std::string::npos) << text.out;

  const RunResult json = run_tarnchart(
      {.args = {"--screens", "--json", "Bbs"}, .folder = folder.path(), .env = utf8_locale});
  const Json document = Json::parse(json.out);
  EXPECT_TRUE(document["screens"][0]["sauce"].is_null());
  EXPECT_TRUE(document["screens"][0]["sauce_note"].is_string());
  EXPECT_EQ(schema_violations("tarn-screens", {json.out}), std::vector<std::string>{""});
}

TEST(ScreensMode, TheJsonHoldsTheSameAndFollowsItsSchema) {
  const Board board;
  const RunResult run = board.screens({"--json"});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(schema_violations("tarn-screens", {run.out}), std::vector<std::string>{""});
  const Json document = Json::parse(run.out);
  EXPECT_EQ(document["format"], "tarn-screens");
  EXPECT_EQ(document["format_version"], 1);
  EXPECT_EQ(document["file"], "Bbs.Prm");
  EXPECT_EQ(document["missing"], 2);
  const Json& screens = document["screens"];
  ASSERT_EQ(screens.size(), 5u);
  std::vector<std::string> kinds;
  for (const Json& screen : screens) kinds.push_back(screen["kind"]);
  EXPECT_EQ(kinds, (std::vector<std::string>{"welcome", "bulletin", "rookie", "logo", "byebye"}));

  const Json& welcome = screens[0];
  EXPECT_EQ(welcome["key"], "file_welcome");
  EXPECT_EQ(welcome["label"], "Regular welcome file");
  EXPECT_EQ(welcome["stored_name"], "DISPLAY\\WELCOME");
  EXPECT_EQ(welcome["dos_name"], "DISPLAY\\WELCOME.BBS");
  EXPECT_EQ(welcome["found"], true);
  EXPECT_EQ(welcome["host_file"], board.found_at("display/welcome.bbs", "DISPLAY\\WELCOME.BBS"));
  EXPECT_EQ(welcome["size"], 24);
  EXPECT_EQ(welcome["lines"], 2);
  EXPECT_EQ(welcome["widest"], 15);
  EXPECT_EQ(welcome["ansi_escapes"], false);
  EXPECT_EQ(welcome["looks_utf8"], false);
  EXPECT_TRUE(welcome["sauce"].is_null());

  EXPECT_EQ(screens[1]["found"], false);
  EXPECT_EQ(screens[1]["reason"], "no ordinary file of that name is there");
  EXPECT_EQ(screens[2]["reason"], Board::drive_e_reason());
  EXPECT_EQ(screens[2].contains("host_file"), testing_windows_programs());

  const Json& logo = screens[3];
  EXPECT_EQ(logo["host_file"], board.logo_path());
  EXPECT_EQ(logo["ansi_escapes"], true);
  EXPECT_EQ(logo["sauce"], (Json{{"title", "Tarn logo"},
                                 {"author", "Morgan"},
                                 {"width", 132},
                                 {"flags", 5},
                                 {"ice_colours", true},
                                 {"letter_spacing", 2}}));
  EXPECT_EQ(screens[4]["looks_utf8"], true);
}

TEST(ScreensMode, DosNamesAndSauceTextsAreShownInTheStreamsCharacterSet) {
  const ScratchFolder folder;
  folder.write(
      "M\xC3\x9C"
      "LL.BBS",
      with_sauce("x\r\n", {.title = "J\x81rgen"}));
  ASSERT_EQ(compile_in(folder, "file logo M\x9ALL\n").run.status, 0);
  const RunResult utf8 =
      run_tarnchart({.args = {"--screens", "Bbs"}, .folder = folder.path(), .env = utf8_locale});
  EXPECT_EQ(utf8.status, 0) << utf8.out << utf8.err;
  EXPECT_NE(utf8.out.find("logo (Logo): M\xC3\x9CLL -> M\xC3\x9CLL.BBS\n"), std::string::npos)
      << utf8.out;
  EXPECT_NE(utf8.out.find("title \"J\xC3\xBCrgen\""), std::string::npos) << utf8.out;
  if (testing_windows_programs()) GTEST_SKIP() << windows_locale_is_utf8;
  const RunResult ascii =
      run_tarnchart({.args = {"--screens", "Bbs"}, .folder = folder.path(), .env = c_locale});
  EXPECT_NE(ascii.out.find("logo (Logo): M\\x9ALL -> M\\xC3\\x9CLL.BBS\n"), std::string::npos)
      << ascii.out;
  EXPECT_NE(ascii.out.find("title \"J\\x81rgen\""), std::string::npos) << ascii.out;
}

}  // namespace
}  // namespace tarn::test
