// TarnCtl --check on the display files that uses statements find, as a sysop runs it: a screen
// saved as UTF-8, a line that wraps past column 80, an escape sequence cut off at the end, each
// beside a screen that must give nothing; the note that points into the display file, once a
// file; and a FIFO in a display file's place, which never holds the check up.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "display/display_file.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// The report of --check on the control file beside the display files, in a UTF-8 locale.
RunResult check(const std::string& control, const Files& screens,
                const std::string& locale = "C.UTF-8") {
  ScratchFolder folder;
  folder.write("Bbs.Ctl", control);
  for (const auto& [name, bytes] : screens) folder.write(name, bytes);
  return run_tarnctl({.args = {"--check"}, .folder = folder.path(), .env = {{"LC_ALL", locale}}});
}

const std::string eighty(80, '-');

// The texts of the three warnings and their notes, for the file DISPLAY\WELCOME.BBS.
std::string utf8_warning(const std::string& character, const std::string& seen) {
  return "the display file 'DISPLAY\\WELCOME.BBS' is saved as UTF-8, which the caller's terminal "
         "does not read: for '" +
         character + "' the caller sees '" + seen + "'; save it in the DOS character set";
}
std::string utf8_note(const std::string& seen) {
  return "its first character of more than one byte, which the caller sees as '" + seen + "'";
}
std::string long_line_warning(int line) {
  return "line " + std::to_string(line) +
         " of the display file 'DISPLAY\\WELCOME.BBS' reaches past column 80 with no cursor "
         "move in it: the caller's terminal wraps it onto the next line; make it at most 80 "
         "columns wide";
}
const std::string long_line_note = "column 81 of the caller's screen, where the line wraps";
const std::string cut_warning =
    "the display file 'DISPLAY\\WELCOME.BBS' ends inside an escape sequence: the caller's "
    "terminal takes what it is sent next as the rest of the sequence; end the sequence, or remove "
    "it";
const std::string cut_note = "the escape sequence that the end of the file cuts off";

std::string warning(const std::string& text) { return "Bbs.Ctl:1:14: warning: " + text + "\n"; }

// The display file as the host names it: Windows takes the name as it stands.
std::string screen_file() {
  return testing_windows_programs() ? "DISPLAY\\WELCOME.BBS" : "Display/Welcome.Bbs";
}
std::string note(const std::string& place, const std::string& text) {
  return screen_file() + ":" + place + ": note: " + text + "\n";
}

struct ScreenCase {
  const char* what;
  std::string screen;  // the bytes of Display/Welcome.Bbs
  std::string report;  // the whole of standard output
};

TEST(DisplayCheck, EachWarningAndTheScreenBesideItThatGivesNone) {
  const std::string box_437 = "\xDA\xC4\xC4\xC4\xBF\r\n\xB3 T \xB3\r\n\xC0\xC4\xC4\xC4\xD9\r\n";
  const std::string sauce = "SAUCE00" + std::string(121, '\xDB');
  const ScreenCase cases[] = {
      {"plain text", "Welcome to the board!\r\n", ""},
      {"e acute saved as UTF-8", "Welcome to the Caf\xC3\xA9!\r\n",
       warning(utf8_warning("é", "├⌐")) + note("1:19", utf8_note("├⌐"))},
      {"e acute in the DOS character set", "Welcome to the Caf\x82!\r\n", ""},
      {"box drawing in the DOS character set, which holds the valid pair C4 BF", box_437, ""},
      {"box drawing saved as UTF-8, on its second line", "Hi\r\n\xE2\x94\x8C\xE2\x94\x80\r\n",
       warning(utf8_warning("┌", "Γöî")) + note("2:1", utf8_note("Γöî"))},
      {"a line of 81 columns", "ok\r\n" + eighty + "!\r\n",
       warning(long_line_warning(2)) + note("2:81", long_line_note)},
      {"a line of 80 columns", eighty + "\r\n" + eighty, ""},
      {"80 columns and colours", "\x1B[1;33m" + eighty + "\x1B[0m\r\n", ""},
      {"81 columns and colours: the note is at the byte", "\x1B[1;33m" + eighty + "!\r\n",
       warning(long_line_warning(1)) + note("1:88", long_line_note)},
      {"81 columns with a cursor move", eighty + "\x1B[1A!\r\n", ""},
      {"a TAB stops at column 80, and a character there fits", std::string(75, ' ') + "\tx\r\n",
       ""},
      {"the character after it is past column 80", std::string(75, ' ') + "\txy\r\n",
       warning(long_line_warning(1)) + note("1:78", long_line_note)},
      {"an escape sequence cut off", "Hello\r\n\x1B[1;3",
       warning(cut_warning) + note("2:1", cut_note)},
      {"an escape sequence cut off by the Ctrl-Z", "Hello\x1B[\x1A",
       warning(cut_warning) + note("1:6", cut_note)},
      {"a whole escape sequence at the end", "Hello\r\n\x1B[0m", ""},
      {"a SAUCE record is no part of the text", "Hello\r\n\x1A" + sauce, ""},
  };
  for (const ScreenCase& c : cases) {
    const RunResult run =
        check("uses welcome Display\\Welcome\n", {{"Display/Welcome.Bbs", c.screen}});
    EXPECT_EQ(run.out, c.report) << c.what;
    EXPECT_EQ(run.err, "") << c.what;
    EXPECT_EQ(run.status, 0) << c.what;
  }
}

