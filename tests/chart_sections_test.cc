// The sections of the chart: every field in its line with its words, names and numbers, the texts
// of the string slots (damaged ones too), the section headers, and the class table.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/chart_text.h"
#include "support/parameter_bytes.h"
#include "support/round_trip.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

using Change = std::function<void(std::string&)>;

Change u8_at(std::size_t offset, int value) {
  return [=](std::string& file) { file.at(offset) = static_cast<char>(value); };
}

Change u16_of(std::size_t offset, int value) {
  return [=](std::string& file) { put_u16(file, offset, static_cast<std::uint16_t>(value)); };
}

Change both(Change first, Change second) {
  return [=](std::string& file) {
    first(file);
    second(file);
  };
}

// Appends a text and its NUL to the pool and points the slot at it.
void add_text(std::string& file, std::size_t slot_offset, const std::string& text) {
  put_u16(file, slot_offset, static_cast<std::uint16_t>(file.size() - 0x13C));
  file += text;
  file += '\0';
}

// The one line of the chart that carries `label`, without its line end.
std::vector<std::string> labelled_lines(const std::string& chart, const std::string& label) {
  std::string prefix = labelled(label, "");
  prefix.pop_back();
  return lines_with_label(chart, prefix);
}

std::vector<std::string> one_line(const std::string& label, const std::string& value) {
  std::string line = labelled(label, value);
  line.pop_back();
  return {line};
}

TEST(ChartSections, EachFieldIsShownInItsLine) {
  struct Case {
    const char* label;
    Change change;
    const char* value;
  };
  const Case cases[] = {
      {"Intensity of the log", u8_at(0x006, 1), "Terse "},
      {"Intensity of the log", u8_at(0x005, 1), "Verbose "},
      {"Intensity of the log", u8_at(0x007, 1), "Trace "},
      {"Intensity of the log", both(u8_at(0x005, 1), u8_at(0x007, 1)), "Verbose Trace "},
      {"Intensity of the log", both(u8_at(0x006, 2), both(u8_at(0x005, 1), u8_at(0x007, 255))),
       "Terse Verbose Trace "},
      {"Task number", u8_at(0x009, 255), "255"},
      {"Communications port", u16_of(0x011, 1), "Com2:"},
      {"Maximum baud rate for system", u16_of(0x00B, 19200), "19200"},
      {"Minimum baud for logon", u16_of(0x00D, 300), "300"},
      {"Minimum baud for graphics", u16_of(0x00F, -1), "-1"},
      {"To look busy, use", u8_at(0x025, 1), "DTR"},
      {"To look busy, use", u8_at(0x025, 7), "DTR"},
      {"DoubleDOS<tm> support", u8_at(0x001, 1), "On "},
      {"Outside command method", u8_at(0x019, 1), "Exit "},
      {"Outside command method", u8_at(0x019, 2), "Exec "},
      {"Outside command method", u8_at(0x019, 3), "Chain"},
      {"Outside command method", u8_at(0x019, 4), "DOS  "},
      {"Outside command method", u8_at(0x019, 5), "<unknown-5>"},
      {"Sysop Zero command method", u8_at(0x01A, 2), "Exec "},
      {"Sysop Zero command method", u8_at(0x01A, 255), "<unknown-255>"},
      {"Exit after caller", u8_at(0x00A, 255), " 255"},
      {"Messages assumed to be", u16_of(0x01E, 0x8001), "Private FileUpdate "},
      {"Messages assumed to be", u16_of(0x01E, 0x0004), ""},
      {"Messages assumed to be", u16_of(0x01E, 0xFFFF),
       "Private Crash FileAttach FileRequest FileUpdate Kill/Sent AuditTrail ReceiptRequest "},
      {"User asked about", u16_of(0x020, 0x1082), "Crash Kill/Sent ReceiptRequest "},
      {"User asked about", u16_of(0x020, 0x4810), "FileAttach FileRequest AuditTrail "},
      {"   embedded kludge", u16_of(0x026, 11), "Hidden"},
      {"   embedded kludge", u16_of(0x026, 30000), "#30000"},
      {"Crash mail is cheerfully", u8_at(0x01B, 1), "Refused"},
      {"Extract incomming ARCmail", u8_at(0x022, 1), "Yes"},
      {"Exit after incomming ARCmail", u8_at(0x024, 10), "ErrorLevel 10"},
      {"Exit after incomming crashmail", u8_at(0x01D, 255), "ErrorLevel 255"},
      {"Min.priv to see SEEN-BY line", u16_of(0x017, -2), "Twit"},
      {"Min.priv to see SEEN-BY line", u16_of(0x017, 5), "#5"},
      {"Toss incomming Echomail", u8_at(0x023, 1), "Yes"},
      {"Access level for new users", u16_of(0x013, 30000), "#30000"},
      {"Access level for new users", u16_of(0x013, 6), "Extra"},
      {"Access level for new users", u16_of(0x013, -32768), "#-32768"},
      {"Use a new user questionaire", u8_at(0x004, 1), "Yes"},
      {"Use sub-dir name for areas", u8_at(0x008, 1), "Yes"},
      {"File listing date style", u16_of(0x015, -1), "suppressed"},
      {"File listing date style", u16_of(0x015, -32768), "suppressed"},
      {"File listing date style", u16_of(0x015, 1), "yymmdd     "},
      {"File listing date style", u16_of(0x015, 2), "mm/dd/yy   "},
      {"File listing date style", u16_of(0x015, 3), "mm-dd-yy   "},
      {"File listing date style", u16_of(0x015, 4), "<unknown-4>"},
      {"File listing date style", u16_of(0x015, 5), "<unknown-5>"},
      {"File listing date style", u16_of(0x015, 6), "dd mmm yy  "},
      {"File listing date style", u16_of(0x015, 7), "dd mmm yyyy"},
      {"File listing date style", u16_of(0x015, 8), "<unknown-8>"},
      {"File listing date style", u16_of(0x015, 32767), "<unknown-32767>"},
      {"Initial keyboard mode", u8_at(0x002, 1), "On "},
      {"Initial snoop mode", u8_at(0x003, 128), "On "},
      {"Kill rec'd pvt messages", u8_at(0x01C, 1), "Ask user"},
      {"Kill rec'd pvt messages", u8_at(0x01C, 2), "Always"},
      {"Kill rec'd pvt messages", u8_at(0x01C, 3), "<unknown-3>"},
  };
  for (const Case& c : cases) {
    std::string file = default_parameter_file();
    c.change(file);
    const RunResult run = chart_of(file);
    EXPECT_EQ(run.status, 0) << c.label << c.value;
    EXPECT_EQ(labelled_lines(run.out, c.label), one_line(c.label, c.value)) << c.value;
  }
}

