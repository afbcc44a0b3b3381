// TarnChart --settings as a sysop and a script run it: every key in the catalogue's order, each
// kind of value in the control language's words and as JSON that the published schema accepts,
// only the changed settings with --changed, DOS characters in the locale's character set, values
// that no compile writes, reserved bytes noted, and the files and command lines it refuses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "common/settings.h"
#include "support/chart_text.h"
#include "support/compiler_runs.h"
#include "support/parameter_bytes.h"
#include "support/parameter_fields.h"
#include "support/settings_runs.h"

namespace tarn::test {
namespace {

using Json = nlohmann::ordered_json;  // the keys in the order written

// A control file, lines that its listing must hold, and values that its JSON must hold.
struct Listing {
  std::string name;
  std::string control;
  // Whole lines of the listing; the part before the first " = " is the key under which a line is
  // looked up.
  std::vector<std::string> lines;
  std::vector<std::pair<std::string, std::string>> json;  // key, value as JSON text
};

// Each entry is compiled by itself and listed both as text and as JSON. The numbers to know: exit
// 300 keeps its low byte, 300 - 256 = 44; a class limit is read as signed 16 bits, so 65535 shows
// as -1 and 40000 as 40000 - 65536 = -25536. In JSON a coded value carries its code beside its
// word, and a level or method without a name has null there. Attribute bits show in table order,
// not in the order of the statements.
const std::vector<Listing> kinds = {
    {"flags, the verbose log that trace also switches on",
     "snoop\nkeyboard\ntrace\nmatrix refuse crash\n",
     {"snoop = on", "keyboard = on", "doubledos = off", "trace = on", "verbose = on", "terse = off",
      "matrix_refuse_crash = on", "matrix_toss = off"},
     {{"snoop", "true"}, {"doubledos", "false"}, {"verbose", "true"}}},
    {"exit values, the caller's cut to its low 8 bits",
     "exit 300\nmatrix after crash exit 5\n",
     {"exit = 44", "matrix_after_crash_exit = 5", "matrix_after_arcmail_exit = 0"},
     {{"exit", "44"}, {"matrix_after_crash_exit", "5"}}},
    {"rates",
     "baud 19200\nminimum 300\n",
     {"baud = 19200", "minimum = 300", "graphics = 0"},
     {{"baud", "19200"}, {"graphics", "0"}}},
    {"class limits, signed as the host reads them",
     "define normal time 65535\ndefine twit file limit 40000\ndefine extra logon baud 2400\n",
     {"classes.normal.time = -1", "classes.twit.file_limit = -25536",
      "classes.extra.logon_baud = 2400", "classes.extra.cume = 60", "classes.twit.level = -2"},
     {{"classes.normal.time", "-1"},
      {"classes.extra.logon_baud", "2400"},
      {"classes.sysop.level", "10"}}},
    {"levels by name, in small letters",
     "logon level privilege\nmatrix kludge hidden\necho seenby twit\n",
     {"new_user_level = privil", "matrix_kludge = hidden", "echo_seenby = twit"},
     {{"new_user_level", R"({"number": 4, "name": "privil"})"},
      {"echo_seenby", R"({"number": -2, "name": "twit"})"}}},
    {"a level that the table does not name, as its number",
     "logon pre-register\n",
     {"new_user_level = 30000", "matrix_kludge = disgrace"},
     {{"new_user_level", R"({"number": 30000, "name": null})"},
      {"matrix_kludge", R"({"number": 0, "name": "disgrace"})"}}},
    {"methods exit and chain, with their commands quoted",
     "outside exit DOOR.EXE /N\nzero chain C:\\BOARD\\Z.BAT\n",
     {R"(outside = exit "DOOR.EXE /N")", R"(zero = chain "C:\BOARD\Z.BAT")"},
     {{"outside", R"({"method": "exit", "code": 1, "command": "DOOR.EXE /N"})"},
      {"zero", R"({"method": "chain", "code": 2, "command": "C:\\BOARD\\Z.BAT"})"}}},
    {"methods run and dos, a method without a command",
     "outside run X\nzero dos\n",
     {R"(outside = run "X")", R"(zero = dos "")"},
     {{"outside", R"({"method": "run", "code": 3, "command": "X"})"},
      {"zero", R"({"method": "dos", "code": 4, "command": ""})"}}},
    {"no method",
     "",
     {R"(outside = none "")", R"(zero = none "")"},
     {{"outside", R"({"method": null, "code": 0, "command": ""})"}}},
    {"date style dd mmm yy",
     "date dd mmm yy\n",
     {"date = dd mmm yy"},
     {{"date", R"({"word": "dd mmm yy", "code": 6})"}}},
    {"date style dd mmm yyyy",
     "date dd mmm yyyy\n",
     {"date = dd mmm yyyy"},
     {{"date", R"({"word": "dd mmm yyyy", "code": 7})"}}},
    {"date style yymmdd",
     "date yymmdd\n",
     {"date = yymmdd"},
     {{"date", R"({"word": "yymmdd", "code": 1})"}}},
    {"date style mm/dd/yy",
     "date mm/dd/yy\n",
     {"date = mm/dd/yy"},
     {{"date", R"({"word": "mm/dd/yy", "code": 2})"}}},
    {"date style mm-dd-yy",
     "date mm-dd-yy\n",
     {"date = mm-dd-yy"},
     {{"date", R"({"word": "mm-dd-yy", "code": 3})"}}},
    {"no dates", "date none\n", {"date = none"}, {{"date", R"({"word": "none", "code": -1})"}}},
    {"the date style that lets the host choose, and the other defaults of coded values",
     "",
     {"date = automatic", "kill = never", "modem_port = com1", "modem_busy = offhook",
      "matrix_assume = none"},
     {{"date", R"({"word": "automatic", "code": 0})"},
      {"kill", R"({"word": "never", "code": 0})"},
      {"modem_port", R"({"word": "com1", "code": 0})"},
      {"modem_busy", R"({"word": "offhook", "code": 0})"},
      {"matrix_assume", "[]"}}},
    {"kill, port and busy mode",
     "kill always\nmodem com2\nmodem dtr\n",
     {"kill = always", "modem_port = com2", "modem_busy = dtr"},
     {{"kill", R"({"word": "always", "code": 2})"},
      {"modem_port", R"({"word": "com2", "code": 1})"},
      {"modem_busy", R"({"word": "dtr", "code": 1})"}}},
    {"kill ask", "kill ask\n", {"kill = ask"}, {{"kill", R"({"word": "ask", "code": 1})"}}},
    {"attribute bits in the order of the language's tables",
     "matrix assume kill\nmatrix assume priv\nmatrix assume file update\nmatrix ask receipt\n"
     "matrix ask audit\nmatrix ask crash\nmatrix ask file attach\nmatrix ask file request\n",
     {"matrix_assume = priv, file update, kill",
      "matrix_ask = crash, file attach, file request, audit, receipt"},
     {{"matrix_assume", R"(["priv", "file update", "kill"])"}}},
    {"texts as stored, trailing blanks and backslashes kept",
     "sysop  Morgan   Tarnwell  \nmodem init ATZ ; \"reset\"\nlog data\\tarn.log\n"
     "extern zmodem dsz.com\n",
     {R"(sysop = "Morgan   Tarnwell  ")", R"(modem_init = "ATZ ; "reset"")",
      R"(log = "DATA\TARN.LOG")", R"(extern_zmodem = "DSZ.COM")", R"(extern_kermit = "")"},
     {{"sysop", R"("Morgan   Tarnwell  ")"},
      {"log", R"("DATA\\TARN.LOG")"},
      {"extern_kermit", R"("")"}}},
    {"an empty text", "sysop\n", {R"(sysop = "")"}, {{"sysop", R"("")"}}},
    {"file names and folders",
     "file welcome display\\welcome.txt\npath system c:\\bbs\\\nfile password data\\users.dat\n",
     {R"(file_welcome = "DISPLAY\WELCOME")", R"(file_system = "C:\BBS\")",
      R"(file_password = "DATA\USERS.BBS")", R"(file_logo = "")"},
     {{"file_system", R"("C:\\BBS\\")"}, {"file_logo", R"("")"}}},
    {"the read-only rows",
     "",
     {"version = 7", "task_number = 0", "classes.normal.level = 2"},
     {{"version", "7"}, {"task_number", "0"}}},
};

// getline drops the line feed and adds no empty line after the last one, so an empty text gives an
// empty vector. The result can therefore be compared directly with a list of keys.
std::vector<std::string> lines_of_text(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// One compile serves both forms of the listing, so the text and the JSON describe the same bytes.
// The JSON documents are gathered on the way and held against the schema after the loop in a
// single call.
TEST(SettingsMode, EachKindOfValueInTheControlLanguagesWordsAndAsJson) {
  std::vector<std::string> documents;
  for (const Listing& listing : kinds) {
    SCOPED_TRACE(listing.name);
    const Compiled compiled = compile(listing.control);
    ASSERT_EQ(compiled.run.status, 0) << compiled.run.err;
    const RunResult text = settings_of(*compiled.file);
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.err, "");
    for (const std::string& line : listing.lines) {
      const std::string key = line.substr(0, line.find(" = "));
      EXPECT_EQ(line_of_key(text.out, key), line);
    }
    const RunResult json = settings_of(*compiled.file, {"--json"});
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.err, "");
    const Json document = Json::parse(json.out);
    for (const auto& [key, value] : listing.json) {
      // The keys in the table must be ones the JSON holds, because operator[] on a const document
      // does not add or default a missing member. Both sides are parsed values, so spacing does
      // not count.
      EXPECT_EQ(document["settings"][key], Json::parse(value)) << key;
    }
    EXPECT_EQ(document["damaged"], Json::array());
    documents.push_back(json.out);
  }
  // The answer holds one string for each document in the same order, empty where the schema is
  // met. The loop adds exactly one document per entry or leaves the test, so the index also finds
  // the entry's name.
  const std::vector<std::string> violations = schema_violations("tarn-settings", documents);
  for (std::size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(violations[i], "") << kinds[i].name;
}

// Both forms are compared as vectors, so a missing, extra, repeated or displaced key shows up. The
// catalogue's own keys are held to a fixed list in settings_catalogue_test.cc, which leaves the
// order and completeness of the output to prove here.
TEST(SettingsMode, EveryKeyIsListedOnceInTheCataloguesOrderAndNothingElse) {
  const RunResult run = settings_of(default_parameter_file());
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> keys;
  for (const std::string& line : lines_of_text(run.out))
    keys.push_back(line.substr(0, line.find(" = ")));
  std::vector<std::string> catalogue;
  for (const Setting& setting : settings_catalogue()) catalogue.emplace_back(setting.key);
  EXPECT_EQ(keys, catalogue);
  // A listing and a catalogue cut short in the same way would still be equal; the fixed count
  // rules that out.
  EXPECT_EQ(keys.size(), 109u);

  const Json document = Json::parse(settings_of(default_parameter_file(), {"--json"}).out);
  std::vector<std::string> json_keys;
  // items() gives the written order only because Json is the ordered type; the library's plain
  // json type sorts its keys.
  for (const auto& [key, value] : document["settings"].items()) json_keys.push_back(key);
  EXPECT_EQ(json_keys, catalogue);
  EXPECT_EQ(document["format"], "tarn-settings");
  EXPECT_EQ(document["format_version"], 1);
  EXPECT_EQ(document["file"], "Bbs.Prm");
  EXPECT_EQ(document["parameter_file_version"], 7);
  EXPECT_EQ(document["changed_only"], false);
}

TEST(SettingsMode, TheDefaultsAsAFileWithoutStatementsHoldsThem) {
  // The values of the published layout's starting record: the seven classes, version 7, and
  // every other field 0 and every text not set.
  const std::string listing = settings_of(default_parameter_file()).out;
  // A chosen part of the 109 lines, with each of the seven classes present. A level field holding
  // 0 shows as disgrace, because 0 is that class's level, so new_user_level, matrix_kludge and
  // echo_seenby have a name even when no statement set them.
  const std::vector<std::string> expected = {"sysop = \"\"",
                                             "baud = 0",
                                             "verbose = off",
                                             "exit = 0",
                                             "new_user_level = disgrace",
                                             "logon_questionnaire = off",
                                             "classes.sysop.level = 10",
                                             "classes.sysop.time = 180",
                                             "classes.sysop.cume = 180",
                                             "classes.sysop.file_limit = 900",
                                             "classes.asstsysop.cume = 100",
                                             "classes.extra.file_limit = 150",
                                             "classes.privil.time = 45",
                                             "classes.privil.file_limit = 150",
                                             "classes.normal.cume = 45",
                                             "classes.normal.file_limit = 100",
                                             "classes.disgrace.level = 0",
                                             "classes.disgrace.time = 30",
                                             "classes.disgrace.file_limit = 50",
                                             "classes.twit.level = -2",
                                             "classes.twit.cume = 10",
                                             "classes.twit.file_limit = 0",
                                             "classes.twit.file_baud = 0",
                                             "modem_init = \"\"",
                                             "show_names = off",
                                             "file_byebye = \"\"",
                                             "matrix_kludge = disgrace",
                                             "echo_seenby = disgrace",
                                             "version = 7",
                                             "task_number = 0"};
  for (const std::string& line : expected) {
    EXPECT_EQ(line_of_key(listing, line.substr(0, line.find(" = "))), line);
  }
}

TEST(SettingsMode, ChangedListsOnlyWhatDiffersFromTheDefaults) {
  struct Case {
    std::string name;
    std::string control;
    std::string listing;
  };
  // What counts is the value shown, not whether a statement was given: define sysop time 180
  // repeats the default 180 and stays out. In the last case the statements begin with kill and end
  // with sysop, while the listing begins with sysop and ends with kill, because it follows the
  // catalogue.
  const std::vector<Case> cases = {
      {"no statement", "", ""},
      {"statements that store the defaults, and an empty text, which shows as a text not set",
       "kill never\nmodem com1\ndefine sysop time 180\nsysop\n", ""},
      {"a few settings, in the catalogue's order",
       "kill ask\nbaud 2400\ndefine twit cume 15\nsysop Morgan\n",
       "sysop = \"Morgan\"\nbaud = 2400\nclasses.twit.cume = 15\nkill = ask\n"},
  };
  std::vector<std::string> documents;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Compiled compiled = compile(c.control);
    ASSERT_EQ(compiled.run.status, 0) << compiled.run.err;
    const RunResult run = settings_of(*compiled.file, {"--changed"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.listing);
    const RunResult json = settings_of(*compiled.file, {"--changed", "--json"});
    const Json document = Json::parse(json.out);
    EXPECT_EQ(document["changed_only"], true);
    // The JSON must list the same keys as the text in the same order. Joined into one string, as
    // "sysop baud classes.twit.cume kill ", they compare in one step, and both strings are empty
    // when nothing changed.
    std::string listed;
    for (const auto& [key, value] : document["settings"].items()) listed += key + " ";
    std::string expected;
    for (const std::string& line : lines_of_text(c.listing)) {
      expected += line.substr(0, line.find(" = ")) + " ";
    }
    EXPECT_EQ(listed, expected);
    documents.push_back(json.out);
    // The options in either order.
    EXPECT_EQ(settings_of(*compiled.file, {"--json", "--changed"}).out, json.out);
  }
  for (const std::string& violation : schema_violations("tarn-settings", documents)) {
    EXPECT_EQ(violation, "");
  }
}

TEST(SettingsMode, DosCharactersInTheLocalesCharacterSetOnAPipeAndOnATerminal) {
  // The sysop's name holds an u-umlaut (0x81) and a backslash before an x; the log file a
  // box-drawing character (0xC9).
  const std::string control = "sysop J\x81rgen \\x1\nlog c:\\\xC9x\n";
  const Compiled compiled = compile(control);
  ASSERT_EQ(compiled.run.status, 0) << compiled.run.err;
  struct Case {
    std::string name;
    Environment env;
    std::string sysop;
    std::string log;
  };
  // In UTF-8 the byte 0x81 becomes C3 BC and 0xC9 becomes E2 95 94. The second case empties LC_ALL
  // and LC_CTYPE so that LANG decides, since either of them would take precedence over it when
  // set. The x of the log path is expected as X because the path is stored in capitals.
  std::vector<Case> cases = {
      {"UTF-8", utf8_locale, "sysop = \"J\xC3\xBCrgen \\x1\"", "log = \"C:\\\xE2\x95\x94X\""},
      {"LANG naming UTF-8",
       {{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", "C.UTF-8"}},
       "sysop = \"J\xC3\xBCrgen \\x1\"",
       "log = \"C:\\\xE2\x95\x94X\""},
  };
  if (!testing_windows_programs()) {
    // A character that the C locale lacks shows as \x and two hex digits. A real backslash before
    // an x is itself written \x5C, or the typed \x1 would read as such an escape. The backslash
    // after C: needs no such care, because the character that follows it in the file is 0xC9, not
    // an x; the output there is a plain backslash followed by \xC9.
    cases.push_back({"C", c_locale, "sysop = \"J\\x81rgen \\x5Cx1\"", "log = \"C:\\\\xC9X\""});
  }
  for (const Case& c : cases) {
    // A pipe and a terminal are both tried because a program may write text to them by different
    // routes; the expected lines are the same.
    for (const bool on_terminal : stdout_on_terminal_cases()) {
      SCOPED_TRACE(c.name + (on_terminal ? ", on a terminal" : ", on a pipe"));
      const ScratchFolder folder;
      folder.write("Bbs.Prm", *compiled.file);
      const RunResult run = run_tarnchart({.args = {"--settings", "Bbs"},
                                           .folder = folder.path(),
                                           .env = c.env,
                                           .stdout_on_terminal = on_terminal});
      EXPECT_EQ(run.status, 0);
      std::string out = run.out;
      std::erase(out, '\r');  // a terminal ends its lines with CR LF
      EXPECT_EQ(line_of_key(out, "sysop"), c.sysop);
      EXPECT_EQ(line_of_key(out, "log"), c.log);
    }
  }
  // JSON is UTF-8 whatever the locale.
  for (const Environment& env : {utf8_locale, c_locale}) {
    // Here the C locale gives no \x escapes: both locales must yield the same characters.
    const Json document = Json::parse(settings_of(*compiled.file, {"--json"}, env).out);
    EXPECT_EQ(document["settings"]["sysop"], "J\xC3\xBCrgen \\x1");
    EXPECT_EQ(document["settings"]["log"], "C:\\\xE2\x95\x94X");
  }
}

TEST(SettingsMode, ValuesThatNoCompileWritesAreShownWithoutHarm) {
  // The date codes that have a word are -1 to 3, 6 and 7, so 4 has none; the methods end at 4, so
  // 9 has none either. The attribute word 0x0005 is priv, 1, plus a bit without a name, 4. The
  // flag doubledos holds 2, not 1, and still shows as on. The slot value 400 leads to no text
  // within the file.
  std::string damaged = default_file_with({
      byte_at(field::date_style, 4),
      byte_at(field::outside_method, 9),
      byte_at(field::kill_mode, 7),
      word_at(field::com_port, 5),
      byte_at(field::busy_method, 3),
      word_at(field::assumed_attrs, 0x0005),
      byte_at(field::doubledos, 2),
      byte_at(field::task_number, 3),
      word_at(field::sysop_name, 2),
      word_at(field::welcome_file, 400),
  });
  // The sysop slot set to 2 above leads to this text, so it is added at the end of the finished
  // file. No 0 byte follows it: the text ends where the file ends and is still shown whole.
  // Control characters appear in caret form, 0x07 as ^G and 0x0A as ^J, which keeps the value on
  // one line.
  damaged += "Ada\x07\n";
  const RunResult run = settings_of(damaged);
  // Unknown values are something to show, not errors: the status stays 0 and standard error empty.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = {
      "date = <unknown-4>",       "outside = <unknown-9> \"\"",
      "kill = <unknown-7>",       "modem_port = <unknown-5>",
      "modem_busy = <unknown-3>", "matrix_assume = priv, <unknown-4>",
      "doubledos = on",           "task_number = 3",
      "sysop = \"Ada^G^J\"",      "file_welcome = <damaged>",
  };
  for (const std::string& line : lines) {
    EXPECT_EQ(line_of_key(run.out, line.substr(0, line.find(" = "))), line);
  }
  const RunResult json = settings_of(damaged, {"--json"});
  const Json document = Json::parse(json.out);
  const Json& settings = document["settings"];
  // The word is null but the code stays, so a reader of the JSON still learns what the file holds.
  EXPECT_EQ(settings["date"], Json::parse(R"({"word": null, "code": 4})"));
  EXPECT_EQ(settings["outside"], Json::parse(R"({"method": null, "code": 9, "command": ""})"));
  EXPECT_EQ(settings["modem_port"], Json::parse(R"({"word": null, "code": 5})"));
  EXPECT_EQ(settings["matrix_assume"], Json::parse(R"(["priv", "<unknown-4>"])"));
  EXPECT_EQ(settings["doubledos"], true);
  EXPECT_EQ(settings["sysop"], "Ada\a\n");
  // null sets a text that cannot be read apart from one not set, which is an empty string. The key
  // is named again in the damaged list checked next.
  EXPECT_EQ(settings["file_welcome"], nullptr);
  EXPECT_EQ(document["damaged"], Json::parse(R"(["file_welcome"])"));
  EXPECT_EQ(schema_violations("tarn-settings", {json.out})[0], "");
}

TEST(SettingsMode, ReservedBytesThatAreNotZeroAreNoted) {
  // One patch for each of four reserved ranges. Five classes, 7 to 11, fill the 70 bytes from
  // 0x09E to 0x0E3, 14 bytes each; the day_limit of class 9 lies among them and is therefore
  // reported as part of that range, not as a class limit.
  const std::string file = default_file_with({
      byte_at(0x028, 1),
      byte_at(field::class_field(2, field::spare), 9),
      word_at(field::spare_slot, 7),
      byte_at(field::class_field(9, field::day_limit), 1),
  });
  for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--json"}}) {
    const RunResult run = settings_of(file, options);
    EXPECT_EQ(run.status, 0);
    // A note names the whole range even when a single byte in it is set, and the notes come in
    // order of offset: classes[7-11] precedes spare_slot although it was patched last.
    EXPECT_EQ(run.err,
              "Bbs.Prm: note: the bytes 0x028 to 0x03B (reserved) are not all 0, as a compile "
              "writes them\n"
              "Bbs.Prm: note: the bytes 0x060 to 0x061 (classes[2].spare) are not all 0, as a "
              "compile writes them\n"
              "Bbs.Prm: note: the bytes 0x09E to 0x0E3 (classes[7-11]) are not all 0, as a "
              "compile writes them\n"
              "Bbs.Prm: note: the bytes 0x128 to 0x129 (spare_slot) are not all 0, as a compile "
              "writes them\n");
    // The notes go to standard error alone. Standard output has to match that of an untouched
    // default file byte for byte, in JSON as well.
    EXPECT_EQ(run.out, settings_of(default_parameter_file(), options).out);
  }
}

TEST(SettingsMode, AFileThatCannotBeReadIsReportedInOneLine) {
  struct Case {
    std::string name;
    std::string bytes;  // of Bbs.Prm; none when it is made otherwise
    std::string err;
  };
  std::string other_version = default_parameter_file();
  // The version is the first byte of the file; the rest stays as compiled, so that the version is
  // the one thing to object to.
  other_version[0] = 6;
  // The order of checks shows in the second case: 300 zero bytes also lack version 7, yet the
  // length is what is reported. The length has to come first, as a short file may lack the fields
  // that are read later.
  const std::vector<Case> cases = {
      {"no such file", "", "Bbs.Prm: No such file or directory\n"},
      {"too short", std::string(300, '\0'), "Bbs.Prm: 300 bytes, too short for a parameter file\n"},
      {"another version", other_version, "Bbs.Prm: version 6, not 7\n"},
      {"a folder", "", "Bbs.Prm: Is a directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchFolder folder;
    // A case with empty bytes that is not the folder case writes nothing, which is how the first
    // one gets its missing file.
    if (c.name == "a folder") {
      folder.make_folder("Bbs.Prm");
    } else if (!c.bytes.empty()) {
      folder.write("Bbs.Prm", c.bytes);
    }
    for (const std::vector<std::string>& options : {std::vector<std::string>{}, {"--json"}}) {
      std::vector<std::string> args = {"--settings"};
      args.insert(args.end(), options.begin(), options.end());
      args.push_back("Bbs");
      const RunResult run = run_tarnchart({.args = args, .folder = folder.path()});
      EXPECT_EQ(run.status, 1);
      // With --json too, nothing may reach standard output, so that a script does not take a
      // fragment for a document.
      EXPECT_EQ(run.out, "");
      // The wording alone is skipped; status and empty output have been checked by then.
      if (c.name == "a folder" && testing_windows_programs()) continue;  // Windows says otherwise
      EXPECT_EQ(run.err, c.err);
    }
  }
}

TEST(SettingsMode, ABaseNameOrAPathEndingInPrmInAnyCase) {
  const ScratchFolder folder;
  // The rate of 2400 marks the file: a default file would list baud = 0, so the value proves that
  // this one was read.
  folder.write("boards/Main.PRM", default_file_with({word_at(field::max_baud, 2400)}));
  // These five spellings lead to Main.PRM: without an ending, with the ending as stored, with
  // another case in the ending or in the name, and with the ending Ctl, which gives way to that of
  // the parameter file.
  for (const char* name : {"boards/Main", "boards/Main.PRM", "boards/Main.prm", "boards/main.Prm",
                           "boards/Main.Ctl"}) {
    const RunResult run = run_tarnchart({.args = {"--settings", name}, .folder = folder.path()});
    EXPECT_EQ(run.status, 0) << name << "\n" << run.err;
    EXPECT_EQ(line_of_key(run.out, "baud"), "baud = 2400") << name;
  }
  // After "--" a base name may begin with "-".
  folder.write("-x.Prm", default_parameter_file());
  const RunResult run =
      run_tarnchart({.args = {"--settings", "--", "-x"}, .folder = folder.path()});
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST(SettingsMode, CommandLinesThatDoNotFitAreRefused) {
  const std::string advice = "A base name that begins with '-' is written after '--' ";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Options are not counted as base names: --settings --json has 0. An option after the base name
  // gets a message of its own and is not counted as a second name, which would give the misleading
  // number 2.
  const std::vector<Case> cases = {
      {{"--settings"}, "TarnChart: --settings needs one base name (BASE), not 0\n"},
      {{"--settings", "--json"}, "TarnChart: --settings needs one base name (BASE), not 0\n"},
      {{"--settings", "Bbs", "Other"}, "TarnChart: --settings needs one base name (BASE), not 2\n"},
      {{"--settings", "Bbs", "--json"},
       "TarnChart: '--json' stands after the base name 'Bbs': options go before the base name\n"},
      {{"--settings", "--jsn", "Bbs"},
       "TarnChart: unknown option '--jsn' of --settings; its options are --changed, --json and "
       "--help\n" +
           advice + "(TarnChart --settings -- --jsn) or as ./--jsn\n"},
  };
  const ScratchFolder folder;
  // The file is there, so a refusal can come only from the arguments.
  folder.write("Bbs.Prm", default_parameter_file());
  for (const Case& c : cases) {
    const RunResult run = run_tarnchart({.args = c.args, .folder = folder.path()});
    EXPECT_EQ(run.status, 1) << testing::PrintToString(c.args);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err) << testing::PrintToString(c.args);
  }
  const RunResult help = run_tarnchart({.args = {"--settings", "--help"}});
  EXPECT_EQ(help.status, 0);
  // rfind with position 0 can match only at the very start, so this tests the beginning of the
  // text and leaves the rest of the help free to change.
  EXPECT_EQ(help.out.rfind("Usage: TarnChart --settings [--changed] [--json] BASE\n", 0), 0u)
      << help.out;
}

TEST(SettingsMode, AFailedWriteOfTheListingIsReported) {
  if (testing_windows_programs()) GTEST_SKIP() << devices_are_posix_only;
  const ScratchFolder folder;
  folder.write("Bbs.Prm", default_parameter_file());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--settings", "Bbs"}, {"--settings", "--json", "Bbs"}}) {
    // Writes to /dev/full fail with the error for a full device. As output is commonly buffered,
    // such an error may appear only when the buffer is flushed at the end, so a program that
    // checks nothing after its last write would finish with status 0.
    const RunResult run =
        run_tarnchart({.args = args, .folder = folder.path(), .stdout_file = "/dev/full"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "standard output: No space left on device\n");
  }
}

}  // namespace
}  // namespace tarn::test