TEST(DisplayCheck, OneWarningOfEachKindOnceAFileAtItsFirstPlace) {
  const std::string screen =
      "Caf\xC3\xA9\r\n" + eighty + "xy\r\n" + eighty + "z\r\n" + "r\xC3\xA8gle\r\n\x1B[";
  const RunResult run = check(
      "uses welcome Display\\Welcome\nuses logo display\\welcome.txt\nuses bulletin "
      "Display\\Bull\n",
      {{"Display/Welcome.Bbs", screen}, {"Display/Bull.Bbs", "Fine.\r\n"}});
  EXPECT_EQ(run.out, warning(utf8_warning("é", "├⌐")) + note("1:4", utf8_note("├⌐")) +
                         warning(long_line_warning(2)) + note("2:81", long_line_note) +
                         warning(cut_warning) + note("5:1", cut_note));
  EXPECT_EQ(run.status, 0);
}

TEST(DisplayCheck, TheWarningStandsAtTheNameAndFileDoesNotLook) {
  // `file` stores the name without looking for the file: neither the disk nor its screen.
  const RunResult run =
      check("; the board\nfile   welcome  Display\\Welcome\nuses\tlogo Display\\Welcome ; again\n",
            {{"Display/Welcome.Bbs", "\x1B[2"}});
  EXPECT_EQ(run.out, "Bbs.Ctl:3:11: warning: " + cut_warning + "\n" + note("1:1", cut_note));
  EXPECT_EQ(run.status, 0);
}

TEST(DisplayCheck, InALocaleOfAnotherCharacterSetTheCharactersAreEscaped) {
  if (testing_windows_programs()) GTEST_SKIP() << "under Wine every program's locale is UTF-8";
  const RunResult run =
      check("uses welcome Display\\Welcome\n", {{"Display/Welcome.Bbs", "Caf\xC3\xA9\r\n"}}, "C");
  EXPECT_EQ(run.out,
            "Bbs.Ctl:1:14: warning: the display file 'DISPLAY\\WELCOME.BBS' is saved as UTF-8, "
            "which the caller's terminal does not read: for '\\xC3\\xA9' the caller sees "
            "'\\xE2\\x94\\x9C\\xE2\\x8C\\x90'; save it in the DOS character set\n"
            "Display/Welcome.Bbs:1:4: note: its first character of more than one byte, which the "
            "caller sees as '\\xE2\\x94\\x9C\\xE2\\x8C\\x90'\n");
}

TEST(DisplayCheck, AFifoInADisplayFilesPlaceNeverHoldsTheCheckUp) {
  if (testing_windows_programs()) GTEST_SKIP() << devices_are_posix_only;
  ScratchFolder folder;
  folder.write("Bbs.Ctl", "uses welcome Display\\Welcome\n");
  folder.make_folder("Display");
  ASSERT_EQ(mkfifo((folder / "Display/Welcome.Bbs").c_str(), 0600), 0);
  // Nobody writes the FIFO: a check that opened it for reading would wait for ever.
  const RunResult run =
      run_tarnctl({.args = {"--check"}, .folder = folder.path(), .env = {{"LC_ALL", "C.UTF-8"}}});
  EXPECT_EQ(run.out,
            "Bbs.Ctl:1:14: error: File not found: 'DISPLAY\\WELCOME.BBS'\n"
            "Bbs.Ctl:1:14: note: looked for the file Display/Welcome.Bbs\n");
  EXPECT_EQ(run.status, 1);
}