TEST(ChartSections, TheCompilersStatementsLandInTheirLines) {
  ScratchFolder folder;
  folder.write("Bbs.Ctl",
               "trace\nterse\nbaud 19200\nminimum 300\ngraphics 1200\nkeyboard\nsnoop\n"
               "doubledos\nexit 5\nsysop Morgan Tarnwell\n");
  ASSERT_EQ(run_tarnctl({.folder = folder.path()}).status, 0);
  expect_round_trip(folder.read("Bbs.Prm").value_or(""), "the settings charted");
  const RunResult run = run_tarnchart({.args = {"Bbs"}, .folder = folder.path()});
  EXPECT_EQ(run.status, 0);
  const std::pair<const char*, const char*> expected[] = {
      {"Intensity of the log", "Terse Verbose Trace "},
      {"Maximum baud rate for system", "19200"},
      {"Minimum baud for logon", "300"},
      {"Minimum baud for graphics", "1200"},
      {"Initial keyboard mode", "On "},
      {"Initial snoop mode", "On "},
      {"DoubleDOS<tm> support", "On "},
      {"Exit after caller", "   5"},
      {"Sysop's name", "Morgan Tarnwell"},
  };
  for (const auto& [label, value] : expected) {
    EXPECT_EQ(labelled_lines(run.out, label), one_line(label, value)) << label;
  }
}

TEST(ChartSections, TheOtherStatementsLandInTheirLines) {
  ScratchFolder folder;
  folder.write("Bbs.Ctl",
               "; every kind of statement that sets a number, a code or a level\n"
               "modem init ATZ  S0=0\nmodem com2\nmodem dtr\n"
               "outside chain C:\\DOORS\\TREK.EXE /C1\nzero run C:\\BOARD\\NIGHTLY.BAT\n"
               "date none\n"
               "matrix refuse crash\nmatrix after crash exit 50\nmatrix after arcmail exit 60\n"
               "matrix assume priv\nmatrix assume file update\nmatrix ask receipt\n"
               "matrix extract\nmatrix toss\nmatrix kludge asstsysop\n"
               "echo seenby hidden\nkill always\n"
               "logon questionnaire\nlogon pre-register\n"
               "define normal time 50\ndefine normal cume 70\ndefine normal file limit 200\n"
               "define normal logon baud 1200\ndefine normal file baud 2400\n");
  ASSERT_EQ(run_tarnctl({.folder = folder.path()}).status, 0);
  expect_round_trip(folder.read("Bbs.Prm").value_or(""), "the settings charted");
  const RunResult run = run_tarnchart({.args = {"Bbs"}, .folder = folder.path()});
  EXPECT_EQ(run.status, 0);
  const std::pair<const char*, const char*> expected[] = {
      {"Setup command sent to modem", "ATZ  S0=0"},
      {"Communications port", "Com2:"},
      {"To look busy, use", "DTR"},
      {"Outside command method", "Exec "},  // "chain" is stored as 2
      {"    Outside command", "C:\\DOORS\\TREK.EXE /C1"},
      {"Sysop Zero command method", "Chain"},  // "run" is stored as 3
      {"    Sysop zero command", "C:\\BOARD\\NIGHTLY.BAT"},
      {"File listing date style", "suppressed"},
      {"Crash mail is cheerfully", "Refused"},
      {"Exit after incomming crashmail", "ErrorLevel 50"},
      {"Exit after incomming ARCmail", "ErrorLevel 60"},
      {"Messages assumed to be", "Private FileUpdate "},
      {"User asked about", "ReceiptRequest "},
      {"Extract incomming ARCmail", "Yes"},
      {"Toss incomming Echomail", "Yes"},
      {"   embedded kludge", "Asstsysop"},
      {"Min.priv to see SEEN-BY line", "Hidden"},
      {"Kill rec'd pvt messages", "Always"},
      {"Use a new user questionaire", "Yes"},
      {"Access level for new users", "#30000"},
  };
  for (const auto& [label, value] : expected) {
    EXPECT_EQ(labelled_lines(run.out, label), one_line(label, value)) << label;
  }
  EXPECT_EQ(lines_with_label(run.out, "Normal "),
            std::vector<std::string>{"Normal              70        50    200     1200   2400"});
}

