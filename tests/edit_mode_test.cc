// TarnCtl --set and --unset, run as a sysop or a script runs them: small control files edited in a
// fresh folder, the whole file before and after, the changes on standard output and the notes and
// refusals on the error stream, and the file left byte for byte as it was by every refusal.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

// The default of edit() and of Case. LC_ALL overrides the other locale variables, so the locale of
// whoever runs the tests does not matter.
const Environment utf8_locale = {{"LC_ALL", "C.UTF-8"}};
const Environment plain_locale = {{"LC_ALL", "C"}};

// What one run left behind: its status and output, the control file read back, and the names at
// the top of the folder. A folder such as Display counts as one name.
struct Edited {
  RunResult run;
  // Empty when the file cannot be read back, which compares unequal to any expected text and so
  // fails the check.
  std::optional<std::string> control;
  std::vector<std::string> files;
};

// Runs TarnCtl with `args` in a fresh folder that holds `control` as Bbs.Ctl and the display file
// Display/Welcome.Bbs.
Edited edit(const std::string& control, const std::vector<std::string>& args,
            const Environment& env = utf8_locale) {
  // The folder is local to this call, so the control file and the listing are read before it goes
  // out of scope. A fresh folder for each call keeps one case from seeing the files of another.
  ScratchFolder folder;
  folder.write("Bbs.Ctl", control);
  // The uses statement looks for its display file, so a control file that names Display\Welcome
  // needs this one to exist.
  folder.write("Display/Welcome.Bbs", "Welcome!\n");
  RunResult run = run_tarnctl({.args = args, .folder = folder.path(), .env = env});
  return {run, folder.read("Bbs.Ctl"), folder.list()};
}

// Builds the arguments of a --set run on the base name Bbs. Each statement stays one argument with
// its spaces, as if quoted in a shell, and the order is kept, since it decides the order of lines
// added at one place.
std::vector<std::string> set(const std::vector<std::string>& statements) {
  std::vector<std::string> args = {"--set", "Bbs"};
  args.insert(args.end(), statements.begin(), statements.end());
  return args;
}

// The same for --unset, whose arguments are keys such as "baud" or "matrix_ask.crash" and not
// statements.
std::vector<std::string> unset(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"--unset", "Bbs"};
  args.insert(args.end(), keys.begin(), keys.end());
  return args;
}

// One edit and all that it must leave behind, used for edits that succeed and for refusals. The
// two checking functions read the fields differently: see `after`.
struct Case {
  const char* name;
  std::string before;
  std::vector<std::string> args;
  // Read by expect_edits only. A refusal must leave `before` in place, so the rows for
  // expect_refusals give an empty text here.
  std::string after;
  std::string out;
  std::string err;
  // Last, with a default, so that a row names a locale only when it needs the other one.
  Environment env = utf8_locale;
};

// A Windows program gets its arguments in UTF-8 whatever the locale, and Wine makes UTF-8 of bytes
// that are not.
bool locale_matters(const Case& c) {
  // True for a case that the Windows programs must skip: each one in the plain locale, and in
  // UTF-8 those with a byte 0xFF in an argument. UTF-8 never uses 0xFF, so "sysop \xFF" is skipped
  // while a name with a proper two-byte letter is run.
  if (c.env != plain_locale) {
    for (const std::string& arg : c.args) {
      for (const char ch : arg) {
        // Where char is signed, 0xFF is -1 and would never equal 0xFF without the cast.
        if (static_cast<unsigned char>(ch) == 0xFF) return true;
      }
    }
    return false;
  }
  return true;
}

// Runs each row and compares the whole file, both streams, the status and the folder. The checks
// are EXPECT, so one wrong row does not hide those after it.
void expect_edits(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    if (testing_windows_programs() && locale_matters(c)) continue;
    const Edited edited = edit(c.before, c.args, c.env);
    EXPECT_EQ(edited.control, c.after) << c.name;
    EXPECT_EQ(edited.run.out, c.out) << c.name;
    EXPECT_EQ(edited.run.err, c.err) << c.name;
    // Notes and warnings do not change the status: 0 is also expected where the edit finds nothing
    // to change.
    EXPECT_EQ(edited.run.status, 0) << c.name;
    // No lock file and no temporary file is left beside it.
    EXPECT_EQ(edited.files, (std::vector<std::string>{"Bbs.Ctl", "Display"})) << c.name;
  }
}

// A line longer than one piece: its value in the first 126 characters, a comment in the second.
const std::string long_line = "baud 2400" + std::string(120, ' ') + "; past the first piece\n";

// Many comment lines, for the line number of a line added after them (counted in blocks).
std::string comment_lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "; line " + std::to_string(i) + "\n";
  return text;
}

TEST(EditMode, ASetReplacesOnlyTheValueAndKeepsEveryOtherByte) {
  expect_edits({
      {"a number, LF line ends", "; my board\nbaud 2400\n", set({"baud 9600"}),
       "; my board\nbaud 9600\n", "Bbs.Ctl:2: baud: 2400 -> 9600\n", ""},
      {"CR LF line ends: the value, and a new line with the line end of the one it follows",
       "sysop Ada\r\nbaud 2400\r\n\r\nkill ask\r\n", set({"baud 9600", "snoop"}),
       "sysop Ada\r\nbaud 9600\r\nsnoop\r\n\r\nkill ask\r\n",
       "Bbs.Ctl:2: baud: 2400 -> 9600\nBbs.Ctl:3: snoop: off (the default) -> on\n", ""},
      {"a trailing comment", "; my board\nbaud 2400 ; the modem\n", set({"baud 9600"}),
       "; my board\nbaud 9600 ; the modem\n", "Bbs.Ctl:2: baud: 2400 -> 9600\n", ""},
      {"TAB alignment", "baud\t\t2400\t\t; the modem\n", set({"baud 9600"}),
       "baud\t\t9600\t\t; the modem\n", "Bbs.Ctl:1: baud: 2400 -> 9600\n", ""},
      {"upper-case statement words are kept where they are the same words",
       "DEFINE Normal TIME 45\n", set({"define normal time 60"}), "DEFINE Normal TIME 60\n",
       "Bbs.Ctl:1: classes.normal.time: 45 -> 60\n", ""},
      {"the value's whole word", "baud 96OO\n", set({"baud 9600"}), "baud 9600\n",
       "Bbs.Ctl:1: baud: 96 -> 9600\n", ""},
      {"words passed over before a number are kept", "baud rate 2400\n", set({"baud 9600"}),
       "baud rate 9600\n", "Bbs.Ctl:1: baud: 2400 -> 9600\n", ""},
      {"a line with a second piece keeps its length", long_line, set({"baud 9600"}),
       "baud 9600" + std::string(120, ' ') + "; past the first piece\n",
       "Bbs.Ctl:1: baud: 2400 -> 9600\n", ""},
      {"a new line after 600 others is line 601", comment_lines(600), set({"snoop"}),
       comment_lines(600) + "snoop\n", "Bbs.Ctl:601: snoop: off (the default) -> on\n", ""},
      {"a setting given twice: the line that wins, and a note about the other",
       "exit 40\nexit 50\n", set({"exit 5"}), "exit 40\nexit 5\n", "Bbs.Ctl:2: exit: 50 -> 5\n",
       "Bbs.Ctl:1:1: note: line 1 also sets exit; line 2 wins\n"},
      {"a setting given many times: the nearest three named, the rest counted",
       "exit 1\nexit 2\nexit 3\nexit 4\nexit 5\nexit 6\n", set({"exit 9"}),
       "exit 1\nexit 2\nexit 3\nexit 4\nexit 5\nexit 9\n", "Bbs.Ctl:6: exit: 6 -> 9\n",
       "Bbs.Ctl:1:1: note: 2 more lines before line 3 also set exit\n"
       "Bbs.Ctl:3:1: note: line 3 also sets exit; line 6 wins\n"
       "Bbs.Ctl:4:1: note: line 4 also sets exit; line 6 wins\n"
       "Bbs.Ctl:5:1: note: line 5 also sets exit; line 6 wins\n"},
      {"a class limit", "define normal time 45\n", set({"define normal time 60"}),
       "define normal time 60\n", "Bbs.Ctl:1: classes.normal.time: 45 -> 60\n", ""},
      {"a method with its command", "outside run C:\\DOOR.BAT /N1\n",
       set({"outside exit D:\\OUT.BAT"}), "outside exit D:\\OUT.BAT\n",
       "Bbs.Ctl:1: outside: run \"C:\\DOOR.BAT /N1\" -> exit \"D:\\OUT.BAT\"\n", ""},
      {"a method word in another case is the same word", "Outside RUN C:\\OLD.BAT\n",
       set({"outside run C:\\NEW.BAT"}), "Outside RUN C:\\NEW.BAT\n",
       "Bbs.Ctl:1: outside: run \"C:\\OLD.BAT\" -> run \"C:\\NEW.BAT\"\n", ""},
      {"a word of the statement that differs: com1 becomes com2, the comment stays",
       "modem com1 ; the first port\n", set({"modem com2"}), "modem com2 ; the first port\n",
       "Bbs.Ctl:1: modem_port: com1 -> com2\n", ""},
      {"the words of another option of the same setting", "logon pre-register\n",
       set({"logon level normal"}), "logon level normal\n",
       "Bbs.Ctl:1: new_user_level: 30000 -> normal\n", ""},
      {"another statement word of the same setting", "uses welcome Display\\Welcome\n",
       set({"file welcome Display\\Other"}), "file welcome Display\\Other\n",
       "Bbs.Ctl:1: file_welcome: \"DISPLAY\\WELCOME\" -> \"DISPLAY\\OTHER\"\n", ""},
      {"a text with the comment character is the value, comment and all",
       "; my board\nsysop Morgan ; the boss\n", set({"sysop Ada"}), "; my board\nsysop Ada\n",
       "Bbs.Ctl:2: sysop: \"Morgan ; the boss\" -> \"Ada\"\n", ""},
  });
}