TEST(DisplayCheck, TheCheckFindsTheFilesThatTheDisplayLookUpFinds) {
  if (testing_windows_programs()) GTEST_SKIP() << "the look-up of this test is the POSIX side's";
  ScratchFolder folder;
  folder.write("board/Display/Welcome.bbs", "Welcome!\r\n");
  folder.write("board/Display/LOGO.BBS", "Logo\r\n");
  folder.make_folder("board/Display/Folder.bbs");
  ASSERT_EQ(setenv("TARN_DRIVE_Q", (folder / "board").c_str(), 1), 0);
  for (const char* name : {"Q:\\DISPLAY\\WELCOME", "q:\\display\\logo.txt", "Q:\\Display\\Folder",
                           "Q:\\DISPLAY\\MISSING", "Q:\\WELCOME"}) {
    folder.write("Bbs.Ctl", std::string("uses welcome ") + name + "\n");
    const RunResult run = run_tarnctl({.args = {"--check"},
                                       .folder = folder.path(),
                                       .env = {{"TARN_DRIVE_Q", folder / "board"}}});
    EXPECT_EQ(run.status == 0, display::look_up_display_file(name).found)
        << name << ": " << run.out;
  }
  unsetenv("TARN_DRIVE_Q");
}

TEST(DisplayCheck, OnlyTheFirstMebibyteOfAScreenIsRead) {
  // A long line past the first MiB is not seen; one inside it is.
  const std::string lines = std::string(1 << 20, '\n');
  const RunResult past =
      check("uses welcome Display\\Welcome\n", {{"Display/Welcome.Bbs", lines + eighty + "!\n"}});
  EXPECT_EQ(past.out, "");
  const RunResult inside =
      check("uses welcome Display\\Welcome\n", {{"Display/Welcome.Bbs", eighty + "!\n" + lines}});
  EXPECT_EQ(inside.out, warning(long_line_warning(1)) + note("1:81", long_line_note));
}

TEST(DisplayCheck, TheEndOfTheFirstMebibyteIsNotTheEndOfTheFile) {
  const std::size_t mebibyte = 1 << 20;
  // The first MiB ends inside an escape sequence that the bytes after it finish.
  const std::string start = "ok\r\n";
  const std::string escape_across =
      start + std::string(mebibyte - start.size() - 2, '\n') + "\x1B[0m\r\n";
  // The first MiB ends inside a character of a screen saved as UTF-8.
  const std::string utf8 = "Caf\xC3\xA9\r\n";
  const std::string utf8_across =
      utf8 + std::string(mebibyte - utf8.size() - 1, '\n') + "\xC3\xA9\r\n";
  // A record that fits (no comment, no size) and whose texts are the byte FF, no UTF-8.
  const std::string sauce_of_bytes_ff =
      "SAUCE00" + std::string(52, '\xFF') + "\n" + std::string(30, '\xFF') + std::string(38, '\0');
  const ScreenCase cases[] = {
      {"an escape sequence across the end of the first MiB", escape_across, ""},
      {"a UTF-8 character across the end of the first MiB", utf8_across,
       warning(utf8_warning("é", "├⌐")) + note("1:4", utf8_note("├⌐"))},
      {"the bytes at the end of the first MiB are text, not the file's SAUCE record",
       utf8 + std::string(mebibyte - utf8.size() - 128, '\n') + sauce_of_bytes_ff + "more\r\n", ""},
  };
  for (const ScreenCase& c : cases) {
    const RunResult run =
        check("uses welcome Display\\Welcome\n", {{"Display/Welcome.Bbs", c.screen}});
    EXPECT_EQ(run.out, c.report) << c.what;
    EXPECT_EQ(run.status, 0) << c.what;
  }
}

}  // namespace
}  // namespace tarn::test
