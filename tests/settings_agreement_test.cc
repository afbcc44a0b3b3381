// The settings mode agrees with the chart and with the decompiler, over control files made from
// the statements with values of every kind: for each compiled file, every value that
// `--settings --json` gives is the one the chart shows in its own words, and the control file
// that `TarnCtl --decompile` writes compiles to a file that `--diff` finds the same.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/settings.h"
#include "platform/code_page.h"
#include "support/chart_text.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"
#include "support/settings_runs.h"

namespace tarn::test {
namespace {

using Json = nlohmann::json;

// Control files of a few statements each, with values of every kind and texts with DOS
// characters; some fail to compile (a rate past 19200), and are passed over.
class ControlFileMaker {
 public:
  // One engine runs through all draws, so a fixed seed gives the same files on each run of one
  // build. Another compiler or standard library may give others: it may draw the two sides of a +
  // in another order or map the engine's numbers differently.
  explicit ControlFileMaker(unsigned seed) : random_(seed) {}

  std::string file() {
    std::string text = "; made for the test\n";
    const int count = pick(1, 14);
    for (int i = 0; i < count; ++i) text += statement() + "\n";
    return text;
  }

 private:
  // Both ends are inclusive. The distribution is built anew for a call, so random_ is the state
  // that carries over from one draw to the next.
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  // The list must not be empty, since the upper end would then be -1. The result refers into the
  // list, which for a braced argument lives only to the end of the full expression, so callers
  // copy the string at once.
  const std::string& one_of(const std::vector<std::string>& items) {
    return items[static_cast<std::size_t>(pick(0, static_cast<int>(items.size()) - 1))];
  }

  // The last two values lie past the signed 16-bit limit, where read_number wraps: 40000 comes out
  // as -25536 and 65535 as -1.
  std::string number() {
    return one_of({"0", "5", "45", "300", "1200", "2400", "19200", "40000", "65535"});
  }
  std::string level() {
    return one_of({"twit", "disgrace", "normal", "privilege", "extra", "asstsysop", "sysop",
                   "hidden", "private"});
  }
  // Bytes above 127 are written as DOS code page characters. A hex escape swallows every hex digit
  // that follows it, so a letter from a to f straight after one would need a split literal.
  std::string text() {
    return one_of({"Morgan Tarnwell", "J\x81rgen Br\x84nd", "\xC9\xCD\xBB box", "ATZ  X1 ",
                   "C:\\DOORS\\TREK.EXE /N", "", "a;b"});
  }
  std::string name() {
    return one_of({"display\\welcome", "D:\\BOARD\\LOGO", "caf\x82", "data\\users.dat", "x.y"});
  }
  // One word for each of the seven classes that expect_classes_agree walks; "hidden", which
  // level() can give, has no class entry there.
  std::string cls() {
    return one_of({"sysop", "asstsysop", "extra", "privilege", "normal", "disgrace", "twit"});
  }