TEST(EditMode, ASettingThatNoLineGivesGetsALineAfterTheLastOneOfItsTopic) {
  expect_edits({
      {"after the last line of its topic", "; my board\nsysop Ada\nverbose\n\nkill ask\n",
       set({"baud 9600"}), "; my board\nsysop Ada\nverbose\nbaud 9600\n\nkill ask\n",
       "Bbs.Ctl:4: baud: 0 (the default) -> 9600\n", ""},
      {"a class limit after the other limits", "define normal time 45\nkill ask\n",
       set({"define twit cume 5"}), "define normal time 45\ndefine twit cume 5\nkill ask\n",
       "Bbs.Ctl:2: classes.twit.cume: 10 (the default) -> 5\n", ""},
      {"a topic without a line: before the end of the file and its Ctrl-Z", "verbose\r\n\x1a",
       set({"kill ask"}), "verbose\r\nkill ask\r\n\x1a",
       "Bbs.Ctl:2: kill: never (the default) -> ask\n", ""},
      {"what follows the Ctrl-Z is kept", "verbose\n\x1agarbage\n", set({"exit 5"}),
       "verbose\nexit 5\n\x1agarbage\n", "Bbs.Ctl:2: exit: 0 (the default) -> 5\n", ""},
      {"a last line without its line end gets a LF before the new one", "verbose", set({"exit 5"}),
       "verbose\nexit 5\n", "Bbs.Ctl:2: exit: 0 (the default) -> 5\n", ""},
      {"so does one that ends at a Ctrl-Z; lines added at one place follow the edits' order",
       "exit 6\x1a", set({"kill ask", "snoop"}), "exit 6\nkill ask\nsnoop\n\x1a",
       "Bbs.Ctl:2: kill: never (the default) -> ask\nBbs.Ctl:3: snoop: off (the default) -> on\n",
       ""},
      {"an empty file", "", set({"baud 9600"}), "baud 9600\n",
       "Bbs.Ctl:1: baud: 0 (the default) -> 9600\n", ""},
      {"message attributes add up: each is a line of its own", "matrix ask crash\n",
       set({"matrix ask file attach"}), "matrix ask crash\nmatrix ask file attach\n",
       "Bbs.Ctl:2: matrix_ask: crash -> crash, file attach\n", ""},
      {"a flag is switched on by its statement; trace switches verbose on too",
       "sysop Ada\nkill ask\n", set({"trace"}), "sysop Ada\ntrace\nkill ask\n",
       "Bbs.Ctl:2: verbose: off (the default) -> on\nBbs.Ctl:2: trace: off (the default) -> on\n",
       ""},
  });
}

// A control file in one way of writing its words: the lines, each ended with CR LF, and a Ctrl-Z.
std::string written_as(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text + "\x1a";
}

// The file's lines with `old_line` replaced by `new_line`, or with `new_line` after it.
std::string edited_as(std::vector<std::string> lines, const std::string& old_line,
                      const std::string& new_line, bool added) {
  const auto at = std::find(lines.begin(), lines.end(), old_line);
  EXPECT_NE(at, lines.end()) << old_line;
  if (at == lines.end()) return {};
  if (added) {
    lines.insert(at + 1, new_line);
  } else {
    *at = new_line;
  }
  return written_as(lines);
}

// The same board written capitalised, in capitals and in small letters. The comment line, the
// lines beside each edit and the CR LF line ends and the Ctrl-Z must stay as they are.
struct WayOfWriting {
  const char* name;
  std::vector<std::string> lines;
  // The line that each edit below rewrites, or writes its new line after, and the line it writes.
  std::vector<std::pair<std::string, std::string>> edits;
};