TEST(ChartSections, AnExitAfterTheCallerIsFollowedByAnEmptyLine) {
  if (testing_windows_programs()) GTEST_SKIP() << terminal_is_posix_only;
  std::string file = default_parameter_file();
  file[0x00A] = 5;
  EXPECT_NE(chart_of(file, true)
                .out.find("Exit after caller...............   5\n\n"
                          "Path to F-keys/Snapkeys........."),
            std::string::npos);
  EXPECT_NE(chart_of(default_parameter_file(), true)
                .out.find("Exit after caller...............No \nPath to F-keys/Snapkeys"),
            std::string::npos);
}

TEST(ChartSections, EveryTextSlotIsShownAfterItsLabel) {
  // Slot offsets and the labels of their lines; the spare slots are shown nowhere.
  const std::pair<std::size_t, const char*> slots[] = {
      {0x0E4, "Setup command sent to modem"},
      {0x0E6, "Path to F-keys/Snapkeys"},
      {0x0E8, "    Outside command"},
      {0x0EA, "    Sysop zero command"},
      {0x0EC, "Path to system files"},
      {0x0EE, "Name of user file"},
      {0x0F0, "Path to the nodelist"},
      {0x0F2, "Name of schedule file"},
      {0x0F4, "Logo"},
      {0x0F6, "Regular welcome file"},
      {0x0F8, "Bulletin"},
      {0x0FA, "Editorial"},
      {0x0FC, "Quotes"},
      {0x0FE, "Main-menu questionaire"},
      {0x100, "Main-menu answers"},
      {0x102, "New user #1"},
      {0x104, "New user #2"},
      {0x106, "Rookie welcome"},
      {0x108, "New user application"},
      {0x10A, "New user answers"},
      {0x10C, "QUOR: Novice help, intro"},
      {0x10E, "QUOR: Novice help E)dit"},
      {0x110, "Msg. section: I)nquire"},
      {0x112, "File section: L)ocate"},
      {0x114, "File section: C)ontents"},
      {0x116, "Leaving:   Bon Voyage"},
      {0x118, "Returning: Welcome back"},
      {0x11A, "Daily time limit exceeded"},
      {0x11C, "Time limit warning"},
      {0x11E, "Sysop's name"},
      {0x120, "Too slow for logon"},
      {0x122, "Too slow for file transfer"},
      {0x124, "Message area listing"},
      {0x126, "File area listing"},
      {0x12A, "File shown at logoff"},
      {0x12C, "Kermit"},
      {0x12E, "WXmodem"},
      {0x130, "ZModem"},
      {0x13A, "Log file"},
  };
  std::string file = default_parameter_file();
  for (const auto& [offset, label] : slots) {
    add_text(file, offset, "D:\\TEXT" + std::to_string(offset) + "\\");
  }
  for (const std::size_t spare : {0x128, 0x132, 0x134, 0x136, 0x138}) {
    add_text(file, spare, "SPARE" + std::to_string(spare));
  }
  for (const bool on_terminal : stdout_on_terminal_cases()) {
    const RunResult run = chart_of(file, on_terminal);
    EXPECT_EQ(run.status, 0);
    for (const auto& [offset, label] : slots) {
      EXPECT_EQ(labelled_lines(run.out, label),
                one_line(label, "D:\\TEXT" + std::to_string(offset) + "\\"))
          << label;
    }
    EXPECT_EQ(run.out.find("SPARE"), std::string::npos);
  }
}