  std::string statement() {
    // Cases 0 to 21 and the default, which takes 22, are equally likely. A new case needs a higher
    // upper bound, or it takes its number from the default.
    switch (pick(0, 22)) {
      case 0:
        return one_of({"baud ", "minimum ", "graphics "}) + number();
      case 1:
        return "exit " + number();
      case 2:
        return one_of({"verbose", "terse", "trace", "keyboard", "snoop", "doubledos"});
      case 3:
        return "sysop " + text();
      case 4:
        return "log " + name();
      case 5:
        return one_of({"logon level twit", "logon level normal", "logon level extra",
                       "logon pre-register", "logon questionnaire"});
      case 6:
        return "define " + cls() + one_of({" time ", " cume ", " file limit "}) + number();
      case 7:
        return "define " + cls() + one_of({" logon baud ", " file baud "}) + number();
      case 8:
        return "modem " + one_of({"com1", "com2", "dtr", "offhook"});
      case 9:
        return "modem init " + text();
      case 10:
        return one_of({"outside ", "zero "}) + one_of({"exit ", "chain ", "run ", "dos "}) + text();
      case 11:
        return "date " +
               one_of({"yymmdd", "mm/dd/yy", "mm-dd-yy", "dd mmm yy", "dd mmm yyyy", "none"});
      case 12:
        return "extern " + one_of({"kermit ", "wxmodem ", "zmodem "}) + text();
      case 13:
        return "show areas";
      case 14:
        return "file " +
               one_of({"welcome ", "bulletin ", "logo ", "byebye ", "quote ", "rookie ",
                       "password ", "edit ", "timewarn ", "msgarea "}) +
               name();
      case 15:
        return "path " + one_of({"system ", "netinfo ", "fpath "}) +
               one_of({"data\\", "C:\\BBS\\"});
      case 16:
        return "matrix refuse crash";
      case 17:
        return "matrix after " + one_of({"crash", "arcmail"}) + " exit " +
               one_of({"5", "40", "255"});
      case 18:
        // These eight words are also the keys of the map in chart_attributes, whose lookup throws
        // for a word it lacks, so a word added here needs its chart name there.
        return "matrix " + one_of({"assume ", "ask "}) +
               one_of({"priv", "crash", "file attach", "file request", "file update", "kill",
                       "audit", "receipt"});
      case 19:
        return one_of({"matrix extract", "matrix toss"});
      case 20:
        return one_of({"matrix kludge ", "echo seenby "}) + level();
      case 21:
        return "kill " + one_of({"always", "ask", "never"});
      default:
        return one_of({"snoop", "kill ask", "baud 9600"});
    }
  }

