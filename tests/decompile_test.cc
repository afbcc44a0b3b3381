// The decompile mode as a sysop runs it: a control file written back from a parameter file, which
// compiles to the same bytes; what no statement can write reported field by field; the files that
// cannot be read refused in one line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/version.h"
#include "support/chart_text.h"
#include "support/compiler_runs.h"
#include "support/parameter_bytes.h"
#include "support/parameter_fields.h"
#include "support/round_trip.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

// The line ends are dropped. Empty lines in the middle are kept, a final line end adds no empty
// line, a last line without one still counts, and an empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Expects each of `wanted` as a whole line of `text`, in the order given.
void expect_lines_in_order(const std::string& text, const std::vector<std::string>& wanted,
                           const std::string& name) {
  const std::vector<std::string> lines = lines_of(text);
  // The search for each wanted line starts just after the previous match, so other lines may stand
  // in between, but a line wanted twice must be there twice. With the lines B, A and the wanted A,
  // B, A is found and B is then missing, since nothing follows A.
  auto from = lines.begin();
  for (const std::string& line : wanted) {
    const auto found = std::find(from, lines.end(), line);
    EXPECT_NE(found, lines.end()) << name << ": no line \"" << line << "\" (in its place) in\n"
                                  << text;
    // After a miss the position stays where it was, so the remaining lines are still checked and
    // one missing line does not make the rest fail with it.
    if (found != lines.end()) from = found + 1;
  }
}

// Compiles a control file, expects it to compile, and decompiles what it wrote.
RunResult decompile_control(const std::string& name, const std::string& control) {
  const Compiled compiled = compile(control);  // which also expects the round trip
  EXPECT_EQ(compiled.run.status, 0) << name << "\n" << compiled.run.err;
  return decompile_file(compiled.file.value_or(""));
}

// The character comes first here, unlike in the constructor of std::string. Swapped arguments
// there convert silently: `std::string('A', 120)` is 65 times the letter x.
std::string repeated(char ch, std::size_t count) { return std::string(count, ch); }

// One control file and a selection of the lines expected back. Lines that are not listed go
// unchecked here; that nothing is lost is left to the round trip that `compile` expects.
struct RoundTrip {
  std::string name;
  std::string control;
  std::vector<std::string> lines;  // lines that the control file written back holds, in order
};