TEST(EditMode, EditsKeepTheFilesCaseOfWords) {
  const WayOfWriting ways[] = {
      {"capitalised",
       {"; The Board Of Morgan: MODEM, logon, Kill", "Sysop Ada Lovelace", "Modem Com2",
        "Modem Dtr", "Outside Dos C:\\DOORS\\Door.Bat /n", "Date dd mmm yy",
        "Define Normal Time 45", "Logon Level Twit", "Matrix Ask Crash", "Kill Ask"},
       {{"Modem Com2", "Modem Com1"},
        {"Modem Dtr", "Modem Offhook"},
        {"Logon Level Twit", "Logon Level Normal"},
        {"Logon Level Twit", "Logon Pre-register"},
        {"Outside Dos C:\\DOORS\\Door.Bat /n", "Outside Exit D:\\Out.Bat /N"},
        {"Kill Ask", "Kill Always"},
        {"Sysop Ada Lovelace", "Sysop MORGAN le Fay"},
        {"Date dd mmm yy", "Date yymmdd"},
        {"Matrix Ask Crash", "Matrix Ask Priv"},
        {"Define Normal Time 45", "Define Twit Cume 5"},
        {"Sysop Ada Lovelace", "Snoop"}}},
      {"in capitals",
       {"; The Board Of Morgan: MODEM, logon, Kill", "SYSOP Ada Lovelace", "MODEM COM2",
        "MODEM DTR", "OUTSIDE DOS C:\\DOORS\\Door.Bat /n", "DATE dd mmm yy",
        "DEFINE NORMAL TIME 45", "LOGON LEVEL TWIT", "MATRIX ASK CRASH", "KILL ASK"},
       {{"MODEM COM2", "MODEM COM1"},
        {"MODEM DTR", "MODEM OFFHOOK"},
        {"LOGON LEVEL TWIT", "LOGON LEVEL NORMAL"},
        {"LOGON LEVEL TWIT", "LOGON PRE-REGISTER"},
        {"OUTSIDE DOS C:\\DOORS\\Door.Bat /n", "OUTSIDE EXIT D:\\Out.Bat /N"},
        {"KILL ASK", "KILL ALWAYS"},
        {"SYSOP Ada Lovelace", "SYSOP MORGAN le Fay"},
        {"DATE dd mmm yy", "DATE yymmdd"},
        {"MATRIX ASK CRASH", "MATRIX ASK PRIV"},
        {"DEFINE NORMAL TIME 45", "DEFINE TWIT CUME 5"},
        {"SYSOP Ada Lovelace", "SNOOP"}}},
      {"in small letters",
       {"; The Board Of Morgan: MODEM, logon, Kill", "sysop Ada Lovelace", "modem com2",
        "modem dtr", "outside dos C:\\DOORS\\Door.Bat /n", "date dd mmm yy",
        "define normal time 45", "logon level twit", "matrix ask crash", "kill ask"},
       {{"modem com2", "modem com1"},
        {"modem dtr", "modem offhook"},
        {"logon level twit", "logon level normal"},
        {"logon level twit", "logon pre-register"},
        {"outside dos C:\\DOORS\\Door.Bat /n", "outside exit D:\\Out.Bat /N"},
        {"kill ask", "kill always"},
        {"sysop Ada Lovelace", "sysop MORGAN le Fay"},
        {"date dd mmm yy", "date yymmdd"},
        {"matrix ask crash", "matrix ask priv"},
        {"define normal time 45", "define twit cume 5"},
        {"sysop Ada Lovelace", "snoop"}}},
  };
  // The statements as given, in whatever case the sysop types them, and what each reports.
  const struct {
    const char* what;
    const char* statement;
    bool added;
    const char* out;
  } edits[] = {
      {"a port", "modem com1", false, "Bbs.Ctl:3: modem_port: com2 -> com1\n"},
      {"a busy method given in capitals", "MODEM OFFHOOK", false,
       "Bbs.Ctl:4: modem_busy: dtr -> offhook\n"},
      {"a level", "logon level Normal", false, "Bbs.Ctl:8: new_user_level: twit -> normal\n"},
      {"the words of another option", "logon pre-register", false,
       "Bbs.Ctl:8: new_user_level: twit -> 30000\n"},
      {"a method: the word in the file's case, the command as given", "outside exit D:\\Out.Bat /N",
       false, "Bbs.Ctl:5: outside: dos \"C:\\DOORS\\Door.Bat /n\" -> exit \"D:\\Out.Bat /N\"\n"},
      {"an option word", "kill Always", false, "Bbs.Ctl:10: kill: ask -> always\n"},
      {"a text as given", "sysop MORGAN le Fay", false,
       "Bbs.Ctl:2: sysop: \"Ada Lovelace\" -> \"MORGAN le Fay\"\n"},
      {"a date style as given: it is written in small letters", "date yymmdd", false,
       "Bbs.Ctl:6: date: dd mmm yy -> yymmdd\n"},
      {"a new line after the other matrix line, not after kill", "matrix ask priv", true,
       "Bbs.Ctl:10: matrix_ask: crash -> priv, crash\n"},
      {"a class limit after the other define line, not after logon", "define twit cume 5", true,
       "Bbs.Ctl:8: classes.twit.cume: 10 (the default) -> 5\n"},
      {"no line of its word: after the last line of its topic", "Snoop", true,
       "Bbs.Ctl:3: snoop: off (the default) -> on\n"},
  };
  for (const WayOfWriting& way : ways) {
    ASSERT_EQ(way.edits.size(), std::size(edits)) << way.name;
    const std::string before = written_as(way.lines);
    for (std::size_t i = 0; i < way.edits.size(); ++i) {
      const auto& [old_line, new_line] = way.edits[i];
      const std::string context = std::string(way.name) + ": " + edits[i].what;
      const Edited edited = edit(before, set({edits[i].statement}));
      EXPECT_EQ(edited.control, edited_as(way.lines, old_line, new_line, edits[i].added))
          << context;
      EXPECT_EQ(edited.run.out, edits[i].out) << context;
      EXPECT_EQ(edited.run.err, "") << context;
      EXPECT_EQ(edited.run.status, 0) << context;
    }
  }
}

TEST(EditMode, ANewLineTakesTheCaseOfTheFilesStatementWords) {
  expect_edits({
      {"mostly capitalised: two against one", "Sysop Ada\nBaud 2400\nkill ask\n", set({"snoop"}),
       "Sysop Ada\nBaud 2400\nSnoop\nkill ask\n", "Bbs.Ctl:3: snoop: off (the default) -> on\n",
       ""},
      {"a tie: small letters", "Sysop Ada\nKILL ASK\n", set({"SNOOP"}),
       "Sysop Ada\nsnoop\nKILL ASK\n", "Bbs.Ctl:2: snoop: off (the default) -> on\n", ""},
      {"no statement line: small letters", "; Comments Only\n", set({"Snoop"}),
       "; Comments Only\nsnoop\n", "Bbs.Ctl:2: snoop: off (the default) -> on\n", ""},
      {"a word in another form counts for none", "DoubleDOS\nTRACE\n", set({"Snoop"}),
       "DoubleDOS\nTRACE\nSNOOP\n", "Bbs.Ctl:3: snoop: off (the default) -> on\n", ""},
      {"the words after the statement word as the line of the same word writes them",
       "Sysop Ada\nMatrix after crash exit 50\nKill Ask\n", set({"matrix ask priv"}),
       "Sysop Ada\nMatrix after crash exit 50\nMatrix ask priv\nKill Ask\n",
       "Bbs.Ctl:3: matrix_ask: none (the default) -> priv\n", ""},
      {"its statement word as most of the file writes them",
       "Sysop Ada\nBaud 2400\nmatrix ask crash\n", set({"matrix ask priv"}),
       "Sysop Ada\nBaud 2400\nmatrix ask crash\nMatrix ask priv\n",
       "Bbs.Ctl:4: matrix_ask: crash -> priv, crash\n", ""},
      {"after the last of several lines of its word",
       "matrix ask crash\nkill ask\nMatrix toss\necho seenby normal\n", set({"matrix ask priv"}),
       "matrix ask crash\nkill ask\nMatrix toss\nmatrix ask priv\necho seenby normal\n",
       "Bbs.Ctl:4: matrix_ask: crash -> priv, crash\n", ""},
      {"after a last line of its word without a line end", "Kill Ask\r\nMatrix Ask Crash",
       set({"matrix ask priv"}), "Kill Ask\r\nMatrix Ask Crash\nMatrix Ask Priv\n",
       "Bbs.Ctl:3: matrix_ask: crash -> priv, crash\n", ""},
  });
}

TEST(EditMode, AReplacedWordTakesTheCaseOfTheWordItReplaces) {
  expect_edits({
      {"a word in another form: the new one as given", "Modem cOM2\nModem Dtr\n",
       set({"modem com1"}), "Modem com1\nModem Dtr\n", "Bbs.Ctl:1: modem_port: com2 -> com1\n", ""},
      {"a statement word replaced", "Uses Welcome Display\\Welcome\nKill Ask\n",
       set({"file welcome display\\other"}), "File Welcome display\\other\nKill Ask\n",
       "Bbs.Ctl:1: file_welcome: \"DISPLAY\\WELCOME\" -> \"DISPLAY\\OTHER\"\n", ""},
      {"words the statement's own: the kept ones as they are, the new ones in their case",
       "LOGON PRE-REGISTER\nLOGON QUESTIONNAIRE\n", set({"logon level normal"}),
       "LOGON LEVEL NORMAL\nLOGON QUESTIONNAIRE\n", "Bbs.Ctl:1: new_user_level: 30000 -> normal\n",
       ""},
      {"a level of a mail statement", "Echo Seenby Twit\nMatrix Kludge SYSOP\n",
       set({"matrix kludge normal", "echo seenby privil"}),
       "Echo Seenby Privil\nMatrix Kludge NORMAL\n",
       "Bbs.Ctl:2: matrix_kludge: sysop -> normal\nBbs.Ctl:1: echo_seenby: twit -> privil\n", ""},
  });
}

