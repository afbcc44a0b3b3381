// TarnCtl --check, run as a sysop runs it: small control files and the check's whole report on
// standard output, its status, an empty error stream and no file written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

// Result of one check() call: the finished run together with a listing of the folder. The listing
// has to be taken inside check(), because the scratch folder is a local object there and is gone
// by the time expect_reports() compares anything.
struct Checked {
  RunResult run;
  std::vector<std::string> files;  // what the folder holds afterwards
};

// Checks `control` as Bbs.Ctl in a fresh folder that also holds the display file
// Display/Welcome.Bbs, in a UTF-8 locale (the locale of every Windows program under Wine).
Checked check(const std::string& control, std::vector<std::string> args = {"--check"},
              std::vector<std::pair<std::string, std::string>> env = {{"LC_ALL", "C.UTF-8"}}) {
  // A new folder for each call, so no parameter file or control file of one case can influence the
  // next one in the table.
  ScratchFolder folder;
  folder.write("Bbs.Ctl", control);
  // Cases such as `uses welcome Display\Welcome ; hi` expect no "File not found", so this file has
  // to exist before the run. Its folder is also why expect_reports() looks for "Display" in the
  // listing.
  folder.write("Display/Welcome.Bbs", "Welcome!\n");
  RunResult run = run_tarnctl({.args = args, .folder = folder.path(), .env = env});
  // The listing is made while `folder` still exists: the return value is built before the local
  // objects are destroyed.
  return {run, folder.list()};
}

// One row of a table for expect_reports(). The name serves only to tell the rows apart in a
// failure message. The report is compared as a whole, so a row with an empty report demands that
// nothing at all is said about its file, and the order of the lines counts as well.
struct Case {
  const char* name;
  std::string control;
  std::string report;  // standard output, whole
  int status;
};

// Runs the rows through check() one after another. The comparisons are EXPECT and not ASSERT, so a
// row that fails does not keep the later rows from being tried.
void expect_reports(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Checked checked = check(c.control);
    EXPECT_EQ(checked.run.out, c.report) << c.name;
    // Findings about a control file belong on standard output, so even a row full of errors must
    // leave the error stream empty.
    EXPECT_EQ(checked.run.err, "") << c.name;
    EXPECT_EQ(checked.run.status, c.status) << c.name;
    // Exactly these two names must remain. A Bbs.Prm left behind, or any temporary file at the top
    // of the folder, makes the lists differ.
    EXPECT_EQ(checked.files, (std::vector<std::string>{"Bbs.Ctl", "Display"})) << c.name;
  }
}

// One error of the second line of a file whose first line makes ";" the comment character.
Case error_case(const char* name, const std::string& line, int column, const std::string& text) {
  // The faulty line is the second one, hence the fixed "Bbs.Ctl:2:" in the report. Columns start
  // at 1 and count leading blanks, so `  verb` is at fault in column 3. The report ends after this
  // one line, so a row also fails if the check adds a warning of its own.
  return {name, "; the board\n" + line + "\n",
          "Bbs.Ctl:2:" + std::to_string(column) + ": error: " + text + "\n", 1};
}