  std::mt19937 random_;
};

// The chart's name of a level: its name in the level table, or "#" and the number.
std::string chart_level(const Json& level) {
  const std::map<int, std::string> names = {{-2, "Twit"},  {0, "Disgrace"}, {2, "Normal"},
                                            {4, "Privil"}, {6, "Extra"},    {8, "Asstsysop"},
                                            {10, "Sysop"}, {11, "Hidden"}};
  const int number = level["number"];
  const auto found = names.find(number);
  // A level without a name is shown by number: 2 gives "Normal", 1 gives "#1".
  return found != names.end() ? found->second : "#" + std::to_string(number);
}

// The chart's words for a code, by the chart's tables.
std::string chart_code(const std::string& key, const Json& value) {
  const int code = value["code"];
  if (key == "date") {
    // The words are padded to eleven characters because the comparison takes in the whole rest of
    // the chart's line, trailing spaces included.
    const std::map<int, std::string> styles = {{0, "Automatic  "}, {1, "yymmdd     "},
                                               {2, "mm/dd/yy   "}, {3, "mm-dd-yy   "},
                                               {6, "dd mmm yy  "}, {7, "dd mmm yyyy"}};
    // Every negative code counts as no date. Codes 4 and 5 have no entry, so at() throws and the
    // test fails instead of comparing with an invented word.
    return code < 0 ? "suppressed" : styles.at(code);
  }
  if (key == "kill") return std::vector<std::string>{"Never", "Ask user", "Always"}.at(code);
  if (key == "modem_port") return "Com" + std::to_string(code + 1) + ":";
  if (key == "modem_busy") return code != 0 ? "DTR" : "OFFHOOK";
  // Whatever key was not handled above is taken for a method code, 0 to 4. A new kind of coded
  // setting needs its own branch before this line.
  return std::vector<std::string>{"---- ", "Exit ", "Exec ", "Chain", "DOS  "}.at(code);
}

std::string chart_attributes(const Json& words) {
  const std::map<std::string, std::string> names = {
      {"priv", "Private "},           {"crash", "Crash "},
      {"file attach", "FileAttach "}, {"file request", "FileRequest "},
      {"file update", "FileUpdate "}, {"kill", "Kill/Sent "},
      {"audit", "AuditTrail "},       {"receipt", "ReceiptRequest "}};
  if (words.empty()) return "Nothing";
  std::string text;
  // Each name brings its own trailing space, and the order is that of the JSON array: priv and
  // crash give "Private Crash ".
  for (const Json& word : words) text += names.at(word.get<std::string>());
  return text;
}

// What the chart shows after the label of a setting that is not part of the class table, by the
// chart's words; empty for the log's intensity, which three settings share.
std::string chart_words(const Setting& setting, const Json& value) {
  const std::string key = setting.key;
  if (value.is_boolean()) {
    const bool on = value;
    if (key == "doubledos" || key == "keyboard" || key == "snoop") return on ? "On " : "Off";
    if (key == "matrix_refuse_crash") return on ? "Refused" : "Accepted";
    return on ? "Yes" : "No ";
  }
  // The exits are handled by key before the general number case below, which would drop their
  // form: exit 45 is shown as "  45", padded to four places, and exit 0 as a word.
  if (key == "exit") {
    const int exit = value;
    char text[8];
    std::snprintf(text, sizeof text, "%4d", exit);
    return exit != 0 ? text : "No ";
  }
  if (key == "matrix_after_arcmail_exit" || key == "matrix_after_crash_exit") {
    const int exit = value;
    if (exit != 0) return "ErrorLevel " + std::to_string(exit);
    return key == "matrix_after_arcmail_exit" ? "Naw" : "Nope";
  }
  if (value.is_number()) return std::to_string(value.get<int>());
  if (value.is_string()) return value;
  if (value.is_array()) return chart_attributes(value);
  // The objects left at this point are levels, known by their "name" member, and codes. The level
  // is still worded from its number, so the chart is held to the stored value and not to the
  // JSON's own name for it.
  if (value.contains("name")) return chart_level(value);
  return chart_code(key, value);
}

std::string chart_value(const std::string& chart, const std::string& label) {
  const std::vector<std::string> lines = lines_with_label(chart, label);
  // ASSERT_EQ cannot stand in a function that returns a value, so a wrong count is recorded here
  // and the next line guards against an empty list.
  EXPECT_EQ(lines.size(), 1u) << "the chart's lines with the label \"" << label << "\"";
  // The label is cut off by its length in bytes while the line is still DOS text; the rest is then
  // converted, because the JSON strings it is compared with are UTF-8.
  return lines.empty() ? "" : platform::dos_text_in_utf8(lines[0].substr(label.size()));
}

// The rows of the class table, by the level's name: the five limits as the chart shows them.
std::map<std::string, std::vector<int>> class_rows(const std::string& chart) {
  std::map<std::string, std::vector<int>> rows;
  bool in_table = false;
  for (const std::string& line : lines_of(chart)) {
    if (line.rfind("----------", 0) == 0) {
      in_table = true;
      continue;
    }
    // After the ruled line every line that is not blank is read as a class row, so a stray line
    // below the table shows up as a surplus row in expect_classes_agree.
    if (!in_table || line.empty()) continue;
    std::istringstream words(line);
    std::string name;
    std::vector<int> limits(5);
    // The columns come in the order cume, time, file limit, logon baud, file baud; the list of
    // limits in expect_classes_agree must keep the same order.
    words >> name >> limits[0] >> limits[1] >> limits[2] >> limits[3] >> limits[4];
    rows[name] = limits;
  }
  return rows;
}

void expect_classes_agree(const std::string& chart, const Json& settings) {
  const std::map<std::string, std::vector<int>> rows = class_rows(chart);
  std::size_t shown = 0;
  for (const char* entry :
       {"sysop", "asstsysop", "extra", "privil", "normal", "disgrace", "twit"}) {
    const std::string prefix = std::string("classes.") + entry + ".";
    const int level = settings[prefix + "level"];
    const std::vector<int> limits = {
        settings[prefix + "cume"], settings[prefix + "time"], settings[prefix + "file_limit"],
        settings[prefix + "logon_baud"], settings[prefix + "file_baud"]};
    const std::string name = chart_level(Json{{"number", level}});
    // The level alone does not decide: a class at level 0 with a cume of 45 is still expected in
    // the table.
    if (level == 0 && limits[0] == 0) continue;  // the chart leaves such a class out
    ++shown;
    ASSERT_TRUE(rows.contains(name)) << name;
    EXPECT_EQ(rows.at(name), limits) << name;
  }
  // The loop finds rows that are missing or differ; this count finds rows that belong to no class.
  EXPECT_EQ(rows.size(), shown);
}

void expect_chart_agrees(const std::string& chart, const Json& document) {
  const Json& settings = document["settings"];
  for (const Setting& setting : settings_catalogue()) {
    const std::string key = setting.key;
    // Classes are compared through the table at the end, and a setting with an empty label has no
    // line to look up.
    if (key.rfind("classes.", 0) == 0 || *setting.chart_label == '\0') continue;
    if (key == "verbose" || key == "terse" || key == "trace") continue;
    SCOPED_TRACE(key);
    // The document is const, and operator[] of a const JSON object requires the key to exist, so
    // the settings mode must give every key that is looked up here.
    const Json& value = settings[key];
    EXPECT_EQ(chart_value(chart, setting.chart_label), chart_words(setting, value));
    // A method fills two lines of the chart: its word, compared above, and its command under a
    // label that the catalogue entry does not hold.
    if (setting.kind == SettingKind::method) {
      const std::string label = key == "outside" ? "    Outside command............."
                                                 : "    Sysop zero command..........";
      EXPECT_EQ(chart_value(chart, label), value["command"].get<std::string>());
    }
  }
  std::string intensity;
  // The words are joined in this order, so terse and trace together give "Terse Trace ". The first
  // pair is spelled out so that the type of the list can be deduced from it.
  for (const auto& [key, word] :
       {std::pair{"terse", "Terse "}, {"verbose", "Verbose "}, {"trace", "Trace "}}) {
    if (settings[key] == true) intensity += word;
  }
  EXPECT_EQ(chart_value(chart, "Intensity of the log............"),
            intensity.empty() ? "Regular" : intensity);
  EXPECT_EQ(chart_value(chart, "Compiler version................"),
            std::to_string(settings["version"].get<int>()));
  expect_classes_agree(chart, settings);
}

TEST(SettingsAgreement, TheSettingsAgreeWithTheChartAndSurviveTheDecompiler) {
  ControlFileMaker maker(20261224);
  int compiled = 0;
  std::vector<std::string> documents;
  // At most 60 files are tried and the loop stops at 40 that compile. The check for at least 30
  // after it keeps the test from passing with hardly anything compared.
  for (int i = 0; i < 60 && compiled < 40; ++i) {
    const std::string control = maker.file();
    // A failure inside this round prints the control file that led to it.
    SCOPED_TRACE(control);
    const ScratchFolder folder;
    folder.write("Bbs.Ctl", control);
    if (run_tarnctl({.args = {"Bbs"}, .folder = folder.path()}).status != 0) continue;
    ++compiled;
    const RunResult chart = run_tarnchart({.args = {"Bbs"}, .folder = folder.path()});
    ASSERT_EQ(chart.status, 0);
    const RunResult json = run_tarnchart(
        {.args = {"--settings", "--json", "Bbs"}, .folder = folder.path(), .env = utf8_locale});
    ASSERT_EQ(json.status, 0) << json.err;
    expect_chart_agrees(chart.out, Json::parse(json.out));
    documents.push_back(json.out);

    const RunResult decompiled =
        run_tarnctl({.args = {"--decompile", "Bbs"}, .folder = folder.path()});
    // The recovered text is compiled in the same folder under another name, so that both parameter
    // files lie side by side for the diff.
    folder.write("Recovered.Ctl", decompiled.out);
    ASSERT_EQ(run_tarnctl({.args = {"Recovered"}, .folder = folder.path()}).status, 0);
    const RunResult diff =
        run_tarnchart({.args = {"--diff", "Bbs", "Recovered"}, .folder = folder.path()});
    EXPECT_EQ(diff.status, 0) << diff.out << diff.err;
    EXPECT_EQ(diff.out, "no setting differs\n");
  }
  EXPECT_GE(compiled, 30);
  // The documents are checked against the schema together after the loop, and each violation
  // becomes a failure of its own that prints its text.
  for (const std::string& violation : schema_violations("tarn-settings", documents)) {
    EXPECT_EQ(violation, "");
  }
}

}  // namespace
}  // namespace tarn::test