TEST(EditMode, TextsAreWrittenInTheFilesCharacterSet) {
  expect_edits({
      {"a byte-order mark: the statement is written in UTF-8",
       "\xEF\xBB\xBFsysop J\xC3\xBCrgen\nbaud 2400\n", set({"sysop J\xC3\xB6rg"}),
       "\xEF\xBB\xBFsysop J\xC3\xB6rg\nbaud 2400\n",
       // The report is in the locale's character set: the texts as their characters in UTF-8.
       "Bbs.Ctl:1: sysop: \"J\xC3\xBCrgen\" -> \"J\xC3\xB6rg\"\n", ""},
      {"without the mark, in the PC's character set", "sysop Ada\n", set({"sysop J\xC3\xB6rg"}),
       "sysop J\x94rg\n", "Bbs.Ctl:1: sysop: \"Ada\" -> \"J\xC3\xB6rg\"\n", ""},
      {"in a locale that is not UTF-8 a statement that is not UTF-8 is in the PC's bytes",
       "\xEF\xBB\xBFsysop Ada\n", set({"sysop J\x94rg"}), "\xEF\xBB\xBFsysop J\xC3\xB6rg\n",
       // In any other locale every byte above 127 is escaped.
       "Bbs.Ctl:1: sysop: \"Ada\" -> \"J\\x94rg\"\n",
       "Bbs.Ctl: note: the statement 'sysop J\\x94rg' is read as bytes of the PC's character set "
       "(code page 437), since it is not valid UTF-8 and the locale is not UTF-8 either\n",
       plain_locale},
      // The edit reads the whole file as the check does: the line after the character is found.
      {"a character outside the DOS set in a comment: the value after it is replaced",
       "\xEF\xBB\xBF; Bj\xC3\xB6rn \xE2\x82\xAC\nbaud 2400\n", set({"baud 9600"}),
       "\xEF\xBB\xBF; Bj\xC3\xB6rn \xE2\x82\xAC\nbaud 9600\n", "Bbs.Ctl:2: baud: 2400 -> 9600\n",
       "Bbs.Ctl:1:10: note: already in the file: Character not in the DOS character set: "
       "'\xE2\x82\xAC'\n"
       "Bbs.Ctl:1:1: note: this line is a comment; the compile fails on its character all the "
       "same\n"},
      {"after the mark a first line is removed, the mark kept", "\xEF\xBB\xBFverbose\r\nexit 5\r\n",
       unset({"verbose"}),
       "\xEF\xBB\xBF"
       "exit 5\r\n",
       "Bbs.Ctl:1: verbose: on -> off (the default)\n", ""},
  });
}

// Outside a UTF-8 locale (a script that cron runs) each statement is read by its own bytes: valid
// UTF-8 with a byte above 127 as UTF-8, any other as the PC's bytes, with a note that says which;
// in a UTF-8 locale nothing changes. The file gets the statement's characters in its own
// character set, and every text on a stream that is not UTF-8 is its DOS bytes as \xNN.
TEST(EditMode, OutsideAUtf8LocaleEachStatementIsReadByItsOwnBytes) {
  const std::string marked = "\xEF\xBB\xBF; board\nsysop Morgan\n";
  const std::string unmarked = "; board\nsysop Morgan\n";
  const std::string utf8_statement = "sysop Bj\xC3\xB6rn M\xC3\xBCller";
  const std::string dos_statement = "sysop Bj\x94rn M\x81ller";
  const std::string in_utf8 = "sysop Bj\xC3\xB6rn M\xC3\xBCller\n";
  const std::string in_dos = "sysop Bj\x94rn M\x81ller\n";
  const std::string change_escaped = "Bbs.Ctl:2: sysop: \"Morgan\" -> \"Bj\\x94rn M\\x81ller\"\n";
  const std::string change_in_utf8 =
      "Bbs.Ctl:2: sysop: \"Morgan\" -> \"Bj\xC3\xB6rn M\xC3\xBCller\"\n";
  const std::string read_as_utf8 =
      "Bbs.Ctl: note: the statement 'sysop Bj\\x94rn M\\x81ller' is read as UTF-8, since it is "
      "valid UTF-8 and the locale is not\n";
  const std::string read_as_dos =
      "Bbs.Ctl: note: the statement 'sysop Bj\\x94rn M\\x81ller' is read as bytes of the PC's "
      "character set (code page 437), since it is not valid UTF-8 and the locale is not UTF-8 "
      "either\n";
  const std::string not_utf8 =
      "Bbs.Ctl: error: the statement 'sysop Bj\\x94rn M\\x81ller' is not UTF-8, the character "
      "set of the locale\n";
  struct Row {
    const char* name;
    Environment env;
    std::string before;
    std::string statement;
    std::string after;
    std::string out;
    std::string err;
    int status;
    bool bytes_as_given = false;  // the statement is no UTF-8, which a Windows program never gets
    bool forced = false;          // written with --force, the check's warning about it shown
  };
  const Row rows[] = {
      {"C locale, UTF-8, a marked file", plain_locale, marked, utf8_statement,
       "\xEF\xBB\xBF; board\n" + in_utf8, change_escaped, read_as_utf8, 0},
      {"C locale, UTF-8, an unmarked file", plain_locale, unmarked, utf8_statement,
       "; board\n" + in_dos, change_escaped, read_as_utf8, 0},
      {"C locale, DOS bytes, a marked file", plain_locale, marked, dos_statement,
       "\xEF\xBB\xBF; board\n" + in_utf8, change_escaped, read_as_dos, 0},
      {"C locale, DOS bytes, an unmarked file", plain_locale, unmarked, dos_statement,
       "; board\n" + in_dos, change_escaped, read_as_dos, 0},
      {"C locale, ASCII alone reads the same either way: no note", plain_locale, marked,
       "sysop Morgan Tarnwell", "\xEF\xBB\xBF; board\nsysop Morgan Tarnwell\n",
       "Bbs.Ctl:2: sysop: \"Morgan\" -> \"Morgan Tarnwell\"\n", "", 0},
      {"UTF-8 locale, UTF-8, a marked file", utf8_locale, marked, utf8_statement,
       "\xEF\xBB\xBF; board\n" + in_utf8, change_in_utf8, "", 0},
      {"UTF-8 locale, UTF-8, an unmarked file", utf8_locale, unmarked, utf8_statement,
       "; board\n" + in_dos, change_in_utf8, "", 0},
      {"UTF-8 locale, DOS bytes, a marked file: refused", utf8_locale, marked, dos_statement,
       marked, "", not_utf8, 1, true},
      {"UTF-8 locale, DOS bytes, an unmarked file: refused", utf8_locale, unmarked, dos_statement,
       unmarked, "", not_utf8, 1, true},
      // The file's own DOS bytes, not the UTF-8 of the characters they show, in the warnings of
      // statements written with --force.
      {"C locale, a warning about the line written", plain_locale, unmarked,
       "sysop J\xC3\xBCrgen \x81", "; board\nsysop J\xC3\xBCrgen \x81\n",
       "Bbs.Ctl:2: sysop: \"Morgan\" -> \"J\\xC3\\xBCrgen \\x81\"\n",
       "Bbs.Ctl: note: the statement 'sysop J\\xC3\\xBCrgen \\x81' is read as bytes of the PC's "
       "character set (code page 437), since it is not valid UTF-8 and the locale is not UTF-8 "
       "either\n"
       "Bbs.Ctl:2:8: warning: '\\xC3\\xBC' is UTF-8, but the file does not begin with the UTF-8 "
       "byte-order mark: its bytes are stored as they are, and the DOS host shows them as "
       "'\\xC3\\xBC'; save the file as UTF-8 with the byte-order mark, or write the character in "
       "the DOS character set\n",
       0, false, true},
      {"C locale, a warning about a text read as UTF-8", plain_locale, marked,
       "sysop J\xC3\xBCrgen ; x", "\xEF\xBB\xBF; board\nsysop J\xC3\xBCrgen ; x\n",
       "Bbs.Ctl:2: sysop: \"Morgan\" -> \"J\\x81rgen ; x\"\n",
       "Bbs.Ctl: note: the statement 'sysop J\\x81rgen ; x' is read as UTF-8, since it is valid "
       "UTF-8 and the locale is not\n"
       "Bbs.Ctl:2:15: warning: the comment character `;' becomes part of the text, which is "
       "stored as 'J\\x81rgen ; x': the statement keeps the whole rest of its line; keep comments "
       "off this line\n",
       0, false, true},
  };
  for (const Row& row : rows) {
    // A Windows program gets its arguments in UTF-8 whatever the locale, and Wine makes UTF-8 of
    // bytes that are not.
    if (testing_windows_programs() && (row.env == plain_locale || row.bytes_as_given)) continue;
    std::vector<std::string> args = set({row.statement});
    if (row.forced) args.insert(args.begin() + 1, "--force");
    const Edited edited = edit(row.before, args, row.env);
    EXPECT_EQ(edited.control, row.after) << row.name;
    EXPECT_EQ(edited.run.out, row.out) << row.name;
    EXPECT_EQ(edited.run.err, row.err) << row.name;
    EXPECT_EQ(edited.run.status, row.status) << row.name;
  }
}