TEST(CheckMode, EveryFaultIsTheCompilesMessageAndDetailAtTheWordAtFault) {
  const std::string long_name(65, 'n');
  expect_reports({
      error_case("unknown statement word", "bawd 19200", 1,
                 "Command expected: ' 19200' (unknown word 'bawd'; did you mean 'baud'?)"),
      error_case("a word too short for the letters that count", "  verb", 3,
                 "Command expected: '' (unknown word 'verb'; did you mean 'verbose'?)"),
      error_case("a stray character", "  @home", 3, "Not a command or a comment: '@home'"),
      error_case("a stray character right after a word", "define normal@ time 5", 14,
                 "Not a command or a comment: '@ time 5'"),
      error_case("no digit: the whole line, at its first character", "  exit now", 3,
                 "Number expected: '  exit now'"),
      error_case("baud rate too high", "baud 19201", 1, "Invalid baud rate: 'baud 19201'"),
      error_case("unknown level", "define normla time 5", 8,
                 "Unknown privilege level: 'normla' (unknown word 'normla'; did you mean "
                 "'normal'?)"),
      error_case("unknown file kind", "file welcom Display\\Welcome", 6,
                 "Unknown file type: 'welcom' (unknown word 'welcom'; did you mean 'welcome'?)"),
      error_case("a name too long", "file welcome " + long_name, 14,
                 "name too long: '" + std::string(65, 'N') + "'"),
      error_case("a folder without its backslash", "path system Data", 1,
                 "A path specifier MUST end with `\\': 'path system DATA'"),
      error_case("unknown protocol", "extern zmodm DSZ", 8,
                 "KERMIT/WXMODEM/ZMODEM expected: 'zmodm' (unknown word 'zmodm'; did you mean "
                 "'zmodem'?)"),
      error_case("a level without a class", "define hidden time 5", 8, "CLASS: 'internal failure'"),
      error_case("unknown define item", "define normal tme 45", 15,
                 "Define what?: ' 45' (unknown word 'tme'; did you mean 'time'?)"),
      error_case("neither baud nor limit", "define normal file lmit 5", 20,
                 "`BAUD' or `LIMIT' expected: '' (unknown word 'lmit'; did you mean 'limit'?)"),
      error_case("unknown logon option", "logon lvl normal", 7,
                 "EXPECTED: `Level', `Pre-register', or `Questionaire': ' normal' (unknown word "
                 "'lvl'; did you mean 'level'?)"),
      error_case("new callers too high", "logon level sysop", 13,
                 "Illegal new user class: 'Sysop'"),
      error_case("refuse what", "matrix refuse mail", 15, "The word `CRASH' expected here: 'mail'"),
      error_case("after what", "matrix after crsh exit 50", 14,
                 "CRASHMAIL expected: 'crsh' (unknown word 'crsh'; did you mean 'crash'?)"),
      error_case("exit misspelt", "matrix after crash exti 50", 20,
                 "EXIT expected: 'exti' (unknown word 'exti'; did you mean 'exit'?)"),
      error_case("exit value out of range", "matrix after crash exit 300", 25,
                 "Exit value must be 5-255: '300'"),
      error_case("unknown matrix option", "matrix tos", 8,
                 "matrix what?: 'tos' (unknown word 'tos'; did you mean 'toss'?)"),
      error_case("unknown attribute: every attribute word counts", "matrix ask prvi", 12,
                 "Msg attr expected: 'prvi' (unknown word 'prvi'; did you mean 'priv'?)"),
      error_case("unknown file attribute", "matrix assume file atach", 20,
                 "Msg attr expected: 'atach' (unknown word 'atach'; did you mean 'attach'?)"),
      error_case("echo what", "echo seenb sysop", 6,
                 "echo what?: 'seenb' (unknown word 'seenb'; did you mean 'seenby'?)"),
      error_case("kill what: the message's line end is not printed", "kill sometimes", 6,
                 "Kill `ALWAYS' or `ASK' or `NEVER' expected: ''"),
      error_case("a tie goes to the earlier row", "modem com3", 7,
                 "Modem???: '' (unknown word 'com3'; did you mean 'com1'?)"),
      error_case("no method", "outside jump C:\\X", 1,
                 "EXIT/CHAIN/DOS/RUN expected: 'outside jump C:\\X'"),
      // The chart shows `chain' as Exec and `run' as Chain: a word of the chart's is noted.
      error_case("the chart's word for another method", "outside Exec C:\\X", 1,
                 "EXIT/CHAIN/DOS/RUN expected: 'outside Exec C:\\X' (unknown word 'exec'; did "
                 "you mean 'exit'? (the chart calls `chain' Exec))"),
      error_case("a misspelt method that is no word of the chart", "zero exut C:\\X", 1,
                 "EXIT/CHAIN/DOS/RUN expected: 'zero exut C:\\X' (unknown word 'exut'; did you "
                 "mean 'exit'?)"),
      error_case("a date style in capitals", "date DD MMM YY", 6,
                 "Date format expected: 'DD MMM YY' (unknown word 'DD MMM YY'; did you mean 'dd "
                 "mmm yy'?)"),
      error_case("no date style", "date", 5, "Date format expected: ''"),
      // The note names the file as the host does: Windows takes the name as it stands, and its
      // drives are its own.
      error_case("a display file that is not there", "uses welcome Display\\Bulletin", 14,
                 "File not found: 'DISPLAY\\BULLETIN.BBS'\nBbs.Ctl:2:14: note: looked for the "
                 "file " +
                     std::string(testing_windows_programs() ? "DISPLAY\\BULLETIN.BBS"
                                                            : "Display/BULLETIN.BBS")),
      error_case("a drive without its folder", "uses logo D:\\BOARD\\LOGO", 11,
                 "File not found: 'D:\\BOARD\\LOGO.BBS'\nBbs.Ctl:2:11: note: " +
                     std::string(testing_windows_programs()
                                     ? "looked for the file D:\\BOARD\\LOGO.BBS"
                                     : "no folder stands for the drive D: (TARN_DRIVE_D is not "
                                       "set), so nothing on it is found")),
  });
}

// Room is used up by repeated texts as well: if equal texts were stored once, this file would fit
// and the check would report nothing.
TEST(CheckMode, ThePoolRunsOutOfRoom) {
  // 270 equal names of 120 characters take 32,670 bytes of the pool's 32,767 (given again with
  // the same value, which is no trap); the next text does not fit.
  std::string control = "; the board\n";
  for (int i = 0; i < 270; ++i) control += "sysop " + std::string(120, 'a') + "\n";
  control += "sysop " + std::string(100, 'b') + "\n";
  expect_reports(
      {{"out of room", control,
        "Bbs.Ctl:272:7: error: Out of room for texts: '" + std::string(100, 'b') + "'\n", 1}});
}

TEST(CheckMode, AfterAnErrorTheCheckGoesOnWithTheNextPhysicalLine) {
  const std::string long_line = "bogus" + std::string(130, 'x') + " verbose\n";
  expect_reports({
      {"several errors, each on its line", "; board\nbaud 99999\nverbose\nexit\n\nfrobnicate\n",
       "Bbs.Ctl:2:1: error: Invalid baud rate: 'baud 99999'\n"
       "Bbs.Ctl:4:1: error: Number expected: 'exit'\n"
       "Bbs.Ctl:6:1: error: Command expected: ''\n",
       1},
      // The rest of the faulty line, read as further pieces by a compile, is passed over.
      {"the pieces of a faulty long line are passed over", "; board\n" + long_line + "baud x\n",
       "Bbs.Ctl:2:1: error: Command expected: ''\n"
       "Bbs.Ctl:3:1: error: Number expected: 'baud x'\n",
       1},
      // The reader passes over the rest of that line itself: the next line is read all the same.
      {"a character outside the DOS set in the pieces passed over",
       "\xEF\xBB\xBF; board\nbawd " + std::string(130, 'x') + "\xE2\x82\xAC 5\nbaud x\n",
       "Bbs.Ctl:2:1: error: Command expected: ' " + std::string(121, 'x') +
           "' (unknown word 'bawd'; did you mean 'baud'?)\n"
           "Bbs.Ctl:3:1: error: Number expected: 'baud x'\n",
       1},
      // What the end of the file tells is told after such a line too.
      {"the rates against the baud rate after a character outside the DOS set",
       "\xEF\xBB\xBF; board\nbaud 2400\n; \xE2\x82\xAC\nminimum 9600\n",
       "Bbs.Ctl:3:3: error: Character not in the DOS character set: '\xE2\x82\xAC'\n"
       "Bbs.Ctl:3:1: note: this line is a comment; the compile fails on its character all the "
       "same\n"
       "Bbs.Ctl:4:9: warning: `minimum' is 9600, above the 2400 of `baud', the fastest the modem "
       "runs: no caller ever reaches it\n",
       1},
      {"each error's column is its own", "; board\ndate XX\n  exit\n",
       "Bbs.Ctl:2:6: error: Date format expected: 'XX'\n"
       "Bbs.Ctl:3:3: error: Number expected: '  exit'\n",
       1},
      {"a faulty first line leaves the comment character to come", "exit\n% note\n% %\n",
       "Bbs.Ctl:1:1: error: Number expected: 'exit'\n", 1},
      {"a clean file", "; board\nverbose\nbaud 2400\n", "", 0},
      {"an empty file", "", "", 0},
  });
}