// A text that a later line replaced stays in the pool, so its statement has to be written back
// too, or the later offsets would shift. In the first case `Old Name` is at 2, `DISPLAY\OLD` at
// 11, `New Name` at 23 and `DISPLAY\WELCOME` at 32; leaving out the first line would move the
// other three down by 9 bytes.
TEST(Decompile, WhatIsHardToWriteBackComesBackByteForByte) {
  // Together with `outsi run `, which is 10 characters, this makes a line of exactly 126, the
  // longest that is read in one piece. The full word `outside` would make it 128.
  const std::string c116 = repeated('C', 116);
  // The expected lines may stand in another order than the control file's, as the attributes and
  // class limits do, and show values after conversion: `exit 300` comes back as `exit 44`. In the
  // last case each listed line but `outside chain X` is 126 characters long. A blank before the
  // slash in `modem init/`, or the full word `wxmodem`, would make 127 and split the line.
  const std::vector<RoundTrip> cases{
      {"texts keep the pool's order; a replaced text goes to the slot it resembles",
       ";\nsysop Old Name\nfile welcome DISPLAY\\OLD\nsysop New Name\n"
       "file welcome DISPLAY\\WELCOME\n",
       {"sysop Old Name", "file welcome DISPLAY\\OLD", "sysop New Name",
        "file welcome DISPLAY\\WELCOME"}},
      {"empty texts",
       ";\nsysop\nmodem init\noutside exit\nzero run\nfile welcome\npath system\nlog\n"
       "extern zmodem\nfile password\n",
       {"sysop", "modem init", "outside exit", "zero run", "file welcome", "path system", "log",
        "extern zmodem"}},
      {"blanks inside and after texts, and a comment character kept in a text",
       ";\nsysop  Morgan   Tarnwell  \noutside run DOOR.EXE  /A  /B \n"
       "log data\\tarn.log  ; not a comment\n",
       {"sysop Morgan   Tarnwell  ", "outside run DOOR.EXE  /A  /B ",
        "log DATA\\TARN.LOG  ; NOT A COMMENT"}},
      {"bytes 128 to 255, in every class, kept as they are",
       ";\nsysop \x80\xa0\xe1\xff Tarn\nfile welcome \xc1\xe1\\x\nmodem init \x8e\x89z\n"
       "log caf\xe9\n",
       {"sysop \x80\xa0\xe1\xff Tarn", "file welcome \xc1\xe1\\X", "modem init \x8e\x89z",
        "log CAF\xe9"}},
      {"names upper-cased, cut at their first blank, stored without or with the extension BBS",
       ";\nfile welcome display\\welcome.txt with words after it\nfile password data\\users.dat\n"
       "file logo a.b.c\npath system c:\\bbs\\\nfile bulletin x.\n",
       {"file welcome DISPLAY\\WELCOME", "file password DATA\\USERS.BBS", "file logo A.B.BBS",
        "path system C:\\BBS\\", "file bulletin X"}},
      {"every attribute bit, assumed and asked about",
       ";\nmatrix assume priv\nmatrix assume crash\nmatrix assume file attach\n"
       "matrix assume kill\nmatrix assume file request\nmatrix assume receipt\n"
       "matrix assume audit\nmatrix assume file update\nmatrix ask audit\nmatrix ask file update\n",
       {"matrix assume priv", "matrix assume crash", "matrix assume file attach",
        "matrix assume file request", "matrix assume file update", "matrix assume kill",
        "matrix assume audit", "matrix assume receipt", "matrix ask file update",
        "matrix ask audit"}},
      {"exit values",
       ";\nexit 300\nmatrix after crash exit 5\nmatrix after arcmail exit 255\n",
       {"exit 44", "matrix after crash exit 5", "matrix after arcmail exit 255"}},
      {"class limits, a negative one written as the number that wraps to it",
       ";\ndefine sysop cume 0\ndefine normal time 65535\ndefine twit file limit 40000\n"
       "define extra logon baud 2400\ndefine disgrace file baud 19200\n",
       {"define sysop cume 0", "define extra logon baud 2400",
        "; 65535 is read as -1: numbers wrap at 65536", "define normal time 65535",
        "define disgrace file baud 19200", "define twit file limit 40000"}},
      {"methods with and without a command",
       ";\noutside exit\nzero chain C:\\NIGHTLY.BAT\n",
       {"outside exit", "zero chain C:\\NIGHTLY.BAT"}},
      {"the other two methods",
       ";\noutside dos COMMAND\nzero run\n",
       {"outside dos COMMAND", "zero run"}},
      {"level names",
       ";\nlogon level privilege\necho seenby hidden\nmatrix kludge private\n",
       {"logon level privilege", "matrix kludge private", "echo seenby hidden"}},
      {"the flags, with trace for both log flags that it sets",
       ";\nverbose\ntrace\nterse\nkeyboard\nsnoop\ndoubledos\nshow names\nlogon quest\n"
       "matrix refuse crash\nmatrix extract\nmatrix toss\nkill always\nmodem com2\nmodem dtr\n",
       {"trace", "terse", "keyboard", "snoop", "doubledos", "logon questionnaire", "modem com2",
        "modem dtr", "show subdirectories", "matrix refuse crash", "matrix extract", "matrix toss",
        "kill always"}},
      {"lines that fit in one piece only in the shortest words, or without a blank",
       ";\noutsi run " + c116 + "\noutside chain X\nsysop " + repeated('A', 120) + "\nmodem init/" +
           repeated('x', 115) + "\nextern wxmode " + repeated('Z', 112) + "\n",
       {"outsi run " + c116, "outside chain X", "sysop " + repeated('A', 120),
        "modem init/" + repeated('x', 115), "extern wxmode " + repeated('Z', 112)}},
  };
  for (const RoundTrip& c : cases) {
    // The helper has already compiled the control file and expected the round trip, so what is
    // left to check is the status and the form of the lines.
    const RunResult run = decompile_control(c.name, c.control);
    EXPECT_EQ(run.status, 0) << c.name << "\n" << run.err;
    expect_lines_in_order(run.out, c.lines, c.name);
  }
}

// The texts that later lines replaced go to the statement whose setting their form fits: a
// personal name to the sysop, an AT command to the modem, a display file named after a kind to
// that kind; the round trip stays exact.
TEST(Decompile, AReplacedTextGoesToTheSettingItsFormFits) {
  // Seven texts go into the pool, but the sysop, the modem and the bulletin are each set twice, so
  // three of the texts are held by no slot. The expected lines are the control file line for line:
  // `C:\HARBOR\TXT\BULLETIN` must return under `file bulletin`, although it is a valid name for
  // `file byebye` as well.
  const RunResult run = decompile_control(
      "replaced texts",
      "sysop Ada Pellworth\nmodem init ATZ\nsysop Morgan Tarnwell\nmodem init ATZ2\n"
      "file bulletin C:\\HARBOR\\TXT\\BULLETIN\nfile byebye C:\\HARBOR\\TXT\\BYE\n"
      "file bulletin C:\\HARBOR\\TXT\\NEWS\n");
  EXPECT_EQ(run.status, 0) << run.err;
  expect_lines_in_order(run.out,
                        {"sysop Ada Pellworth", "modem init ATZ", "sysop Morgan Tarnwell",
                         "modem init ATZ2", "file bulletin C:\\HARBOR\\TXT\\BULLETIN",
                         "file byebye C:\\HARBOR\\TXT\\BYE", "file bulletin C:\\HARBOR\\TXT\\NEWS"},
                        "replaced texts");
}