TEST(EditMode, AnUnsetRemovesEveryLineThatGivesTheSetting) {
  expect_edits({
      {"every line of the key", "baud 2400\nexit 5\nbaud 4800\n", unset({"baud"}), "exit 5\n",
       "Bbs.Ctl:3: baud: 4800 -> 0 (the default)\n", ""},
      {"one message attribute: only the lines that add it",
       "matrix ask crash\nmatrix ask priv\nmatrix ask crash\n", unset({"matrix_ask.crash"}),
       "matrix ask priv\n", "Bbs.Ctl:3: matrix_ask.crash: priv, crash -> priv\n", ""},
      {"a line that sets two settings goes when both are unset", "verbose\ntrace\n",
       unset({"verbose", "trace"}), "",
       "Bbs.Ctl:2: verbose: on -> off (the default)\nBbs.Ctl:2: trace: on -> off (the default)\n",
       ""},
      {"a last line without its line end", "verbose\nexit 5", unset({"exit"}), "verbose\n",
       "Bbs.Ctl:2: exit: 5 -> 0 (the default)\n", ""},
  });
}

TEST(EditMode, WhatTheFileSaysAlreadyChangesNothing) {
  const std::vector<Case> cases = {
      {"the value given", "baud 9600\n", set({"baud 9600"}), "baud 9600\n", "",
       "Bbs.Ctl:1:1: note: baud is 9600 already\n"},
      {"the default", "verbose\n", set({"modem com1"}), "verbose\n", "",
       "Bbs.Ctl: note: no line sets modem_port, and its default is what 'modem com1' says\n"},
      {"a flag that is on", "snoop\n", set({"snoop"}), "snoop\n", "",
       "Bbs.Ctl:1:1: note: snoop is on already\n"},
      // The note gives what the host gets, as the reports do, not the words of the line.
      {"a number cut short in the file", "exit 4O\n", set({"exit 4"}), "exit 4O\n", "",
       "Bbs.Ctl:1:1: note: exit is 4 already\n"},
      {"a text, in double quotes", "sysop Ada\n", set({"sysop Ada"}), "sysop Ada\n", "",
       "Bbs.Ctl:1:1: note: sysop is \"Ada\" already\n"},
      {"a key that no line sets", "verbose\n", unset({"baud"}), "verbose\n", "",
       "Bbs.Ctl: note: no line sets baud: it has its default already\n"},
      {"an attribute that no line adds", "matrix ask priv\n", unset({"matrix_ask.crash"}),
       "matrix ask priv\n", "", "Bbs.Ctl: note: no line adds crash to matrix_ask\n"},
  };
  expect_edits(cases);
}

// Each refusal leaves the file as it was, ends with status 1 and says why on the error stream.
void expect_refusals(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    if (testing_windows_programs() && locale_matters(c)) continue;
    const Edited edited = edit(c.before, c.args, c.env);
    // Compared with `before`, since the rows leave `after` empty.
    EXPECT_EQ(edited.control, c.before) << c.name;
    EXPECT_EQ(edited.run.out, "") << c.name;
    EXPECT_EQ(edited.run.err, c.err) << c.name;
    EXPECT_EQ(edited.run.status, 1) << c.name;
    // A refused edit must clean up after itself too: the listing would show a temporary or lock
    // file left beside the control file.
    EXPECT_EQ(edited.files, (std::vector<std::string>{"Bbs.Ctl", "Display"})) << c.name;
  }
}

// Sysop statements whose texts leave 41 bytes of the pool free: each text takes its 100 letters
// and a NUL, and the pool's first two bytes are never used.
std::string nearly_full_pool() {
  std::string control;
  // Each sysop statement replaces the one before, but the replaced texts keep their room in the
  // pool. The 324 texts take 324 * 101 = 32724 bytes and the two unused ones make 32726, so the 41
  // left over give a pool of 32767 bytes.
  for (int i = 0; i < 324; ++i) control += "sysop " + std::string(100, 'x') + "\n";
  return control;
}

TEST(EditMode, AStatementThatCannotBeWrittenAsItIsIsRefused) {
  expect_refusals({
      {"an ESC", "baud 2400\n", set({"baud 9600\x1b"}), "", "",
       "Bbs.Ctl: error: the statement 'baud 9600\\x1B' holds a control character: a statement "
       "is one line, without line ends, Ctrl-Z or ESC\n"},
      {"a line end", "baud 2400\n", set({"baud 9600\nexit 5"}), "", "",
       "Bbs.Ctl: error: the statement 'baud 9600\\x0Aexit 5' holds a control character: a "
       "statement is one line, without line ends, Ctrl-Z or ESC\n"},
      {"a character that the PC's character set lacks", "sysop Ada\n",
       set({"sysop \xE2\x82\xAC"
            "uro"}),
       "", "",
       "Bbs.Ctl: error: the statement 'sysop \xE2\x82\xAC"
       "uro' holds '\xE2\x82\xAC', which the PC's character set lacks\n"},
      {"bytes that are not UTF-8 in a UTF-8 locale", "sysop Ada\n", set({"sysop \xFF"}), "", "",
       "Bbs.Ctl: error: the statement 'sysop \\xFF' is not UTF-8, the character set of the "
       "locale\n"},
      {"longer than a line", "sysop Ada\n", set({"sysop " + std::string(121, 'x')}), "", "",
       "Bbs.Ctl: error: the statement 'sysop " + std::string(121, 'x') +
           "' is 127 characters long: a line holds 126\n"},
      {"a bad value", "baud 2400\n", set({"baud 99999"}), "", "",
       "Bbs.Ctl: error: the statement 'baud 99999' is refused: Invalid baud rate: 'baud "
       "99999'\n"},
      {"an unknown word", "baud 2400\n", set({"bawd 9600"}), "", "",
       "Bbs.Ctl: error: the statement 'bawd 9600' is refused: Command expected: ' 9600' "
       "(unknown word 'bawd'; did you mean 'baud'?)\n"},
      {"a display file that uses cannot find", "verbose\n", set({"uses welcome Nowhere"}), "", "",
       "Bbs.Ctl: error: the statement 'uses welcome Nowhere' is refused: File not found: "
       "'NOWHERE.BBS'\nBbs.Ctl: note: looked for the file NOWHERE.BBS\n"},
      {"a statement that sets nothing", "verbose\n", set({"show areas"}), "", "",
       "Bbs.Ctl: error: the statement 'show areas' sets no setting\n"},
      {"a comment", "verbose\n", set({"; a note"}), "", "",
       "Bbs.Ctl: error: the statement '; a note' sets no setting\n"},
      {"one setting twice", "verbose\n", set({"baud 9600", "baud 4800"}), "", "",
       "Bbs.Ctl: error: baud is edited twice: give it once\n"},
  });
}

// A refusal echoes the statement with every control character as \xNN, never raw, so that a
// terminal acts on none: C0, DEL, and in a statement read as UTF-8 the C1 controls; the other
// characters as they are, a DOS byte from 128 on among them.
TEST(EditMode, ARefusalShowsTheControlCharactersOfTheStatementEscaped) {
  const std::string control_refusal =
      "' holds a control character: a statement is one line, without line ends, Ctrl-Z or ESC\n";
  Case dos_bytes = {"a DOS letter and an ESC in the DOS character set", "sysop Ada\n",
                    set({"sysop J\x81rgen\x1b"}), "", "",
                    // The error stream of this locale is ASCII: the DOS letter is escaped there.
                    "Bbs.Ctl: note: the statement 'sysop J\\x81rgen\\x1B' is read as bytes of "
                    "the PC's character set (code page 437), since it is not valid UTF-8 and the "
                    "locale is not UTF-8 either\n"
                    "Bbs.Ctl: error: the statement 'sysop J\\x81rgen\\x1B" +
                        control_refusal};
  dos_bytes.env = plain_locale;
  expect_refusals({
      {"a terminal's escape sequence", "baud 2400\n", set({"baud 9600\x1b[2J"}), "", "",
       "Bbs.Ctl: error: the statement 'baud 9600\\x1B[2J" + control_refusal},
      {"DEL and a tab's neighbour", "sysop Ada\n", set({"sysop Ada\x7f\x0b"}), "", "",
       "Bbs.Ctl: error: the statement 'sysop Ada\\x7F\\x0B" + control_refusal},
      {"a C1 control in UTF-8", "sysop Ada\n", set({"sysop J\xC2\x85rgen"}), "", "",
       "Bbs.Ctl: error: the statement 'sysop J\\x85rgen' holds '\\x85', which the PC's "
       "character set lacks\n"},
      {"a letter beside an ESC in UTF-8", "sysop Ada\n", set({"sysop J\xC3\xBCrgen\x1b"}), "", "",
       "Bbs.Ctl: error: the statement 'sysop J\xC3\xBCrgen\\x1B" + control_refusal},
      {"a backslash before an x", "sysop Ada\n", set({"sysop a\\xb\x1b"}), "", "",
       "Bbs.Ctl: error: the statement 'sysop a\\x5Cxb\\x1B" + control_refusal},
      {"an ESC in a key to unset", "baud 2400\n", unset({"ba\x1bud"}), "", "",
       "Bbs.Ctl: error: 'ba\\x1Bud' is no key of a setting; it could mean baud\n"},
      dos_bytes,
  });
}