// Warnings leave the status at 0, so the rows here expect 0 apart from the one whose name lacks
// its backslash, which is a real error. Rows with an empty report are the counterparts of the
// trapped ones: similar lines that must stay silent. When a warning is widened, those are the rows
// that show whether it now fires too often.
TEST(CheckMode, TheTrapsAreWarnedAbout) {
  // The semicolon, the blank and 124 dashes are exactly 126 characters, so the comment ends with
  // the first piece. The text after it starts in column 127 with a blank and is read as a
  // statement: `terse` takes columns 128 to 132 and `log` starts in column 134, which are the
  // numbers in the two warnings.
  const std::string tail_of_comment = "; " + std::string(124, '-') + " terse log\n";
  expect_reports({
      {"a line longer than 126 characters", tail_of_comment,
       "Bbs.Ctl:1:127: warning: this line is longer than 126 characters: from here on the "
       "compiler reads it as a line of its own, 'terse log'; break the line in two before this "
       "column\n"
       "Bbs.Ctl:1:134: warning: `terse' reads no word after it: 'log' is not read, and the "
       "statement switches the terse log on all the same; to leave it off, remove the line\n",
       0},
      {"a long line whose rest is blank", "; x\nverbose" + std::string(130, ' ') + "\n", "", 0},
      {"a flag with a word after it", "; x\nSnoop off\n",
       "Bbs.Ctl:2:7: warning: `snoop' reads no word after it: 'off' is not read, and the "
       "statement switches snoop mode on all the same; to leave it off, remove the line\n",
       0},
      {"a word after the last one read", "; x\nKill ask please\n",
       "Bbs.Ctl:2:10: warning: 'please' is not read: the statement ends before it; remove it, or "
       "put the comment character `;' before it to make it a comment\n",
       0},
      {"another character is no comment", "; x\nKill always # x\n",
       "Bbs.Ctl:2:13: warning: '# x' is not read: the statement ends before it; remove it, or "
       "put the comment character `;' before it to make it a comment\n",
       0},
      {"words after a number", "; x\nbaud 2400 bps\n",
       "Bbs.Ctl:2:11: warning: 'bps' is not read: the statement ends before it; remove it, or "
       "put the comment character `;' before it to make it a comment\n",
       0},
      {"words after a name and after a date style",
       "; x\nfile welcome A extra words\ndate none please\n",
       "Bbs.Ctl:2:16: warning: 'extra words' is not read: the statement ends before it; remove "
       "it, or put the comment character `;' before it to make it a comment\n"
       "Bbs.Ctl:3:11: warning: 'please' is not read: the statement ends before it; remove it, or "
       "put the comment character `;' before it to make it a comment\n",
       0},
      {"a keyword that goes on after the letters that end a word", "; x\nlogon pre-register\n", "",
       0},
      {"a comment after the words is the way to write one",
       "; x\nKill ask ; asks\nbaud 2400 ; the modem\nuses welcome Display\\Welcome ; hi\ndate "
       "none ; plain\nsnoop;on\n",
       "", 0},
      {"digits interrupted by a letter", "; x\nBaud 19k2\n",
       "Bbs.Ctl:2:8: warning: the number ends at 'k': 19 is read, and 'k2' is not; write the "
       "number in the digits 0 to 9 alone\n",
       0},
      {"the letter O for a zero", "; x\nDefine Normal File Limit 2OO\n",
       "Bbs.Ctl:2:27: warning: the number ends at 'O': 2 is read, and 'OO' is not; write the "
       "number in the digits 0 to 9 alone\n",
       0},
      {"digits from a comment", "; x\nMinimum ; was 2400\n",
       "Bbs.Ctl:2:15: warning: the number 2400 is taken from the comment: the compiler passes "
       "over everything before the first digit, the comment character `;' too; write the "
       "number before the comment\n",
       0},
      {"a number past 16 bits", "; x\nDefine Normal Time 45000\nbaud 65636\n",
       "Bbs.Ctl:2:20: warning: 45000 is past the 16-bit numbers of `define Normal time': the "
       "host gets -20536; write a number from 0 to 32767\n"
       "Bbs.Ctl:3:6: warning: 65636 is past the 16-bit numbers of `baud': the host gets 100; "
       "write a number from 0 to 32767\n",
       0},
      {"a number cut to 8 bits", "; x\nexit 300\nmatrix after arcmail exit 65541\n",
       "Bbs.Ctl:2:6: warning: 300 does not fit in the 8 bits of `exit': the host gets 44 (what "
       "is left over after multiples of 256); write a number from 0 to 255\n"
       "Bbs.Ctl:3:27: warning: 65541 does not fit in the 8 bits of `matrix after arcmail "
       "exit': the host gets 5 (what is left over after multiples of 256); write a number from "
       "0 to 255\n",
       0},
      {"the compile's own warning about a time limit", "; x\nDefine Sysop Cume 240\n",
       "Bbs.Ctl:2:19: warning: Time limit for Sysop is 240. A limit of more than 100 minutes is "
       "kept, but is often a slip; write the minutes that the host is to give\n",
       0},
      {"a comment character inside a name", "; x\nfile welcome Display\\Welcome;old\n",
       "Bbs.Ctl:2:29: warning: the comment character `;' becomes part of the name, which is "
       "stored as 'DISPLAY\\WELCOME;OLD': a name ends only at a blank; put a blank before the "
       "comment\n",
       0},
      {"a comment character where the name should be", "; x\npath system ; the data\n",
       "Bbs.Ctl:2:1: error: A path specifier MUST end with `\\': 'path system ;'\n", 1},
      {"a comment where a name should be", "; x\nfile schedule ;later\n",
       "Bbs.Ctl:2:15: warning: the comment character `;' stands where the name should be, and "
       "the name stored is ';LATER'; write the name first\n",
       0},
      {"a comment in a text", "; x\nLog Data\\Tarn.Log ; the log\nsysop Morgan ;-)\n",
       "Bbs.Ctl:2:19: warning: the comment character `;' becomes part of the text, which is "
       "stored as 'DATA\\TARN.LOG ; THE LOG': the statement keeps the whole rest of its line; "
       "keep comments off this line\n"
       "Bbs.Ctl:3:14: warning: the comment character `;' becomes part of the text, which is "
       "stored as 'Morgan ;-)': the statement keeps the whole rest of its line; keep comments "
       "off this line\n",
       0},
      {"a setting given again",
       "; x\nbaud 2400\nkill never\nsysop Morgan\n\nbaud 9600\nkill ask\nsysop Morgan\nsysop "
       "Tarnwell\n",
       "Bbs.Ctl:6:1: warning: the setting `baud' is given again, with another value: this line "
       "wins over line 2; keep one of the two\n"
       "Bbs.Ctl:2:1: note: the earlier `baud', which line 6 overrides\n"
       "Bbs.Ctl:7:1: warning: the setting `kill' is given again, with another value: this line "
       "wins over line 3; keep one of the two\n"
       "Bbs.Ctl:3:1: note: the earlier `kill', which line 7 overrides\n"
       "Bbs.Ctl:9:1: warning: the setting `sysop' is given again, with another value: this line "
       "wins over line 8; keep one of the two (the earlier text stays in the parameter file as "
       "7 unused bytes)\n"
       "Bbs.Ctl:8:1: note: the earlier `sysop', which line 9 overrides\n",
       0},
      {"not given again: implied flags, attributes that add up, other classes",
       "; x\nverbose\ntrace\nmatrix ask priv\nmatrix ask crash\ndefine normal time 50\n  define "
       "twit time 5\nfile editorial A\npath edtorial A\n",
       "", 0},
      {"the same setting through another word",
       "; x\nmodem com1\nlogon pre-register\nfile editorial A\nmodem com2\n logon level "
       "normal\nfile edtorial B\n",
       "Bbs.Ctl:5:1: warning: the setting `modem com1/com2' is given again, with another value: "
       "this line wins over line 2; keep one of the two\n"
       "Bbs.Ctl:2:1: note: the earlier `modem com1/com2', which line 5 overrides\n"
       "Bbs.Ctl:6:2: warning: the setting `logon level/pre-register' is given again, with "
       "another value: this line wins over line 3; keep one of the two\n"
       "Bbs.Ctl:3:1: note: the earlier `logon level/pre-register', which line 6 overrides\n"
       "Bbs.Ctl:7:1: warning: the setting `editorial' is given again, with another value: this "
       "line wins over line 4; keep one of the two (the earlier text stays in the parameter "
       "file as 2 unused bytes)\n"
       "Bbs.Ctl:4:1: note: the earlier `editorial', which line 7 overrides\n",
       0},
      {"UTF-8 in a file without the byte-order mark", "; x\nsysop Caf\xC3\xA9 Owner\n",
       "Bbs.Ctl:2:10: warning: '\xC3\xA9' is UTF-8, but the file does not begin with the UTF-8 "
       "byte-order mark: its bytes are stored as they are, and the DOS host shows them as "
       "'\xE2\x94\x9C\xE2\x8C\x90'; save the file as UTF-8 with the byte-order mark, or write "
       "the character in the DOS character set\n",
       0},
      {"DOS characters are no UTF-8", "; x\nsysop Caf\x82 Owner\n", "", 0},
  });
}

