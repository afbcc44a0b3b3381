// The bundled example, compiled and charted as a sysop would: every section of the chart shows
// the values that the example's statements set.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/chart_text.h"
#include "support/parameter_bytes.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {
namespace {

// What the example sets, section by section, written from its statements.
std::string example_chart_on_the_console() {
  // The chart is assembled in the order in which it is printed, blank lines included, because the
  // test compares the whole text: a section moved here fails even when its values are right.
  std::string chart =
      "\n\n" + labelled("Control file", "Bbs.Prm") + labelled("Compiler version", "7") + "\n\n";
  // The blank after "Trace" belongs to the value, as do those in "On ", "DOS  " and "Private
  // Kill/Sent " below; trimming one breaks the exact comparison.
  chart +=
      labelled("Log file", "DATA\\TARN.LOG") + labelled("Intensity of the log", "Verbose Trace ");
  chart += labelled("Task number", "0") + labelled("Communications port", "Com1:") +
           labelled("Setup command sent to modem", "ATS0=0 V0 E0 M0 X1") +
           labelled("Maximum baud rate for system", "19200") +
           labelled("Minimum baud for logon", "1200") +
           labelled("Minimum baud for graphics", "2400") + labelled("To look busy, use", "DTR") +
           labelled("DoubleDOS<tm> support", "On ");
  // The blanks that open the two indented labels are part of the label, and the 40 is padded to
  // four columns.
  chart += labelled("Outside command method", "Chain") +  // "run" is stored as 3
           labelled("    Outside command", "C:\\DOORS\\TREK.EXE /C1 /N") +
           labelled("Sysop Zero command method", "DOS  ") +
           labelled("    Sysop zero command", "C:\\BOARD\\NIGHTLY.BAT") +
           labelled("Leaving:   Bon Voyage", "DISPLAY\\OUTSIDE") +
           labelled("Returning: Welcome back", "DISPLAY\\RETURN") +
           labelled("Exit after caller", "  40") + "\n";
  chart += labelled("Path to F-keys/Snapkeys", "FKEYS\\") +
           labelled("Daily time limit exceeded", "DISPLAY\\DAYLIMIT") +
           labelled("Time limit warning", "DISPLAY\\TIMEWARN") +
           labelled("Too slow for logon", "DISPLAY\\TOOSLOW") +
           labelled("Too slow for file transfer", "DISPLAY\\XFERBAUD");
  chart += labelled("Path to system files", "DATA\\") +
           labelled("Path to the nodelist", "NODELIST\\") +
           labelled("Name of schedule file", "DATA\\EVENTS") +
           labelled("Name of user file", "DATA\\USERS.BBS");
  // The IFNA line is added without labelled() because it carries no value: its label runs on into
  // the next line, where "Asstsysop" stands. Spellings such as "incomming" and "Naw" must match
  // the printed chart letter for letter.
  chart += labelled("Messages assumed to be", "Private Kill/Sent ") +
           labelled("User asked about", "Crash FileAttach ") + "Minimum priv to see IFNA<tm>'s\n" +
           labelled("   embedded kludge", "Asstsysop") +
           labelled("Crash mail is cheerfully", "Accepted") +
           labelled("Extract incomming ARCmail", "Yes") +
           labelled("Exit after incomming ARCmail", "Naw") +
           labelled("Exit after incomming crashmail", "ErrorLevel 50");
  chart += labelled("Min.priv to see SEEN-BY line", "Sysop") +
           labelled("Toss incomming Echomail", "Yes");
  chart += labelled("Access level for new users", "Disgrace") +
           labelled("Use a new user questionaire", "Yes") +
           labelled("New user application", "DISPLAY\\APPLIC") +
           labelled("New user answers", "DATA\\NEWUSERS") +
           labelled("New user #1", "DISPLAY\\NEWUSER1") +
           labelled("New user #2", "DISPLAY\\NEWUSER2") +
           labelled("Rookie welcome", "DISPLAY\\ROOKIE") + labelled("Logo", "DISPLAY\\LOGO") +
           labelled("Regular welcome file", "DISPLAY\\WELCOME") +
           labelled("Bulletin", "DISPLAY\\BULLETIN") + labelled("Editorial", "DISPLAY\\EDITOR") +
           labelled("Quotes", "DISPLAY\\QUOTES");
  chart += labelled("QUOR: Novice help, intro", "HELP\\EDIT") +
           labelled("QUOR: Novice help E)dit", "HELP\\REPLACE");
  chart += labelled("Msg. section: I)nquire", "HELP\\INQUIRE") +
           labelled("File section: L)ocate", "HELP\\LOCATE") +
           labelled("File section: C)ontents", "HELP\\CONTENTS");
  chart += labelled("Kermit", "C:\\XFER\\KERMIT.EXE") +
           labelled("WXmodem", "C:\\XFER\\WXMODEM.EXE") + labelled("ZModem", "C:\\XFER\\DSZ.COM");
  chart += labelled("Sysop's name", "Morgan Tarnwell") +
           labelled("Main-menu questionaire", "DISPLAY\\QUESTION") +
           labelled("Main-menu answers", "DATA\\ANSWERS") +
           labelled("Use sub-dir name for areas", "Yes") +
           labelled("File listing date style", "dd mmm yyyy") +
           labelled("Initial keyboard mode", "On ") + labelled("Initial snoop mode", "On ") +
           labelled("Kill rec'd pvt messages", "Ask user") +
           labelled("Message area listing", "DISPLAY\\MSGAREA") +
           labelled("File area listing", "DISPLAY\\FILEAREA") +
           labelled("File shown at logoff", "DISPLAY\\BYEBYE");
  chart += "\n\n";
  // The std::string makes the + join text, and the row literals after it merge into one. Numbers
  // are right-aligned, ending at columns 22, 32, 39, 48 and 55, so a changed value needs its
  // padding adjusted: "180" follows 14 blanks after "Sysop", "15" follows 16 after "Twit".
  chart += std::string(class_table_heading) +
           "Sysop              180       180    900        0      0\n"
           "Asstsysop          100       100    900        0      0\n"
           "Extra               60        60    150        0      0\n"
           "Privil              90        60    400        0      0\n"
           "Normal              60        45    200        0   1200\n"
           "Disgrace            30        30     50        0      0\n"
           "Twit                15        10      0     1200      0\n";
  // The last table row already ends its line, so these two newlines print as two empty lines at
  // the end of the chart.
  return chart + "\n\n";
}

TEST(Example, CompilesAndChartsWithEverySetting) {
  ScratchFolder folder;
  // Copying the example's contents into the scratch folder keeps the compiler's output out of the
  // source tree. A failed copy throws, which ends the test.
  std::filesystem::copy(TARN_EXAMPLES_DIR, folder.path(), std::filesystem::copy_options::recursive);
  const RunResult compiled = run_tarnctl({.args = {"Bbs"}, .folder = folder.path()});
  // The chart is made from the parameter file that this run leaves in the folder, so going on
  // after a failed compile would only hide the cause.
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  // Skipping only here means that the compile step is still checked for Windows programs.
  if (testing_windows_programs()) GTEST_SKIP() << terminal_is_posix_only;
  // The expected text is the console's form of the chart, hence a terminal as standard output.
  const RunResult charted =
      run_tarnchart({.args = {"Bbs"}, .folder = folder.path(), .stdout_on_terminal = true});
  // A bad status does not stop the test, so the comparison below can still show where the chart
  // departs.
  EXPECT_EQ(charted.status, 0) << charted.err;
  const std::vector<std::string> got = lines_of(charted.out);
  const std::vector<std::string> want = lines_of(example_chart_on_the_console());
  for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
    EXPECT_EQ(i < got.size() ? got[i] : "<none>", i < want.size() ? want[i] : "<none>")
        << "line " << i + 1;
  }
  // The loop gives readable differences by line; this compares every byte, including line ends
  // that splitting may not show.
  EXPECT_EQ(charted.out, example_chart_on_the_console());
}

}  // namespace
}  // namespace tarn::test