// Here each statement or key is valid by itself, and what stands in the way is the file around it.
// The rows protect what the user did not ask to change: later pieces of a long line, other
// settings on the same line and the room for texts.
TEST(EditMode, AnEditThatWouldChangeMoreThanItSaysIsRefused) {
  expect_refusals({
      {"a line of two pieces whose length would change", long_line, set({"baud 300"}), "", "",
       "Bbs.Ctl:1:1: error: line 1 is 151 characters long, past the 126 of a piece: an edit that "
       "changes its length changes how its later pieces are read; edit it by hand\n"},
      {"a line that would become longer than a piece", "      sysop Ada\n",
       set({"sysop " + std::string(115, 'x')}), "", "",
       "Bbs.Ctl:1:1: error: line 1 would be 127 characters long, past the 126 of a piece: its "
       "rest would be read as a line of its own\n"},
      {"a text that the pool has no room for: the check's line", nearly_full_pool(),
       set({"log " + std::string(60, 'l')}), "", "",
       "Bbs.Ctl:325:5: error: Out of room for texts: '" + std::string(60, 'L') + "'\n"},
      {"a line that sets another setting too", "trace\n", unset({"verbose"}), "", "",
       "Bbs.Ctl:1:1: error: line 1 sets trace too: it is left as it is; unset both, or edit the "
       "line by hand\n"},
      {"a line that holds another statement in its second piece",
       "snoop" + std::string(121, ' ') + "exit 5\n", unset({"exit"}), "", "",
       "Bbs.Ctl:1:1: error: line 1 holds other statements too, in its pieces past 126 "
       "characters: it is left as it is; edit it by hand\n"},
      // Without its first line the second settles another comment character, and switches the
      // setting on again.
      {"a line whose removal lets another give the setting", "show #\nshow @\n",
       unset({"show_names"}), "", "",
       "Bbs.Ctl: error: the edit would not give show_names its default: nothing is written\n"},
  });
}

// A statement that the check warns about, read alone where it would stand: refused with the
// check's warning, or with --force written all the same, the warning shown and the report giving
// what the host gets.
struct Warned {
  const char* name;
  std::string before;
  std::string statement;
  std::string warning;  // the check's, as the refusal quotes it
  std::string forced;   // the file after --set --force
  std::string report;   // its changes, in the host's values
  std::string forced_err;
};

const std::string force_note =
    "Bbs.Ctl: note: --set --force writes a statement that the check warns about all the same\n";

std::string refusal_of(const std::string& statement, const std::string& warning) {
  return "Bbs.Ctl: error: the statement '" + statement +
         "' is refused, since the check warns about it: " + warning + "\n";
}

const std::vector<Warned>& warned_statements() {
  static const std::vector<Warned> cases = {
      {"a number cut short", "baud 9600\n", "baud 19k2",
       "the number ends at 'k': 19 is read, and 'k2' is not; write the number in the digits 0 to 9 "
       "alone",
       "baud 19k2\n", "Bbs.Ctl:1: baud: 9600 -> 19\n",
       "Bbs.Ctl:1:8: warning: the number ends at 'k': 19 is read, and 'k2' is not; write the "
       "number in the digits 0 to 9 alone\n"},
      {"a word after a flag, which reads none", "baud 9600\n", "snoop off",
       "`snoop' reads no word after it: 'off' is not read, and the statement switches snoop mode "
       "on all the same; to leave it off, remove the line",
       "baud 9600\nsnoop off\n", "Bbs.Ctl:2: snoop: off (the default) -> on\n",
       "Bbs.Ctl:2:7: warning: `snoop' reads no word after it: 'off' is not read, and the "
       "statement switches snoop mode on all the same; to leave it off, remove the line\n"},
      // Only the value's word is replaced: the words not read are not written, and the warning
      // about them comes without a line.
      {"words after the end of the statement", "baud 9600\n", "baud 300 exit 5",
       "'exit 5' is not read: the statement ends before it; remove it, or put a comment character "
       "before it to make it a comment",
       "baud 300\n", "Bbs.Ctl:1: baud: 9600 -> 300\n",
       "Bbs.Ctl: warning: the statement 'baud 300 exit 5' is set all the same: 'exit 5' is not "
       "read: the statement ends before it; remove it, or put a comment character before it to "
       "make it a comment\n"},
      {"a rate that no modem runs at", "baud 2400\n", "baud 96",
       "96 is no rate that modems run at, and `baud' stores 96 all the same; the rates are 110, "
       "150, 300, 600, 1200, 2400, 4800, 7200, 9600, 12000, 14400, 16800 and 19200, and 0 for "
       "none; a zero dropped? 9600 is one",
       "baud 96\n", "Bbs.Ctl:1: baud: 2400 -> 96\n",
       "Bbs.Ctl:1:6: warning: 96 is no rate that modems run at, and `baud' stores 96 all the "
       "same; the rates are 110, 150, 300, 600, 1200, 2400, 4800, 7200, 9600, 12000, 14400, 16800 "
       "and 19200, and 0 for none; a zero dropped? 9600 is one\n"},
      {"a number past the 8 bits of its field: the host gets what is left", "baud 9600\n",
       "exit 300",
       "300 does not fit in the 8 bits of `exit': the host gets 44 (what is left over after "
       "multiples of 256); write a number from 0 to 255",
       "baud 9600\nexit 300\n", "Bbs.Ctl:2: exit: 0 (the default) -> 44\n",
       "Bbs.Ctl:2:6: warning: 300 does not fit in the 8 bits of `exit': the host gets 44 (what is "
       "left over after multiples of 256); write a number from 0 to 255\n"},
      {"a minus sign, which is not read", "exit 40\n", "exit -5",
       "the minus sign is not read: the host gets 5, not -5; a setting here takes no negative "
       "number, so write it without the sign",
       "exit 5\n", "Bbs.Ctl:1: exit: 40 -> 5\n",
       "Bbs.Ctl: warning: the statement 'exit -5' is set all the same: the minus sign is not "
       "read: the host gets 5, not -5; a setting here takes no negative number, so write it "
       "without the sign\n"},
      {"the comment character in a text", "; my board\nsysop Ada\n", "sysop Morgan ; the boss",
       "the comment character `;' becomes part of the text, which is stored as 'Morgan ; the "
       "boss': the statement keeps the whole rest of its line; keep comments off this line",
       "; my board\nsysop Morgan ; the boss\n",
       "Bbs.Ctl:2: sysop: \"Ada\" -> \"Morgan ; the boss\"\n",
       "Bbs.Ctl:2:14: warning: the comment character `;' becomes part of the text, which is "
       "stored as 'Morgan ; the boss': the statement keeps the whole rest of its line; keep "
       "comments off this line\n"},
      {"a number taken from the comment", "; my board\nbaud 9600\n", "minimum ; was 2400",
       "the number 2400 is taken from the comment: the compiler passes over everything before the "
       "first digit, the comment character `;' too; write the number before the comment",
       "; my board\nbaud 9600\nminimum ; was 2400\n",
       "Bbs.Ctl:3: minimum: 0 (the default) -> 2400\n",
       "Bbs.Ctl:3:15: warning: the number 2400 is taken from the comment: the compiler passes over "
       "everything before the first digit, the comment character `;' too; write the number before "
       "the comment\n"},
  };
  return cases;
}