// A replaced text that names a log file comes back as log, the statement that stored it, not as
// a display file whose name would gain the extension BBS; compiled again, the control file written
// gives the same parameter file.
TEST(Decompile, AReplacedLogFileComesBackAsLog) {
  const std::vector<RoundTrip> cases{
      {"a log file given twice, a display file between",
       "log C:\\BOARD\\CALLS.LOG\nfile welcome C:\\BOARD\\WELCOME\nlog C:\\BOARD\\TARN.LOG\n"
       "sysop Morgan Tarnwell\n",
       {"log C:\\BOARD\\CALLS.LOG", "file welcome C:\\BOARD\\WELCOME", "log C:\\BOARD\\TARN.LOG",
        "sysop Morgan Tarnwell"}},
      {"a log file that shares no beginning with any later text, a display file nearest",
       "log D:\\LOGS\\CALLS.LOG\nfile welcome C:\\BOARD\\WELCOME\nlog C:\\BOARD\\TARN.LOG\n",
       {"log D:\\LOGS\\CALLS.LOG", "file welcome C:\\BOARD\\WELCOME", "log C:\\BOARD\\TARN.LOG"}},
      {"a log file in small letters, given twice, the bulletin between",
       "log c:\\board\\calls.log\nfile bulletin C:\\BOARD\\BULLETIN\nlog c:\\board\\tarn.log\n",
       {"log C:\\BOARD\\CALLS.LOG", "file bulletin C:\\BOARD\\BULLETIN",
        "log C:\\BOARD\\TARN.LOG"}},
  };
  for (const RoundTrip& c : cases) {
    const Compiled compiled = compile(c.control);
    ASSERT_TRUE(compiled.file) << c.name << "\n" << compiled.run.err;
    const RunResult run = decompile_file(*compiled.file);
    EXPECT_EQ(run.status, 0) << c.name << "\n" << run.err;
    expect_lines_in_order(run.out, c.lines, c.name);
    EXPECT_EQ(run.out.find("CALLS.LOG.BBS"), std::string::npos) << c.name << "\n" << run.out;
    const Compiled again = compile(run.out);
    ASSERT_TRUE(again.file) << c.name << "\n" << again.run.err;
    EXPECT_EQ(*again.file, *compiled.file) << c.name;
  }
}

// The log stands under the topic that the catalogue, TarnSetup and the language server's outline
// give it, "The sysop, the baud rates, the log and the start-up modes", in both forms; where the
// pool holds it after a text of another topic, its topic comes after that one.
TEST(Decompile, TheLogStandsUnderTheTopicOfTheSysopAndTheBaudRates) {
  const std::string system = "; The sysop, the baud rates, the log and the start-up modes";
  const std::string files = "; Files and paths";
  struct LogCase {
    std::string name;
    std::string control;
    std::vector<std::string> args;
    std::vector<std::string> lines;
  };
  const std::vector<LogCase> cases{
      {"the log after the sysop, a display file after both",
       "sysop Morgan Tarnwell\nlog C:\\BOARD\\CALLS.LOG\nfile welcome C:\\BOARD\\WELCOME\n"
       "baud 2400\n",
       {"--decompile"},
       {system, "", "sysop Morgan Tarnwell", "log C:\\BOARD\\CALLS.LOG", "baud 2400", files, "",
        "file welcome C:\\BOARD\\WELCOME"}},
      {"the same in the tidy form",
       "sysop Morgan Tarnwell\nlog C:\\BOARD\\CALLS.LOG\nfile welcome C:\\BOARD\\WELCOME\n"
       "baud 2400\n",
       {"--decompile", "--tidy"},
       {system, "", "sysop Morgan Tarnwell", "log C:\\BOARD\\CALLS.LOG", "baud 2400", files, "",
        "file welcome C:\\BOARD\\WELCOME"}},
      {"the log alone, after a display file",
       "file welcome C:\\BOARD\\WELCOME\nlog C:\\BOARD\\CALLS.LOG\n",
       {"--decompile"},
       {files, "", "file welcome C:\\BOARD\\WELCOME", system, "", "log C:\\BOARD\\CALLS.LOG"}},
      {"the log alone, after a display file, in the tidy form",
       "file welcome C:\\BOARD\\WELCOME\nlog C:\\BOARD\\CALLS.LOG\n",
       {"--decompile", "--tidy"},
       {system, "", "log C:\\BOARD\\CALLS.LOG", files, "", "file welcome C:\\BOARD\\WELCOME"}},
  };
  for (const LogCase& c : cases) {
    const Compiled compiled = compile(c.control);
    ASSERT_TRUE(compiled.file) << c.name << "\n" << compiled.run.err;
    const RunResult run = decompile_file(*compiled.file, c.args);
    EXPECT_EQ(run.status, 0) << c.name << "\n" << run.err;
    expect_lines_in_order(run.out, c.lines, c.name);
    EXPECT_EQ(run.out.find(files + "\n\nlog "), std::string::npos) << c.name << "\n" << run.out;
  }
}