TEST(CheckMode, ColumnsCountTheFilesOwnBytes) {
  // A carriage return counts; the byte-order mark does not; a TAB is one byte.
  expect_reports({
      {"CR LF line ends", "; x\r\nverbose\r\n\tbawd 1\r\n",
       "Bbs.Ctl:3:2: error: Command expected: ' 1' (unknown word 'bawd'; did you mean "
       "'baud'?)\n",
       1},
      {"a carriage return inside a line", "exit\r 5x\n",
       "Bbs.Ctl:1:8: warning: the number ends at 'x': 5 is read, and 'x' is not; write the "
       "number in the digits 0 to 9 alone\n",
       0},
      {"the byte-order mark", "\xEF\xBB\xBF  bawd 1\n",
       "Bbs.Ctl:1:3: error: Command expected: ' 1' (unknown word 'bawd'; did you mean "
       "'baud'?)\n",
       1},
      {"a UTF-8 file: a character is the bytes of its sequence",
       "\xEF\xBB\xBF; x\nfile welcome \xC3\xA9t\xC3\xA9;x\n",
       "Bbs.Ctl:2:19: warning: the comment character `;' becomes part of the name, which is "
       "stored as '\xC3\xA9T\xC3\xA9;X': a name ends only at a blank; put a blank before the "
       "comment\n",
       0},
      {"a character that the DOS character set lacks: the check reads on with the next line",
       "\xEF\xBB\xBF; x\nsysop \xC3\xA9 \xE2\x82\xAC 5\nbogus\n",
       "Bbs.Ctl:2:10: error: Character not in the DOS character set: '\xE2\x82\xAC 5'\n"
       "Bbs.Ctl:3:1: error: Command expected: ''\n",
       1},
      {"the second piece of a long line", "; x\n" + std::string(126, ' ') + "exit now\n",
       "Bbs.Ctl:2:127: warning: this line is longer than 126 characters: from here on the "
       "compiler reads it as a line of its own, 'exit now'; break the line in two before this "
       "column\n"
       "Bbs.Ctl:2:127: error: Number expected: 'exit now'\n",
       1},
  });
}