TEST(EditMode, AStatementThatTheCheckWarnsAboutIsRefusedWithTheWarning) {
  std::vector<Case> cases;
  for (const Warned& w : warned_statements()) {
    cases.push_back({w.name, w.before, set({w.statement}), "", "",
                     refusal_of(w.statement, w.warning) + force_note});
  }
  // A number past the 16 bits of its field and above 100 minutes: each warning refuses it.
  cases.push_back({"a number past its field, with two warnings", "baud 9600\n",
                   set({"define normal time 70000"}), "", "",
                   refusal_of("define normal time 70000",
                              "70000 is past the 16-bit numbers of `define Normal time': the host "
                              "gets 4464; write a number from 0 to 32767") +
                       refusal_of("define normal time 70000",
                                  "Time limit for Normal is 4464. A limit of more than 100 minutes "
                                  "is kept, but is often a slip; write the minutes that the host "
                                  "is to give") +
                       force_note});
  // The edits of one run are all written or none: a clean one beside it waits too.
  cases.push_back({"a clean statement beside a warned one", "baud 9600\n",
                   set({"exit 40", "baud 19k2"}), "", "",
                   refusal_of("baud 19k2",
                              "the number ends at 'k': 19 is read, and 'k2' is not; write the "
                              "number in the digits 0 to 9 alone") +
                       force_note});
  // What the file says already is no excuse: the statement does not say what the host gets.
  cases.push_back({"a flag that is on already", "snoop\n", set({"snoop off"}), "", "",
                   refusal_of("snoop off",
                              "`snoop' reads no word after it: 'off' is not read, and the "
                              "statement switches snoop mode on all the same; to leave it off, "
                              "remove the line") +
                       force_note});
  expect_refusals(cases);
}

TEST(EditMode, WithForceAStatementThatTheCheckWarnsAboutIsWrittenAllTheSame) {
  std::vector<Case> cases;
  for (const Warned& w : warned_statements()) {
    cases.push_back({w.name,
                     w.before,
                     {"--set", "--force", "Bbs", w.statement},
                     w.forced,
                     w.report,
                     w.forced_err});
  }
  cases.push_back({"a number past its field: the report gives what the host gets",
                   "baud 9600\n",
                   {"--set", "--force", "Bbs", "define normal time 70000"},
                   "baud 9600\ndefine normal time 70000\n",
                   "Bbs.Ctl:2: classes.normal.time: 45 (the default) -> 4464\n",
                   "Bbs.Ctl:2:20: warning: 70000 is past the 16-bit numbers of `define Normal "
                   "time': the host gets 4464; write a number from 0 to 32767\n"
                   "Bbs.Ctl:2:20: warning: Time limit for Normal is 4464. A limit of more than "
                   "100 minutes is kept, but is often a slip; write the minutes that the host is "
                   "to give\n"});
  // Nothing to write where the file says it already: the warning still says what the host
  // gets, since no line shows it.
  cases.push_back({"a flag that is on already",
                   "snoop\n",
                   {"--set", "--force", "Bbs", "snoop off"},
                   "snoop\n",
                   "",
                   "Bbs.Ctl:1:1: note: snoop is on already\n"
                   "Bbs.Ctl: warning: the statement 'snoop off' is set all the same: `snoop' reads "
                   "no word after it: 'off' is not read, and the statement switches snoop mode on "
                   "all the same; to leave it off, remove the line\n"});
  cases.push_back({"words after the end of a statement that the file says already",
                   "baud 9600\n",
                   {"--set", "--force", "Bbs", "baud 9600 exit 5"},
                   "baud 9600\n",
                   "",
                   "Bbs.Ctl:1:1: note: baud is 9600 already\n"
                   "Bbs.Ctl: warning: the statement 'baud 9600 exit 5' is set all the same: 'exit "
                   "5' is not read: the statement ends before it; remove it, or put a comment "
                   "character before it to make it a comment\n"});
  cases.push_back({"a clean statement, with or without --force",
                   "baud 9600\n",
                   {"--set", "--force", "Bbs", "baud 19200"},
                   "baud 19200\n",
                   "Bbs.Ctl:1: baud: 9600 -> 19200\n",
                   ""});
  expect_edits(cases);
  expect_edits({{"a clean statement without --force", "baud 9600\n", set({"baud 19200"}),
                 "baud 19200\n", "Bbs.Ctl:1: baud: 9600 -> 19200\n", ""}});
}

// --force writes what the check warns about, never what changes another setting or brings in
// an error.
TEST(EditMode, ForceNeverWritesAnError) {
  expect_refusals({
      {"a bad value",
       "baud 2400\n",
       {"--set", "--force", "Bbs", "baud 99999"},
       "",
       "",
       "Bbs.Ctl: error: the statement 'baud 99999' is refused: Invalid baud rate: 'baud "
       "99999'\n"},
      {"a text that the pool has no room for",
       nearly_full_pool(),
       {"--set", "--force", "Bbs", "log " + std::string(60, 'l')},
       "",
       "",
       "Bbs.Ctl:325:5: error: Out of room for texts: '" + std::string(60, 'L') + "'\n"},
      {"a line that would grow past a piece",
       "      sysop Ada\n",
       {"--set", "--force", "Bbs", "sysop " + std::string(115, 'x')},
       "",
       "",
       "Bbs.Ctl:1:1: error: line 1 would be 127 characters long, past the 126 of a piece: its "
       "rest would be read as a line of its own\n"},
  });
}

// A comment line of 185 characters whose second piece, from its 127th character on, reads as a
// statement of its own: `kill always`, then a comment.
std::string comment_with_kill_piece() {
  std::string line =
      "; The rules of the board, as the sysops agreed on them: callers who ask for more time ";
  line += std::string(126 - line.size(), '.');
  line += "kill always ; and the rest of the comment, which ends here.";
  return line + std::string(185 - line.size(), '.');
}

TEST(EditMode, AnUnsetNeverRemovesTheTextOfACommentLine) {
  const std::string comment = comment_with_kill_piece();
  ASSERT_EQ(comment.size(), 185u);
  ASSERT_EQ(comment.substr(126, 11), "kill always");
  const std::string long_line_refusal =
      "Bbs.Ctl:2:1: error: line 2 is 185 characters long, past the 126 of a piece: an edit that "
      "changes its length changes how its later pieces are read; edit it by hand\n";
  const std::string board = "baud 2400\n" + comment + "\nexit 5\n";
  expect_refusals({
      {"--unset of the statement in the comment's second piece", board, unset({"kill"}), "", "",
       long_line_refusal},
      {"--set on the same line, refused as before", board, set({"kill never"}), "", "",
       long_line_refusal},
      {"the comment line first, after the byte-order mark",
       "\xEF\xBB\xBF" + comment + "\r\nbaud 2400\r\n", unset({"kill"}), "", "",
       "Bbs.Ctl:1:1: error: line 1 is 185 characters long, past the 126 of a piece: an edit that "
       "changes its length changes how its later pieces are read; edit it by hand\n"},
  });
  // The same statement on a line of its own goes, and so does a long line that begins with it,
  // its trailing comment with it.
  expect_edits({
      {"a kill line", "baud 2400\nkill always\nexit 5\n", unset({"kill"}), "baud 2400\nexit 5\n",
       "Bbs.Ctl:2: kill: always -> never (the default)\n", ""},
      {"a long line that begins with the statement",
       "baud 2400\nkill always" + std::string(130, ' ') + "; the second piece\nexit 5\n",
       unset({"kill"}), "baud 2400\nexit 5\n", "Bbs.Ctl:2: kill: always -> never (the default)\n",
       ""},
  });
}