// The tidy form: each topic once and in the topics' order, no text that a later line replaced,
// and the same chart when compiled, with status 0 for the same settings.
TEST(Decompile, TheTidyFormKeepsTheTopicsOrderAndTheSettings) {
  // The first case stores its texts in an order that jumps between topics, so the tidy form has to
  // regroup them. The second has texts to drop, and the searches below for `Ada Pellworth` and
  // `A.LOG` are aimed at it; neither string occurs in the texts that must stay.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"texts of many topics in the pool's order",
       "file welcome C:\\TXT\\WELCOME\nsysop Morgan Tarnwell\nfile bulletin C:\\TXT\\NEWS\n"
       "log TARN.LOG\nmodem init ATZ\nfile system C:\\BOARD\\\nextern zmodem DSZ.COM\n"
       "baud 9600\nmatrix toss\ndefine normal time 60\n"},
      {"replaced texts", "sysop Ada Pellworth\nsysop Morgan Tarnwell\nlog A.LOG\nlog B.LOG\n"},
  };
  // These stand in the order in which the topics must appear, because the loop below compares each
  // position with the one before.
  const std::vector<std::string> headings = {
      "The sysop, the baud rates, the log and the start-up modes", "Access classes and new callers",
      "The modem, outside commands and dates", "Files and paths",
      "Network mail (the Matrix) and echomail"};
  for (const auto& [name, control] : cases) {
    const Compiled compiled = compile(control);
    // An ASSERT is needed here, since the file is dereferenced next. It leaves the whole test, so
    // later cases do not run after such a failure.
    ASSERT_TRUE(compiled.file) << name;
    const RunResult tidy = decompile_file(*compiled.file, {"--decompile", "--tidy"});
    EXPECT_EQ(tidy.status, 0) << name << "\n" << tidy.err;
    EXPECT_EQ(tidy.out.find("continued"), std::string::npos) << name << "\n" << tidy.out;
    EXPECT_EQ(tidy.out.find("Ada Pellworth"), std::string::npos) << name << "\n" << tidy.out;
    EXPECT_EQ(tidy.out.find("A.LOG"), std::string::npos) << name << "\n" << tidy.out;
    std::size_t last = 0;
    for (const std::string& heading : headings) {
      const std::size_t at = tidy.out.find(heading);
      // A topic without settings may have no heading, so an absent one is passed over and `last`
      // stays at the heading found before it.
      if (at == std::string::npos) continue;
      EXPECT_GT(at, last) << name << ": " << heading;
      // The search resumes one character past the first match, so a heading that comes a second
      // time is caught wherever it stands.
      EXPECT_EQ(tidy.out.find(heading, at + 1), std::string::npos) << name << ": " << heading;
      last = at;
    }
    // The bytes need not match in this form: regrouped or dropped texts move the others in the
    // pool, and the slots change with them. The two charts are compared instead, as they show the
    // settings rather than the layout.
    const Compiled again = compile(tidy.out);
    ASSERT_TRUE(again.file) << name << "\n" << again.run.err;
    EXPECT_EQ(chart_of(*again.file).out, chart_of(*compiled.file).out) << name;
  }
}

TEST(Decompile, EveryDateStyleComesBack) {
  // The word `none` is a style like the others here: it must be written back as a statement of its
  // own, not left out.
  for (const char* style : {"none", "yymmdd", "mm/dd/yy", "mm-dd-yy", "dd mmm yy", "dd mmm yyyy"}) {
    const RunResult run = decompile_control(style, std::string(";\ndate ") + style + "\n");
    EXPECT_EQ(run.status, 0) << style;
    expect_lines_in_order(run.out, {std::string("date ") + style}, style);
  }
}