// Uses its own folder instead of check(), because a parameter file has to be there before the run
// and its contents have to be read afterwards.
TEST(CheckMode, TheCheckWritesNothingAndLeavesTheParameterFile) {
  ScratchFolder folder;
  folder.write("Bbs.Ctl", "; x\nverbose\n");
  // Text that no compile would produce, so a rewritten file cannot be mistaken for this one. A
  // listing alone would not notice a rewrite, as the name stays the same.
  folder.write("Bbs.Prm", "an earlier parameter file");
  const RunResult run = run_tarnctl({.args = {"--check"}, .folder = folder.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(folder.read("Bbs.Prm"), "an earlier parameter file");
  EXPECT_EQ(folder.list(), (std::vector<std::string>{"Bbs.Ctl", "Bbs.Prm"}));
}

// The argument after `--check` selects the control file by its base name: the extension `.Txt` is
// replaced by `.Ctl`, and the report uses the resulting name.
TEST(CheckMode, TheBaseNameFollowsTheOption) {
  ScratchFolder folder;
  folder.write("Main.Ctl", "; x\nbogus\n");
  // A clean decoy under the default name. If the argument were ignored, the check would read this
  // file, print nothing and return 0, and both expectations below would fail.
  folder.write("Bbs.Ctl", "; x\nverbose\n");
  const RunResult named = run_tarnctl({.args = {"--check", "Main.Txt"}, .folder = folder.path()});
  EXPECT_EQ(named.out, "Main.Ctl:2:1: error: Command expected: ''\n");
  EXPECT_EQ(named.status, 1);
}

// Covers the places a control file is looked for, and the failures to open one. A file that was
// read gets a line and a column in its report; one that could not be opened gets its name alone,
// since there is no position to give.
TEST(CheckMode, TheControlFileIsFoundAsACompileFindsIt) {
  ScratchFolder folder;
  // The current folder of every run here. It stays empty, so a control file can be found only
  // through CTL, through the drive's folder or through a relative path that leaves it.
  const std::string work = folder.make_folder("work");
  folder.write("boards/Bbs.Ctl", "; x\nexit\n");
  // The folder and file names differ in case from the `D:\conf\main` that asks for them, so this
  // row passes only if the lookup ignores case as DOS does.
  folder.write("drive/CONF/Main.Ctl", "; x\nexit\n");
  // A folder with the name of a control file, next to `work`, which is why the row below asks for
  // `../Folder`. It must be reported as a folder and not as a missing file.
  folder.make_folder("Folder.Ctl");
  struct Run {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
    std::string out;
  };
  // The file is named as the host names it: on Windows with its separators, in the case given.
  const bool windows = testing_windows_programs();
  // Takes its argument by value so that the separators can be replaced in the copy. Elsewhere than
  // on Windows the name comes back unchanged.
  const auto host = [windows](std::string name) {
    if (windows) std::replace(name.begin(), name.end(), '/', '\\');
    return name;
  };
  // In `folder / "boards" + "/Bbs.Ctl"` the slash operator binds before the plus, so the full path
  // is built first and the file name appended to it. For the drive row the expected spelling
  // depends on the host: the name as it is on disk, CONF/Main.Ctl, or on Windows the name as it
  // was asked for, with the extension added.
  const Run runs[] = {
      {{"--check"},
       {{"CTL", folder / "boards"}},
       host(folder / "boards" + "/Bbs.Ctl") + ":2:1: error: Number expected: 'exit'\n"},
      {{"--check", "D:\\conf\\main"},
       {{"TARN_DRIVE_D", folder / "drive"}},
       host(folder / "drive" + (windows ? "/conf/main.Ctl" : "/CONF/Main.Ctl")) +
           ":2:1: error: Number expected: 'exit'\n"},
      {{"--check", "Missing"}, {}, "Missing.Ctl: error: No such file or directory\n"},
      {{"--check", "../Folder"}, {}, host("../Folder.Ctl") + ": error: Is a directory\n"},
  };
  // Not done through expect_reports(), which always runs in the scratch folder itself with a
  // single Bbs.Ctl and has no way to set variables for a row.
  for (const Run& r : runs) {
    const RunResult run = run_tarnctl({.args = r.args, .folder = work, .env = r.env});
    EXPECT_EQ(run.out, r.out);
    EXPECT_EQ(run.err, "");
    // All four rows are failures: two control files with an error in them and two that cannot be
    // opened.
    EXPECT_EQ(run.status, 1);
  }
}

// Opening succeeds here and the failure comes with the first read, so this goes down another path
// than the missing file and the folder above. The report must carry the system's reason and must
// not pass the file off as an empty one, which would be clean.
TEST(CheckMode, AFailedReadIsReportedForTheFile) {
  // Reading a process's own memory from offset 0 fails with EIO: a read error for real.
  ScratchFolder folder;
  // `self` is resolved when the link is opened, so the program under test reads its own memory and
  // not that of the test. ASSERT, because without the link the run would report a missing file and
  // the expectations would mislead.
  ASSERT_EQ(symlink("/proc/self/mem", (folder / "Bbs.Ctl").c_str()), 0);
  const RunResult run = run_tarnctl({.args = {"--check"}, .folder = folder.path()});
  EXPECT_EQ(run.out, "Bbs.Ctl: error: Input/output error\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 1);
}

// A report that cannot be written says so, as every other mode does, whether the file is clean,
// has warnings or errors, or is not found.
TEST(CheckMode, AReportThatCannotBeWrittenSaysSo) {
  // `exit 40` followed by `exit 50` is the setting given again with another value, which yields a
  // warning and would end with status 0 if it could be written.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"clean", "baud 2400\n"}, {"a warning", "exit 40\nexit 50\n"}, {"an error", "bawd 2400\n"}};
  for (const auto& [name, control] : cases) {
    ScratchFolder folder;
    folder.write("Bbs.Ctl", control);
    // Opening /dev/full works, but writing to it fails with "No space left on device", so a run
    // notices the failure only if it has something to write and looks at the result.
    const RunResult run =
        run_tarnctl({.args = {"--check"}, .folder = folder.path(), .stdout_file = "/dev/full"});
    // The name is a plain character pointer; making a string of it compares the letters instead of
    // the addresses.
    if (std::string(name) == "clean") {
      EXPECT_EQ(run.err, "") << name;  // nothing to write, nothing that fails
      EXPECT_EQ(run.status, 0) << name;
      continue;
    }
    EXPECT_EQ(run.err, "standard output: No space left on device\n") << name;
    // Status 1 holds for the warning too: a report that got lost counts as a failure even where
    // the findings themselves would not.
    EXPECT_EQ(run.status, 1) << name;
  }
  // No control file at all. The message about that goes to standard output like any other finding,
  // so it is lost in the same way and the write failure is reported in its place.
  ScratchFolder empty;
  const RunResult missing =
      run_tarnctl({.args = {"--check"}, .folder = empty.path(), .stdout_file = "/dev/full"});
  EXPECT_EQ(missing.err, "standard output: No space left on device\n");
  EXPECT_EQ(missing.status, 1);
}

// A control character ends what the reader reads of a line, and a Ctrl-Z the file: the check says
// so where it hides a statement, counts NUL bytes, and says nothing of what hides nothing.
TEST(CheckMode, TextHiddenByAControlCharacterIsWarnedAbout) {
  // The `%s` is filled in by hides() with a string replacement, not by a printf function, so a
  // percent sign in the text would do no harm.
  const std::string hidden =
      "ends what the compiler reads of this line: '%s' is not read; remove the character, or put "
      "the text on a line of its own";
  // Builds the expected warning for one hidden text. `place` is line and column together, such as
  // "3:1", and `control` is the character in caret notation, such as ^L for a form feed. The
  // template is copied first because each call replaces the placeholder in it.
  const auto hides = [&](const std::string& place, const std::string& control,
                         const std::string& text) {
    std::string message = hidden;
    message.replace(message.find("%s"), 2, text);
    return "Bbs.Ctl:" + place + ": warning: the control character " + control + " " + message +
           "\n";
  };
  // The rows put the number of NUL bytes between these two halves, so a file gets one warning with
  // a total instead of one for each byte: 5000 NULs still make a single line.
  const std::string nuls = "warning: the file holds NUL bytes (^@), ";
  const std::string damaged =
      " of them, the first here: the file may be damaged; each one ends what the compiler reads "
      "of its line\n";
  // Concerns the whole file, hence no line or column, and comes after the warnings that have a
  // place. The rows expect it where control characters left no statement to read; a file of blank
  // lines must not get it.
  const std::string nothing =
      "Bbs.Ctl: warning: no statement is read from this file: the compile gives every setting its "
      "default\n";
  // Strings with NUL bytes are given a length, because without one the string would end at its
  // first NUL. In the row with `exit 40`, 4 + 6 + 1 + 8 characters make the 19. That row expects
  // two warnings for the same spot, one for the statement that is hidden and one for the NUL
  // itself, in this order.
  expect_reports({
      {"a form feed alone on its line", "; b\n\f\nbaud 300\n", "", 0},
      {"a form feed before a comment", "; b\n\f; page two\nbaud 300\n", "", 0},
      {"a form feed before a statement", "; b\nterse\n\fbaud 300\n", hides("3:1", "^L", "baud 300"),
       0},
      {"a form feed before the only statement", "; b\n\fbaud 300\n",
       hides("2:1", "^L", "baud 300") + nothing, 0},
      {"an escape inside a name", "; b\nsysop Morgan\x1b Tarnwell\n",
       hides("2:13", "^[", "Tarnwell"), 0},
      {"a NUL before a statement", std::string("; b\nterse\n\0exit 40\n", 19),
       hides("3:1", "^@", "exit 40") + "Bbs.Ctl:3:1: " + nuls + "1" + damaged, 0},
      {"a Ctrl-Z before text", "; b\nbaud 300\n\x1a\nexit 40\n",
       "Bbs.Ctl:3:1: warning: a Ctrl-Z (^Z) ends the file here: the compiler reads nothing after "
       "it, not even 'exit 40'; remove the Ctrl-Z\n",
       0},
      {"Ctrl-Z padding", std::string("; b\nbaud 300\n\x1a\x1a\0\0\r\n  \n", 20), "", 0},
      {"a comment after the Ctrl-Z", "; b\nbaud 300\n\x1a; the end\n", "", 0},
      {"a file of NULs", std::string(5000, '\0'),
       "Bbs.Ctl:1:1: " + nuls + "5000" + damaged + nothing, 0},
      {"a file of blank lines", "\n\n   \n\t\n", "", 0},
  });
}

// The common slips, each named with what the host gets, beside a line of the same kind that must
// not warn; and the warnings that misled, mended.
TEST(CheckMode, TheCommonSlipsAreWarnedAboutAndTheirNeighboursAreNot) {
  // The tail shared by the warnings about odd rates. It lists every accepted value, so a change to
  // the table of rates has to be repeated here.
  const std::string rates =
      " all the same; the rates are 110, 150, 300, 600, 1200, 2400, 4800, 7200, 9600, 12000, "
      "14400, 16800 and 19200, and 0 for none";
  // Builds the expected warning for a value that is no modem rate. `meant` is the rate that added
  // zeros would give, 9600 for both 96 and 960; when it is empty, as for 301, the question about a
  // dropped zero is left out.
  const auto not_a_rate = [&](const std::string& place, const std::string& value,
                              const std::string& name, const std::string& meant) {
    return "Bbs.Ctl:" + place + ": warning: " + value + " is no rate that modems run at, and `" +
           name + "' stores " + value + rates +
           (meant.empty() ? "" : "; a zero dropped? " + meant + " is one") + "\n";
  };
  expect_reports({
      {"a dropped zero", "; b\nbaud 96\nminimum 0\n", not_a_rate("2:6", "96", "baud", "9600"), 0},
      {"two dropped zeros", "; b\ngraphics 24\nbaud 19200\n",
       not_a_rate("2:10", "24", "graphics", "2400"), 0},
      {"one zero of two", "; b\nbaud 960\n", not_a_rate("2:6", "960", "baud", "9600"), 0},
      {"no modem rate near", "; b\ndefine normal file baud 301\ndefine twit file baud 0\n",
       not_a_rate("2:25", "301", "define Normal file baud", ""), 0},
      {"a minus sign", "; b\nexit -5\nexit 5\n",
       "Bbs.Ctl:2:6: warning: the minus sign is not read: the host gets 5, not -5; a setting here "
       "takes no negative number, so write it without the sign\n",
       0},
      {"minimum above baud", "; b\nbaud 2400\nminimum 9600\ngraphics 1200\n",
       "Bbs.Ctl:3:9: warning: `minimum' is 9600, above the 2400 of `baud', the fastest the modem "
       "runs: no caller ever reaches it\n",
       0},
      {"a class's logon rate above baud",
       "; b\ndefine normal logon baud 9600\nbaud 2400\ndefine twit logon baud 300\n",
       "Bbs.Ctl:2:26: warning: `define Normal logon baud' is 9600, above the 2400 of `baud', the "
       "fastest the modem runs: nobody of that class can log on\n",
       0},
      {"no baud, nothing to be above", "; b\nminimum 9600\n", "", 0},
      {"show areas after show", "; b\nshow\nshow areas\n",
       "Bbs.Ctl:3:1: warning: `show areas' does not switch the naming of file areas after their "
       "sub-directories back off: the show statement of line 2 switched it on, and only removing "
       "that line leaves it off\n",
       0},
      {"show areas alone", "; b\nshow areas\n", "", 0},
      {"the sysop's time limit as it starts", "; b\ndefine sysop time 180\n", "", 0},
      {"a drive's colon", ": b\nfile system C:\\BOARD\\\nlog C:\\TARN.LOG\n", "", 0},
      {"switches of a command", "/ b\noutside dos C:\\DOOR.EXE /B2 /MONO\n", "", 0},
      {"a comment character inside a log name", "; b\nlog TARN;1.LOG\n", "", 0},
      {"words before a comment: the advice is for them alone", "; b\nbaud 2400 bps ; the modem\n",
       "Bbs.Ctl:2:11: warning: 'bps' is not read: the statement ends before it; remove it, or put "
       "the comment character `;' before it to make it a comment\n",
       0},
      {"a number from a comment, one warning", "; b\nexit ;(50)\n",
       "Bbs.Ctl:2:8: warning: the number 50 is taken from the comment: the compiler passes over "
       "everything before the first digit, the comment character `;' too; write the number before "
       "the comment\n",
       0},
  });
}

// A parameter file that the compile could not write fails the check as it would fail the
// compile, with the system's reason, found without writing anything.
TEST(CheckMode, AParameterFileTheCompileCouldNotWriteIsAnError) {
  {
    ScratchFolder folder;
    folder.write("Bbs.Ctl", "baud 300\n");
    // A folder in the place of the parameter file. It must be created before the run, and if that
    // fails the rest of the test has no meaning, hence ASSERT.
    ASSERT_EQ(mkdir((folder / "Bbs.Prm").c_str(), 0755), 0);
    const RunResult run = run_tarnctl({.args = {"--check"}, .folder = folder.path()});
    EXPECT_EQ(run.out, "Bbs.Prm: error: Is a directory\n");
    EXPECT_EQ(run.status, 1);
  }
  {
    // Found through CTL, the control file is compiled into the current folder's Sub/Bbs.Prm.
    ScratchFolder folder;
    // `Sub` exists under `ctl` but not in the folder of the run. The control file is therefore
    // found, while its parameter file would go into a folder that is not there.
    folder.write("ctl/Sub/Bbs.Ctl", "baud 300\n");
    const RunResult run = run_tarnctl({.args = {"--check", "Sub/Bbs"},
                                       .folder = folder.path(),
                                       .env = {{"CTL", folder / "ctl"}}});
    // The file is named as the host takes the name: with a backslash on Windows.
    const std::string name = testing_windows_programs() ? "Sub\\Bbs.Prm" : "Sub/Bbs.Prm";
    EXPECT_EQ(run.out, name + ": error: No such file or directory\n");
    EXPECT_EQ(run.status, 1);
  }
  // Only root may start a program as another user, and root itself would not be stopped by the
  // folder's permissions. Run by anyone else, this block is skipped and the test can still pass.
  if (geteuid() == 0 && !testing_windows_programs()) {
    ScratchFolder folder;
    folder.write("Bbs.Ctl", "baud 300\n");
    // Mode 0555 allows reading and entering the folder but not creating files in it, so the
    // control file can be read and the parameter file could not be made.
    const RunResult run = run_tarnctl(
        {.args = {"--check"}, .folder = folder.path(), .user_id = unprivileged_user(folder, 0555)});
    EXPECT_EQ(run.out, "Bbs.Prm: error: Permission denied\n");
    EXPECT_EQ(run.status, 1);
    // Looking for write access must not leave a trial file behind, not even in the case where it
    // is refused.
    EXPECT_EQ(folder.list(), std::vector<std::string>{"Bbs.Ctl"});
  }
}

// The check's report is in the locale's one character set, on a pipe too: in UTF-8 every DOS
// text as its characters and host paths as they are (bytes that are not UTF-8 as their DOS
// characters); in any other, every byte above 127 as \xNN and a backslash before an x as \x5C.
TEST(CheckMode, EveryLineIsInTheLocalesOneCharacterSet) {
  const std::string control =
      "; b\nuses welcome TXT\\BEGR\x9ASSUNG\nsysop J\x81rgen ; x\nmodem init AT\\xq ;\n";
  // The wording around the stored text is the same in both locales, so the two expected reports
  // differ only in how the texts and the path are written.
  const std::string text_warning =
      ": warning: the comment character `;' becomes part of the text, which is stored as '";
  const std::string text_advice =
      "': the statement keeps the whole rest of its line; keep comments off this line\n";
  // The host path that uses looked for, as the host writes it.
  const std::string folder = testing_windows_programs() ? "TXT\\" : "TXT/";
  // In a UTF-8 locale the DOS bytes become characters, in the quoted text and in the host path
  // alike, and the backslash of `AT\xq` stays as it is because nothing is escaped here.
  const std::string utf8 =
      "Bbs.Ctl:2:14: error: File not found: 'TXT\\BEGR\xC3\x9CSSUNG.BBS'\n"
      "Bbs.Ctl:2:14: note: looked for the file " +
      folder +
      "BEGR\xC3\x9CSSUNG.BBS\n"
      "Bbs.Ctl:3:14" +
      text_warning + "J\xC3\xBCrgen ; x" + text_advice + "Bbs.Ctl:4:18" + text_warning +
      "AT\\xq ;" + text_advice;
  // The byte \x9A now appears as four plain characters. Since such an escape begins with a
  // backslash and an x, the real pair in `AT\xq` is written `\x5Cx`, which keeps the two apart for
  // a reader. The backslash in `TXT\BEGR` precedes a B and needs no such treatment. The path has a
  // forward slash because this report is not compared on Windows.
  const std::string ascii =
      "Bbs.Ctl:2:14: error: File not found: 'TXT\\BEGR\\x9ASSUNG.BBS'\n"
      "Bbs.Ctl:2:14: note: looked for the file TXT/BEGR\\x9ASSUNG.BBS\n"
      "Bbs.Ctl:3:14" +
      text_warning + "J\\x81rgen ; x" + text_advice + "Bbs.Ctl:4:18" + text_warning +
      "AT\\x5Cxq ;" + text_advice;
  EXPECT_EQ(check(control, {"--check"}, {{"LC_ALL", "C.UTF-8"}}).run.out, utf8);
  // Wine gives every Windows program a UTF-8 locale.
  if (!testing_windows_programs()) {
    EXPECT_EQ(check(control, {"--check"}, {{"LC_ALL", "C"}}).run.out, ascii);
  }
}

// What the host shows of UTF-8 in a file without the mark: outside UTF-8 the file's own bytes, as
// every DOS text of the report, never the UTF-8 of the characters they show.
TEST(CheckMode, UTF8WithoutTheMarkIsShownInTheLocalesOneCharacterSet) {
  const std::string control = "; b\nsysop Bj\xC3\xB6rn\n";
  const std::string warning_head = "Bbs.Ctl:2:9: warning: '";
  const std::string warning_middle =
      "' is UTF-8, but the file does not begin with the UTF-8 byte-order mark: its bytes are "
      "stored as they are, and the DOS host shows them as '";
  const std::string warning_tail =
      "'; save the file as UTF-8 with the byte-order mark, or write the character in the DOS "
      "character set\n";
  EXPECT_EQ(check(control, {"--check"}, {{"LC_ALL", "C.UTF-8"}}).run.out,
            warning_head + "\xC3\xB6" + warning_middle + "\xE2\x94\x9C\xE2\x95\xA2" + warning_tail);
  if (!testing_windows_programs()) {
    EXPECT_EQ(check(control, {"--check"}, {{"LC_ALL", "C"}}).run.out,
              warning_head + "\\xC3\\xB6" + warning_middle + "\\xC3\\xB6" + warning_tail);
  }
}

// Guards the example that sysops start from: it must bring neither an error nor a warning. A new
// warning that fires on it fails here, and then either the example or the warning has to change.
TEST(CheckMode, TheBundledExampleChecksClean) {
  ScratchFolder folder;
  // The `/.` after the examples folder copies what is in it and not the folder itself, so Bbs.Ctl
  // lands at the top of the scratch folder with the display files its statements refer to beside
  // it.
  const RunResult copy = run_program(
      "/bin/cp", {.args = {"-R", std::string(TARN_EXAMPLES_DIR) + "/.", folder.path()}});
  // Stops here if the copy failed, since the check would then only report a missing control file.
  ASSERT_EQ(copy.status, 0);
  const RunResult run = run_tarnctl({.args = {"--check"}, .folder = folder.path()});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

}  // namespace
}  // namespace tarn::test