TEST(ChartSections, SlotsOfADamagedFileNeverReachBeyondIt) {
  // The pool of this file is 0, 0, 'A', 'B', 'C' with no final NUL: pool offsets 0 to 4.
  std::string file = default_parameter_file() + "ABC";
  struct Case {
    int slot;
    const char* value;
  };
  const Case cases[] = {
      {1, ""}, {2, "ABC"}, {4, "C"}, {5, "<damaged>"}, {6, "<damaged>"}, {65535, "<damaged>"},
  };
  for (const Case& c : cases) {
    put_u16(file, 0x13A, static_cast<std::uint16_t>(c.slot));
    const RunResult run = chart_of(file);
    EXPECT_EQ(run.status, 0) << c.slot;
    EXPECT_EQ(labelled_lines(run.out, "Log file"), one_line("Log file", c.value)) << c.slot;
  }
  // The smallest file: a pool of two zero bytes, of which only pool offset 1 is inside.
  std::string smallest = default_parameter_file();
  put_u16(smallest, 0x0E4, 1);
  put_u16(smallest, 0x11E, 2);
  const RunResult run = chart_of(smallest);
  EXPECT_EQ(labelled_lines(run.out, "Setup command sent to modem"),
            one_line("Setup command sent to modem", ""));
  EXPECT_EQ(labelled_lines(run.out, "Sysop's name"), one_line("Sysop's name", "<damaged>"));
}

TEST(ChartSections, SectionHeadersAreWrittenOnlyOffTheConsole) {
  const RunResult on_file = chart_of(default_parameter_file());
  std::vector<std::string> headers;
  for (const std::string& line : lines_of(on_file.out)) {
    if (line.rfind("-----", 0) == 0) headers.push_back(line);
  }
  std::vector<std::string> expected;
  for (const std::string& title : section_titles) {
    const std::string header = section_header(title);
    EXPECT_EQ(header.size(), 60u) << title;
    expected.push_back(header.substr(1, 58));
  }
  expected.push_back(std::string(58, '-'));  // the rule under the class table's headings
  EXPECT_EQ(headers, expected);
  for (const std::string& title : section_titles) {
    EXPECT_NE(on_file.out.find(section_header(title)), std::string::npos) << title;
  }

  if (testing_windows_programs()) GTEST_SKIP() << terminal_is_posix_only;
  const RunResult on_console = chart_of(default_parameter_file(), true);
  EXPECT_EQ(on_console.out.find("----- "), std::string::npos);
  EXPECT_NE(on_console.out.find("Intensity of the log............Regular\n"
                                "Task number.....................0\n"),
            std::string::npos);
  EXPECT_NE(on_console.out.find("Name of user file...............\n"
                                "Messages assumed to be..........Nothing\n"),
            std::string::npos);
}

TEST(ChartSections, TheClassTableShowsTheEntriesInUse) {
  const std::string headings =
      "               -- TIME LIMITS --    MAX    - MIN.BAUD -\n"
      "ACCESS LEVEL   PER DAY  PER CALL     DL    LOGON  FILES\n"
      "----------------------------------------------------------\n";
  std::string file = default_parameter_file();
  auto entry = [&](int index, std::array<int, 7> words) {
    for (std::size_t w = 0; w < words.size(); ++w) {
      put_u16(file, 0x03C + 14 * static_cast<std::size_t>(index) + 2 * w,
              static_cast<std::uint16_t>(words[w]));
    }
  };
  entry(0, {10, 180, 170, 900, 77, 2400, 9600});  // the spare word is not shown
  entry(5, {0, 0, 30, 50, 0, 300, 300});          // level and per-day limit 0: left out
  entry(7, {0, 30, 0, 0, 0, 0, 0});               // level 0 with a per-day limit: Disgrace
  entry(8, {5, -1, 32767, -32768, 0, 19200, 0});  // an unnamed level
  entry(11, {11, 1, 2, 3, 0, 4, 5});
  for (const bool on_terminal : stdout_on_terminal_cases()) {
    const RunResult run = chart_of(file, on_terminal);
    EXPECT_EQ(run.status, 0);
    const std::string table = headings +
                              "Sysop              180       170    900     2400   9600\n"
                              "Asstsysop          100       100    900        0      0\n"
                              "Extra               60        60    150        0      0\n"
                              "Privil              45        45    150        0      0\n"
                              "Normal              45        45    100        0      0\n"
                              "Twit                10        10      0        0      0\n"
                              "Disgrace            30         0      0        0      0\n"
                              "#5                  -1     32767 -32768    19200      0\n"
                              "Hidden               1         2      3        4      5\n"
                              "\n\n";
    ASSERT_GE(run.out.size(), table.size());
    EXPECT_EQ(lines_of(run.out.substr(run.out.size() - table.size())), lines_of(table));
  }
}

}  // namespace
}  // namespace tarn::test
