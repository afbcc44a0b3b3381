// The chart's texts, written from the system's definitions of its lines.
#include "support/chart_text.h"

#include <sstream>

#include "support/scratch_folder.h"

namespace tarn::test {

// Pads the label with dots to 32 characters and puts the value straight after them, so "Task
// number", 11 characters long, gets 21 dots before its "0". The size test matters because the
// subtraction is unsigned: a longer label would wrap to a huge count. A label of 32 characters or
// more gets no dots at all. An empty value leaves the row ending in its dots.
std::string labelled(const std::string& label, const std::string& value) {
  std::string line = label;
  if (line.size() < 32) line.append(32 - line.size(), '.');
  return line + value + "\n";
}

// Fills the line with dashes to 58 characters: "Echomail" makes 15 with its lead-in and blanks, so
// 43 dashes follow. The title may have at most 51 characters, or the unsigned count wraps. The
// newline in front leaves a blank line above the header when the text before it ends its own line.
std::string section_header(const std::string& title) {
  std::string line = "----- " + title + " ";
  line.append(58 - line.size(), '-');
  return "\n" + line + "\n";
}

// The order is part of the contract: default_chart picks titles by position, 0 to 11, so inserting
// or moving one puts the wrong header over the sections after it.
const std::vector<std::string> section_titles = {
    "About the system log",
    "On machinery and system software",
    "The adventure begins...",
    "Photon torpedoes",
    "Database locations",
    "The Matrix (network)",
    "Echomail",
    "Getting a user connected",
    "The Line-Oriented Editor for Tarn",
    "On-demand context-sensitive help",
    "External support programs",
    "Other stuff",
};

// The class rows in default_chart are aligned by hand under these headings, their numbers ending
// in columns 22, 32, 39, 48 and 55. Changing a width here means changing those rows too.
const char* const class_table_heading =
    "               -- TIME LIMITS --    MAX    - MIN.BAUD -\n"
    "ACCESS LEVEL   PER DAY  PER CALL     DL    LOGON  FILES\n"
    "----------------------------------------------------------\n";

// Adjacent literals join into one string, so the newlines inside them alone decide where lines and
// blank lines fall.
std::string chart_usage() {
  return "\n\nTarnChart [7]\n"
         "Generates a chart that shows file locations and file names and other\n"
         "information about your current Tarn setup.  This program gets its\n"
         "material from the file built by the Tarn compiler.\n\n"
         "You can send the chart to your printer or to a disk file.\n"
         "See the section on `Redirection Of Standard Output' in your DOS\n"
         "manual for details.\n\n\n"
         "EXAMPLE:  To get a chart for this file.... Regular.Prm,\n"
         "          type............................ TarnChart Regular\n";
}

// Builds the whole chart in printing order. Without decoration the opening title, section headers,
// page headings and caste heading drop out, while the setting rows, the class table and the blank
// lines outside those conditions remain.
std::string default_chart(const std::string& file_name, bool decorated) {
  std::string chart;
  auto header = [&](int index) {
    // The index is not checked against the list, so it must stay within 0 to 11.
    if (decorated) chart += section_header(section_titles[static_cast<std::size_t>(index)]);
  };
  // A form feed starts the new page ahead of its heading. The first page has no such heading, so
  // the calls begin with page 2.
  auto page_header = [&](int page) {
    if (decorated) {
      chart += "\n\f\nTarn Control File Chart - " + file_name + " - page " + std::to_string(page) +
               "\n\n";
    }
  };
  if (decorated) {
    chart +=
        "The TARN-VESK Setup Chart\n"
        "Shows every setting that the Tarn host reads from its parameter file.\n";
  }
  chart += "\n\n";
  chart += labelled("Control file", file_name);
  chart += labelled("Compiler version", "7");
  chart += "\n\n";
  header(0);
  chart += labelled("Log file", "") + labelled("Intensity of the log", "Regular");
  header(1);
  chart += labelled("Task number", "0") + labelled("Communications port", "Com1:") +
           labelled("Setup command sent to modem", "") +
           labelled("Maximum baud rate for system", "0") + labelled("Minimum baud for logon", "0") +
           labelled("Minimum baud for graphics", "0") + labelled("To look busy, use", "OFFHOOK") +
           labelled("DoubleDOS<tm> support", "Off");
  header(2);
  // Blanks count in both parts of a row: the indent before "Outside command" uses up 4 of the 32
  // columns, and the blank after "----" or "No" is part of the expected text.
  chart += labelled("Outside command method", "---- ") + labelled("    Outside command", "") +
           labelled("Sysop Zero command method", "---- ") + labelled("    Sysop zero command", "") +
           labelled("Leaving:   Bon Voyage", "") + labelled("Returning: Welcome back", "") +
           labelled("Exit after caller", "No ");
  header(3);
  chart += labelled("Path to F-keys/Snapkeys", "") + labelled("Daily time limit exceeded", "") +
           labelled("Time limit warning", "") + labelled("Too slow for logon", "") +
           labelled("Too slow for file transfer", "");
  header(4);
  chart += labelled("Path to system files", "") + labelled("Path to the nodelist", "") +
           labelled("Name of schedule file", "") + labelled("Name of user file", "");
  page_header(2);
  header(5);
  // The line about IFNA has no value and so bypasses labelled; the indented row after it finishes
  // the sentence and carries the value.
  chart += labelled("Messages assumed to be", "Nothing") + labelled("User asked about", "Nothing") +
           "Minimum priv to see IFNA<tm>'s\n" + labelled("   embedded kludge", "Disgrace") +
           labelled("Crash mail is cheerfully", "Accepted") +
           labelled("Extract incomming ARCmail", "No ") +
           labelled("Exit after incomming ARCmail", "Naw") +
           labelled("Exit after incomming crashmail", "Nope");
  header(6);
  chart += labelled("Min.priv to see SEEN-BY line", "Disgrace") +
           labelled("Toss incomming Echomail", "No ");
  header(7);
  chart += labelled("Access level for new users", "Disgrace") +
           labelled("Use a new user questionaire", "No ") + labelled("New user application", "") +
           labelled("New user answers", "") + labelled("New user #1", "") +
           labelled("New user #2", "") + labelled("Rookie welcome", "") + labelled("Logo", "") +
           labelled("Regular welcome file", "") + labelled("Bulletin", "") +
           labelled("Editorial", "") + labelled("Quotes", "");
  header(8);
  chart += labelled("QUOR: Novice help, intro", "") + labelled("QUOR: Novice help E)dit", "");
  header(9);
  chart += labelled("Msg. section: I)nquire", "") + labelled("File section: L)ocate", "") +
           labelled("File section: C)ontents", "");
  header(10);
  chart += labelled("Kermit", "") + labelled("WXmodem", "") + labelled("ZModem", "");
  header(11);
  chart += labelled("Sysop's name", "") + labelled("Main-menu questionaire", "") +
           labelled("Main-menu answers", "") + labelled("Use sub-dir name for areas", "No ") +
           labelled("File listing date style", "Automatic  ") +
           labelled("Initial keyboard mode", "Off") + labelled("Initial snoop mode", "Off") +
           labelled("Kill rec'd pvt messages", "Never") + labelled("Message area listing", "") +
           labelled("File area listing", "") + labelled("File shown at logoff", "");
  page_header(3);
  chart += "\n\n";
  if (decorated) chart += "\nTHE CASTE SYSTEM: some animals are more equal than others\n\n";
  // The heading is a plain pointer, which cannot be added to a literal, hence the std::string
  // around it.
  chart += std::string(class_table_heading) +
           "Sysop              180       180    900        0      0\n"
           "Asstsysop          100       100    900        0      0\n"
           "Extra               60        60    150        0      0\n"
           "Privil              45        45    150        0      0\n"
           "Normal              45        45    100        0      0\n"
           "Disgrace            30        30     50        0      0\n"
           "Twit                10        10      0        0      0\n";
  chart += "\n\n";
  return chart;
}

// Splits at newlines and drops them. Blank lines are kept as empty strings, but a final newline
// adds no extra entry: "a\n\nb\n" gives "a", "" and "b". Empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a newline runs to the end of the text; start then passes the end and the
    // loop stops.
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Returns the matching lines in chart order, or an empty list.
std::vector<std::string> lines_with_label(const std::string& chart, const std::string& label) {
  std::vector<std::string> found;
  for (const std::string& line : lines_of(chart)) {
    // Searching backwards from position 0 can match only at the start of the line. "Outside
    // command" therefore finds the "Outside command method" row but not the indented "    Outside
    // command" one, and a shortened label may find several rows.
    if (line.rfind(label, 0) == 0) found.push_back(line);
  }
  return found;
}

// Writes the bytes as Bbs.Prm but passes only the base name "Bbs", so the run also depends on the
// program finding the extension itself. The scratch folder is a local that lives until the run has
// returned its result.
RunResult chart_of(const std::string& bytes, bool on_terminal) {
  ScratchFolder folder;
  folder.write("Bbs.Prm", bytes);
  return run_tarnchart(
      {.args = {"Bbs"}, .folder = folder.path(), .stdout_on_terminal = on_terminal});
}

}  // namespace tarn::test