TEST(Decompile, APoolFilledToItsLastByteComesBack) {
  // 270 texts of 121 bytes and one of 95 after the pool's two zero bytes: 32,767 bytes.
  std::string control = ";\n";
  // Each line is `sysop ` and 120 letters, 126 characters in all, so it still fits in one piece.
  // Every text but the very last is replaced by the line after it, so nearly the whole pool
  // consists of texts that no slot holds.
  for (int i = 0; i < 270; ++i) control += "sysop " + repeated('A', 120) + "\n";
  // The sum is 2 + 270 * 121 + 95 = 32,767. The 95 is 94 letters and the closing NUL, so one more
  // letter would no longer fit.
  control += "sysop " + repeated('B', 94) + "\n";
  const RunResult run = decompile_control("a full pool", control);
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST(Decompile, TheCommentCharacterIsOneThatNoLineHolds) {
  // The two texts hold `;`, `#` and `!` between them, so none of these can begin a comment in the
  // output without also standing in one of its statements.
  const RunResult run = decompile_control("texts with ; and #", ";\nsysop Tarn; #1\nlog A!B\n");
  EXPECT_EQ(run.status, 0);
  // The prefix is 17 characters long, and `substr` from 0 is valid even on an empty output, so a
  // failed run shows up as a plain mismatch.
  EXPECT_EQ(run.out.substr(0, 17), "* Decompiled from");
}

TEST(Decompile, TheBundledExampleComesBackAndNothingIsWritten) {
  ScratchFolder folder;
  // The test compiles and writes in a copy, so the bundled folder stays as it is.
  std::filesystem::copy(TARN_EXAMPLES_DIR, folder.path(), std::filesystem::copy_options::recursive);
  ASSERT_EQ(run_tarnctl({.args = {"Bbs"}, .folder = folder.path()}).status, 0);
  const std::string compiled = folder.read("Bbs.Prm").value();
  const std::vector<std::string> names = folder.list();
  const RunResult run = run_tarnctl({.args = {"--decompile", "Bbs"}, .folder = folder.path()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(folder.list(), names);
  EXPECT_EQ(folder.read("Bbs.Prm"), compiled);
  // `at` throws on an empty output and so fails the test, where an index would read past the end.
  EXPECT_EQ(lines_of(run.out).at(0),
            std::string("; Decompiled from Bbs.Prm by TarnCtl ") + PROGRAM_VERSION);
  expect_round_trip(compiled, "the bundled example");
  // The example checks clean, and so does what comes back from it.
  folder.write("Recovered.Ctl", run.out);
  const RunResult check = run_tarnctl({.args = {"--check", "Recovered"}, .folder = folder.path()});
  EXPECT_EQ(check.status, 0);
  EXPECT_EQ(check.out, "");
  // The example's own statements in the vocabulary's full words; the user file with its
  // extension, and display files with "file", which needs no display file to be there.
  expect_lines_in_order(
      run.out,
      {"sysop Morgan Tarnwell", "baud 19200", "trace", "define normal cume 60",
       "logon questionnaire", "modem init ATS0=0 V0 E0 M0 X1",
       "outside run C:\\DOORS\\TREK.EXE /C1 /N", "path system DATA\\",
       "file password DATA\\USERS.BBS", "file logo DISPLAY\\LOGO", "log DATA\\TARN.LOG",
       "extern wxmodem C:\\XFER\\WXMODEM.EXE", "matrix after crash exit 50",
       "matrix ask file attach", "matrix kludge asstsysop", "echo seenby sysop", "kill ask"},
      "the bundled example");
}

// A parameter file with something that no statement can produce. The faults are given in the order
// of the error stream, which is compared as a whole. Cases in which no written line matters leave
// out the last member.
struct Unwritable {
  std::string name;
  std::string file;
  std::vector<std::string> faults;        // the lines on the error stream, after "Bbs.Prm: "
  std::vector<std::string> written = {};  // lines still written, in order
};

using field::class_field;

TEST(Decompile, WhatNoStatementWritesIsReportedAndTheRestIsStillWritten) {
  // Pool bytes 0 and 1, then a full pool (32,767 bytes) that compiles, then a tail.
  std::vector<PoolText> full_pool(270, PoolText(repeated('A', 120)));
  // The same sum as for a pool filled by a compile: 2 + 270 * 121 + 95 = 32,767 bytes. The last
  // text is the one that `sysop_name` holds; the 270 before it belong to no slot.
  full_pool.push_back({field::sysop_name, repeated('B', 94)});
  // The 1000 bytes added lie after the last pool byte a compile can write, at offsets 32767 to
  // 33766, which is the range the report must name.
  const std::string too_long = expected_file({}, full_pool) + repeated('x', 1000);
  std::string pool_start = default_parameter_file();
  // Changing one of the pool's two leading zero bytes is enough, and the report names both of
  // them.
  pool_start[field::pool + 1] = 7;
  // Words are reported as signed numbers, so 0xFFFF shows as -1. Ranges in the pool include the
  // closing NUL: `TARN` at 2 covers bytes 2 to 6. A value may be refused in part: of the
  // attributes 0x0005, bit 0x0001 is written as `priv` and 0x0004 is reported. `lower` cannot be
  // written, since the one later text belongs to `log`, which upper-cases what it stores, whereas
  // `X` can be an earlier `sysop` line.
  const std::vector<Unwritable> cases{
      {"the task number",
       expected_file({byte_at(field::task_number, 3)}, {{field::sysop_name, "Tarn"}}),
       {"0x009 task_number = 3: no statement sets it"},
       {"sysop Tarn"}},
      {"a reserved byte",
       default_file_with({byte_at(0x02A, 255)}),
       {"0x02A reserved[2] = 255: no statement sets it"}},
      {"a class entry's level; its limits are still written",
       default_file_with({word_at(class_field(1, field::level), 9),
                          word_at(class_field(1, field::day_limit), 120)}),
       {"0x04A classes[1].level = 9: no statement changes it"},
       {"define asstsysop cume 120"}},
      {"a class entry's spare word",
       default_file_with({word_at(class_field(0, field::spare), 7)}),
       {"0x044 classes[0].spare = 7: no statement sets it"}},
      {"entries 7 to 11",
       default_file_with({word_at(class_field(7, field::level), 3),
                          word_at(class_field(11, field::file_baud), 2400)}),
       {"0x09E classes[7].level = 3: no statement fills entries 7 to 11",
        "0x0E2 classes[11].file_baud = 2400: no statement fills entries 7 to 11"}},
      {"a flag other than 0 or 1",
       default_file_with({byte_at(field::snoop_mode, 2)}),
       {"0x003 snoop_mode = 2: a statement sets it to 1, never to another value"}},
      {"trace without verbose",
       default_file_with({byte_at(field::log_trace, 1)}),
       {"0x007 log_trace = 1: the trace statement also sets log_verbose, which is 0"}},
      {"baud rates outside 0 to 19200",
       default_file_with({word_at(field::max_baud, 19201), word_at(field::min_logon_baud, 0xFFFF)}),
       {"0x00B max_baud = 19201: a baud rate is 0 to 19200",
        "0x00D min_logon_baud = -1: a baud rate is 0 to 19200"}},
      {"codes outside the tables; the known attribute bit is still written",
       default_file_with({word_at(field::com_port, 2), word_at(field::new_user_level, 8),
                          word_at(field::date_style, 4), word_at(field::seenby_priv, 1),
                          byte_at(field::kill_mode, 3), byte_at(field::crashmail_exit_level, 3),
                          word_at(field::assumed_attrs, 0x0005), byte_at(field::busy_method, 5)}),
       {"0x011 com_port = 2: no modem word gives it",
        "0x013 new_user_level = 8: a new user's level is Twit, Disgrace, Normal, Privil, Extra "
        "or 30000",
        "0x015 date_style = 4: no date style gives it",
        "0x017 seenby_priv = 1: no level word gives it",
        "0x01C kill_mode = 3: no kill word gives it",
        "0x01D crashmail_exit_level = 3: an exit value is 5 to 255",
        "0x01E assumed_attrs = 0x0005: no attribute word gives 0x0004",
        "0x025 busy_method = 5: no modem word gives it"},
       {"matrix assume priv"}},
      {"a method without its command",
       default_file_with({byte_at(field::outside_method, 1)}),
       {"0x019 outside_method = 1: its statement also stores outside_command, which is not set"}},
      {"a command without its method",
       expected_file({}, {{field::outside_command, "RUN.BAT"}}),
       {"0x0E8 outside_command = \"RUN.BAT\": its statement also sets outside_method, which is 0"}},
      {"a command whose method has no word",
       expected_file({byte_at(field::zero_method, 9)}, {{field::zero_command, "RUN.BAT"}}),
       {"0x0EA zero_command = \"RUN.BAT\": its statement also sets zero_method, which no method "
        "word gives"}},
      {"a lower-case letter in a file name, between two that are written, keeps its place",
       expected_file({}, {{field::welcome_file, "DISPLAY\\WELCOME"},
                          {field::logo_file, "Display\\Logo"},
                          {field::bulletin_file, "DISPLAY\\BULLETIN"}}),
       {"0x0F4 logo_file = \"Display\\Logo\": a lower-case letter, which a name is read without"},
       {"file welcome DISPLAY\\WELCOME",
        "; 0x0F4 logo_file = \"Display\\Logo\": a lower-case letter, which a name is read without",
        "file bulletin DISPLAY\\BULLETIN"}},
      {"a blank in a name",
       expected_file({}, {{field::welcome_file, "MY WELCOME"}}),
       {"0x0F6 welcome_file = \"MY WELCOME\": a blank, at which a name ends"}},
      {"a folder without its backslash",
       expected_file({}, {{field::system_path, "C:\\BBS"}}),
       {"0x0EC system_path = \"C:\\BBS\": a folder that does not end with a backslash"}},
      {"a user file without the extension BBS",
       expected_file({}, {{field::user_file, "USERS.DAT"}}),
       {"0x0EE user_file = \"USERS.DAT\": a user file name that does not end in .BBS"}},
      {"a lower-case letter where the statement upper-cases",
       expected_file({}, {{field::log_file, "Tarn.Log"}}),
       {"0x13A log_file = \"Tarn.Log\": a lower-case letter, which its statement upper-cases"}},
      {"a TAB",
       expected_file({}, {{field::sysop_name, "A\tB"}}),
       {"0x11E sysop_name = \"A^IB\": a TAB, which a line holds only as a blank"}},
      {"a blank before the text",
       expected_file({}, {{field::sysop_name, " Tarn"}}),
       {"0x11E sysop_name = \" Tarn\": it begins with white space, which its statement passes "
        "over"}},
      {"a text too long for one piece",
       expected_file({}, {{field::sysop_name, repeated('A', 121)}}),
       {"0x11E sysop_name = \"" + repeated('A', 121) +
        "\": too long for a line of 126 characters"}},
      {"a damaged slot",
       default_file_with({word_at(field::welcome_file, 500)}),
       {"0x0F6 welcome_file = 500: past the end of the pool"}},
      {"a slot inside a text",
       expected_file({word_at(field::sysop_name, 3)}, {"TARN"}),
       {"0x11E sysop_name = 3: not the start of a text",
        "pool bytes 2 to 6: no slot holds them, and no statement that a later line replaces can "
        "store them"}},
      {"two slots at one text",
       expected_file({word_at(field::welcome_file, 2)}, {{field::logo_file, "DISPLAY\\LOGO"}}),
       {"0x0F6 welcome_file = 2: the text of logo_file: each statement stores a text of its own"},
       {"file logo DISPLAY\\LOGO"}},
      {"a spare slot; its text is written as one that a later line replaces",
       expected_file({word_at(field::spare_slot, 2)}, {"X", {field::sysop_name, "Y"}}),
       {"0x128 spare_slot = 2: no statement sets it"},
       {"sysop X", "sysop Y"}},
      {"a text that no slot holds and no later statement can store",
       expected_file({}, {"lower", {field::log_file, "LOG"}}),
       {"pool bytes 2 to 7: no slot holds them, and no statement that a later line replaces can "
        "store them"},
       {"log LOG"}},
      {"a last text without its NUL",
       default_parameter_file() + "ABC",
       {"pool bytes 2 to 4: a text without its closing NUL"}},
      {"pool bytes 0 and 1", pool_start, {"pool bytes 0 to 1: a compile leaves them 0"}},
      {"the tail of a file longer than any compile writes",
       too_long,
       {"pool bytes 32767 to 33766: past the 32,767 bytes that a compile writes"},
       {"sysop " + repeated('B', 94)}},
  };
  for (const Unwritable& c : cases) {
    const RunResult run = decompile_file(c.file);
    EXPECT_EQ(run.status, 1) << c.name;
    std::string report;
    // Comparing the whole error stream with the joined faults also catches an extra report, a
    // missing one or a changed order.
    for (const std::string& fault : c.faults) report += "Bbs.Prm: " + fault + "\n";
    EXPECT_EQ(run.err, report) << c.name;
    // Each fault must also stand as a comment in the control file. The mark and its blank take 2
    // of the 126 characters, which leaves 124 for the fault; a longer one keeps 121 and gets three
    // dots, again 126 in all. Each is searched for from the top, so the order of these comments is
    // not checked here.
    for (const std::string& fault : c.faults) {
      // A comment that would not fit in one piece is cut, and says so.
      const std::string comment =
          fault.size() <= 124 ? "; " + fault : "; " + fault.substr(0, 121) + "...";
      expect_lines_in_order(run.out, {comment}, c.name);
    }
    // Where the place of a fault matters, its comment is repeated in this list: the logo file's
    // must stand between the welcome and the bulletin lines.
    expect_lines_in_order(run.out, c.written, c.name);
    // Even with faults in it, the output must remain a control file that can be read, so that a
    // sysop can go on from it.
    expect_readable_control_file(run.out, c.name);
  }
}

TEST(Decompile, AFileThatCannotBeReadIsOneLineAndNothingElse) {
  std::string other_version = default_parameter_file();
  // The first byte holds the low half of the version, and with 6 there the file has the right
  // length but is refused for its version.
  other_version[0] = 6;
  struct Case {
    std::string name;
    std::optional<std::string> file;  // what Bbs.Prm holds; nothing when there is none
    std::string report;
    // The default lets the cases that need no folder leave this member out.
    bool folder = false;  // Bbs.Prm is a folder
  };
  // The short files are filled with the byte 7, the version that is expected, so it must be their
  // length that is refused and not their version.
  const std::vector<Case> cases{
      {"missing", std::nullopt, "Bbs.Prm: No such file or directory\n"},
      {"a folder", std::nullopt, "Bbs.Prm: Is a directory\n", true},
      {"another version", other_version, "Bbs.Prm: version 6, not 7\n"},
      {"empty", std::string(), "Bbs.Prm: 0 bytes, too short for a parameter file\n"},
      {"300 bytes", repeated('\7', 300), "Bbs.Prm: 300 bytes, too short for a parameter file\n"},
      {"317 bytes", repeated('\7', 317), "Bbs.Prm: 317 bytes, too short for a parameter file\n"},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case keeps the file or folder of one case from being found by the
    // next. The missing case puts nothing in it.
    ScratchFolder folder;
    if (c.folder) {
      folder.make_folder("Bbs.Prm");
    } else if (c.file) {
      folder.write("Bbs.Prm", *c.file);
    }
    // No base name is given, so the default one is used, and that is why the reports speak of
    // `Bbs.Prm`.
    const RunResult run = run_tarnctl({.args = {"--decompile"}, .folder = folder.path()});
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.err, c.report) << c.name;
    // The output stream must stay empty, so that a sysop who redirects it does not get half a
    // control file.
    EXPECT_EQ(run.out, "") << c.name;
  }
}

TEST(Decompile, AnUnreadableFileIsReportedWithTheSystemsReason) {
  if (testing_windows_programs()) GTEST_SKIP() << other_user_is_posix_only;
  // Root may read any file, so the refusal is shown by another user when the tests run as root.
  ScratchFolder folder;
  folder.write("Bbs.Prm", default_parameter_file());
  // Without this change of mode the file would simply be read, so a failed chmod ends the test.
  // The path object made here lives until the call returns, which keeps the pointer from `c_str`
  // valid.
  ASSERT_EQ(chmod((folder / "Bbs.Prm").c_str(), 0), 0);
  const RunResult run = run_tarnctl(
      {.args = {"--decompile"}, .folder = folder.path(), .user_id = unprivileged_user(folder)});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "Bbs.Prm: Permission denied\n");
  EXPECT_EQ(run.out, "");
}

TEST(Decompile, TheBaseNameFollowsTheCompilersRules) {
  ScratchFolder folder;
  // The two control files differ in the sysop's name, so the line that comes back tells which
  // parameter file was read.
  folder.write("Bbs.Ctl", "; the default\nsysop Bbs\n");
  folder.write("Regular.Ctl", "; another\nsysop Regular\n");
  ASSERT_EQ(run_tarnctl({.folder = folder.path()}).status, 0);
  ASSERT_EQ(run_tarnctl({.args = {"Regular"}, .folder = folder.path()}).status, 0);
  const std::vector<std::string> names = folder.list();
  // Without a name `Bbs` is read; the extension in `Regular.Txt` gives way to that of the
  // parameter file, so no such text file has to exist; and a second name has no effect.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{"--decompile"}, "sysop Bbs"},
      {{"--decompile", "Regular.Txt"}, "sysop Regular"},
      {{"--decompile", "Regular", "ignored"}, "sysop Regular"},
  };
  for (const auto& [args, line] : cases) {
    const RunResult run = run_tarnctl({.args = args, .folder = folder.path()});
    EXPECT_EQ(run.status, 0) << args.back() << "\n" << run.err;
    expect_lines_in_order(run.out, {line}, args.back());
    EXPECT_EQ(folder.list(), names);
  }
}

}  // namespace
}  // namespace tarn::test