// An unset takes the exact key and does not act on a guess: "modem" begins three keys, so all
// three are offered and none is removed. Even a single likely match, baud for "buad", is only
// suggested.
TEST(EditMode, ANameThatIsNoKeyIsRefusedWithTheKeysItCouldMean) {
  expect_refusals({
      {"an ambiguous name", "modem com2\n", unset({"modem"}), "", "",
       "Bbs.Ctl: error: 'modem' is no key of a setting; it could mean modem_init, modem_port or "
       "modem_busy\n"},
      {"a slip of the keyboard", "baud 2400\n", unset({"buad"}), "", "",
       "Bbs.Ctl: error: 'buad' is no key of a setting; it could mean baud\n"},
      {"a read-only key", "verbose\n", unset({"version"}), "", "",
       "Bbs.Ctl: error: no statement sets version: it cannot be unset\n"},
      {"a word that is no attribute", "matrix ask crash\n", unset({"matrix_ask.bogus"}), "", "",
       "Bbs.Ctl: error: 'bogus' is no message attribute of matrix_ask; the attributes are priv, "
       "crash, file_attach, file_request, file_update, kill, audit or receipt\n"},
      {"a word after a key without attributes", "baud 2400\n", unset({"baud.crash"}), "", "",
       "Bbs.Ctl: error: baud holds no message attributes: unset it as baud\n"},
      {"one key twice",
       "baud 2400\n",
       {"--unset", "Bbs", "baud", "baud"},
       "",
       "",
       "Bbs.Ctl: error: baud is edited twice: give it once\n"},
  });
}

// An unknown word is an error when it comes in the given statement, but here it stands on a line
// that the edit does not touch. It is reported as a note with its own position, and the edit goes
// through with status 0.
TEST(EditMode, ErrorsAlreadyInTheFileAreNotesAndDoNotBlockAnEditElsewhere) {
  const Edited edited = edit("bawd 19200\nbaud 2400\n", set({"baud 9600"}));
  EXPECT_EQ(edited.control, "bawd 19200\nbaud 9600\n");
  EXPECT_EQ(edited.run.out, "Bbs.Ctl:2: baud: 2400 -> 9600\n");
  EXPECT_EQ(edited.run.err,
            "Bbs.Ctl:1:1: note: already in the file: Command expected: ' 19200' (unknown word "
            "'bawd'; did you mean 'baud'?)\n");
  EXPECT_EQ(edited.run.status, 0);
}

// The statuses of an edit whose report cannot be written: the file is written, and the status (3)
// and the message say so; an edit that changes nothing has nothing to report (0); a dry run writes
// nothing but its report, and fails with it (1).
TEST(EditMode, AReportThatCannotBeWrittenAfterTheEditSaysTheFileIsWritten) {
  if (testing_windows_programs()) GTEST_SKIP() << devices_are_posix_only;
  struct Unreported {
    const char* what;
    std::vector<std::string> args;
    bool reader_closed;
    int status;
    std::string err;
    std::string control;
  };
  const Unreported cases[] = {
      {"--set on a full disk", set({"baud 9600"}), false, 3,
       "the file is written; standard output: No space left on device\n", "baud 9600\n"},
      {"--unset on a full disk", unset({"baud"}), false, 3,
       "the file is written; standard output: No space left on device\n", ""},
      {"--set to a reader gone", set({"baud 9600"}), true, 3,
       "the file is written; standard output: Broken pipe\n", "baud 9600\n"},
      {"what the file says already", set({"baud 2400"}), false, 0,
       "Bbs.Ctl:1:1: note: baud is 2400 already\n", "baud 2400\n"},
      {"a dry run",
       {"--set", "--dry-run", "Bbs", "baud 9600"},
       false,
       1,
       "standard output: No space left on device\n",
       "baud 2400\n"},
  };
  for (const Unreported& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    folder.write("Bbs.Ctl", "baud 2400\n");
    const RunResult run = run_tarnctl({.args = c.args,
                                       .folder = folder.path(),
                                       .env = utf8_locale,
                                       .stdout_file = c.reader_closed ? "" : "/dev/full",
                                       .stdout_reader_closed = c.reader_closed});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(folder.read("Bbs.Ctl"), c.control);
    EXPECT_EQ(folder.list(), std::vector<std::string>{"Bbs.Ctl"});
  }
}

// A refused command line ends with status 2, nothing tried; a base name that names no control
// file is a refusal of the edit, status 1.
TEST(EditMode, TheCommandLineNeedsABaseNameAndAnItem) {
  struct Refused {
    std::vector<std::string> args;
    std::string err;
    int status = 2;
  };
  const std::vector<Refused> cases = {
      {{"--set", "Bbs"},
       "TarnCtl: --set needs a base name and at least one STATEMENT: TarnCtl --set [--dry-run] "
       "[--force] BASE STATEMENT...\n"},
      {{"--unset"},
       "TarnCtl: --unset needs a base name and at least one KEY: TarnCtl --unset [--dry-run] "
       "BASE KEY...\n"},
      {{"--unset", "--force", "Bbs", "baud"},
       "TarnCtl: unknown option '--force' of --unset; its options are --dry-run and --help\n"
       "A base name that begins with '-' is written after '--' (TarnCtl --unset -- --force) or "
       "as ./--force\n"},
      {{"--set", "Bbs", "baud 9600", "--dry-run"},
       "TarnCtl: '--dry-run' stands after the base name 'Bbs': options go before the base "
       "name\n"},
      {{"--set", "Nowhere", "baud 9600"}, "Nowhere.Ctl: error: No such file or directory\n", 1},
      // The base name and the statement given the other way round: a base name that is not
      // found and reads as what the edit takes, after which stands one that does not.
      {{"--set", "baud 9600", "Bbs"},
       "baud 9600.Ctl: error: No such file or directory\n"
       "TarnCtl: 'baud 9600' reads as a statement and 'Bbs' does not: the base name comes first "
       "(TarnCtl --set BASE STATEMENT...)\n"},
      {{"--set", "Snoop", "exit 5", "Bbs"},
       "Snoop.Ctl: error: No such file or directory\n"
       "TarnCtl: 'Snoop' reads as a statement and 'Bbs' does not: the base name comes first "
       "(TarnCtl --set BASE STATEMENT...)\n"},
      {{"--unset", "matrix_ask.crash", "Bbs"},
       "matrix_ask.Ctl: error: No such file or directory\n"
       "TarnCtl: 'matrix_ask.crash' reads as a key and 'Bbs' does not: the base name comes first "
       "(TarnCtl --unset BASE KEY...)\n"},
      // A board named as a statement word, missing, with a statement after it: no swap to tell.
      {{"--set", "log", "baud 9600"}, "log.Ctl: error: No such file or directory\n", 1},
      {{"--unset", "baud", "exit"}, "baud.Ctl: error: No such file or directory\n", 1},
  };
  for (const Refused& c : cases) {
    const Edited edited = edit("baud 2400\n", c.args);
    EXPECT_EQ(edited.run.status, c.status) << c.args[1];
    EXPECT_EQ(edited.run.out, "") << c.args[1];
    EXPECT_EQ(edited.run.err, c.err) << c.args[1];
    EXPECT_EQ(edited.control, "baud 2400\n") << c.args[1];
    EXPECT_EQ(edited.files, (std::vector<std::string>{"Bbs.Ctl", "Display"})) << c.args[1];
  }
}

TEST(EditMode, TheControlFileIsFoundAsACompileFindsItAndReplacedAsItIs) {
  ScratchFolder folder;
  folder.write("boards/Main.Ctl", "baud 2400\n");
  // The file lies in boards and not in the working folder, so the base name "Main" can be found
  // only through the CTL variable.
  const RunResult run = run_tarnctl({.args = {"--set", "Main", "baud 9600"},
                                     .folder = folder.path(),
                                     .env = {{"CTL", folder / "boards"}}});
  EXPECT_EQ(run.status, 0) << run.err;
  // The file is named as the host names it: on Windows with its separators.
  std::string name = folder / "boards/Main.Ctl";
  // The expected name is built with forward slashes, which a Windows program reports as
  // backslashes.
  if (testing_windows_programs()) std::replace(name.begin(), name.end(), '/', '\\');
  EXPECT_EQ(run.out, name + ":1: baud: 2400 -> 9600\n");
  // The edited text goes back to where the file was found.
  EXPECT_EQ(folder.read("boards/Main.Ctl"), "baud 9600\n");
  // The listing shows that the new text replaced the old file and that nothing else was left in
  // its folder.
  EXPECT_EQ(folder.list("boards"), std::vector<std::string>{"Main.Ctl"});
}

}  // namespace
}  // namespace tarn::test
