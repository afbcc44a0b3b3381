// Every report of a setting's value gives the same words: for every key and a table of values of
// its kind, TarnChart --settings and --diff, TarnCtl --plan, the reports of --set and --unset, the
// language server's hover and TarnSetup's list, the built programs run in a fresh folder.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/parameter_file.h"
#include "common/setting_value.h"
#include "common/settings.h"
#include "platform/code_page.h"
#include "setup/choices.h"
#include "setup/values.h"
#include "support/compiler_runs.h"
#include "support/lsp_client.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"
#include "support/settings_runs.h"

namespace tarn::test {
namespace {

// A value of a setting: the words of its statement lines (one line each), and the value's words
// as the reference writes them for TarnChart --settings, in UTF-8.
struct ValueCase {
  std::vector<std::string> statement_words;
  std::string words;
};

// A text with a double quote in it, and one of DOS characters from 128 to 255 (ü, ╔═╗, ░, √).
constexpr char quote_text[] = "Da \"Lee\"";
constexpr char high_text[] = "J\x81rg \xC9\xCD\xBB\xB0\xFB";
constexpr char high_text_utf8[] = "J\u00fcrg \u2554\u2550\u2557\u2591\u221a";
// The same without small letters, for the settings that a compile stores in capitals.
constexpr char quote_capitals[] = "DA\"LEE\"";
constexpr char high_capitals[] = "JRG\xC9\xCD\xBB\xB0\xFB";
constexpr char high_capitals_utf8[] = "JRG\u2554\u2550\u2557\u2591\u221a";

std::string in_quotes(const std::string& text) { return "\"" + text + "\""; }

// The settings whose texts a compile stores in capitals: the log, the transfer commands and the
// names of files.
bool stored_in_capitals(const Setting& setting) {
  const std::string key = setting.key;
  return key == "log" || key.starts_with("extern_") || setting.kind == SettingKind::file_name;
}

std::vector<ValueCase> number_cases(const Setting& setting) {
  // A default outside the range (0 for "none") is one that no statement gives.
  std::vector<ValueCase> cases;
  for (const std::int32_t number : {setting.default_value, setting.minimum, setting.maximum}) {
    if (number < setting.minimum || number > setting.maximum) continue;
    cases.push_back({{std::to_string(number)}, std::to_string(number)});
  }
  return cases;
}

std::vector<ValueCase> level_cases(const Setting& setting) {
  // The statement's level words, and the level table's names in small letters.
  const std::vector<std::pair<std::string, std::string>> levels = {
      {"twit", "twit"},   {"disgrace", "disgrace"},   {"normal", "normal"}, {"privil", "privil"},
      {"extra", "extra"}, {"asstsysop", "asstsysop"}, {"sysop", "sysop"},   {"hidden", "hidden"}};
  const bool logon = std::string(setting.key) == "new_user_level";
  std::vector<ValueCase> cases;
  for (const auto& [word, shown] : levels) {
    if (logon && (shown == "asstsysop" || shown == "sysop" || shown == "hidden")) continue;
    cases.push_back({{(logon ? "level " : "") + word}, shown});
  }
  if (logon) cases.push_back({{"pre-register"}, "30000"});
  return cases;
}

std::vector<ValueCase> text_cases(const Setting& setting) {
  std::string quote = stored_in_capitals(setting) ? quote_capitals : quote_text;
  std::string high = stored_in_capitals(setting) ? high_capitals : high_text;
  std::string high_utf8 = stored_in_capitals(setting) ? high_capitals_utf8 : high_text_utf8;
  if (setting.kind == SettingKind::file_name) {
    // A name has no blanks, and a folder's name ends with a backslash.
    const std::string end = setup::names_a_folder(setting) ? "\\" : "";
    std::erase(quote, ' ');
    std::erase(high, ' ');
    std::erase(high_utf8, ' ');
    quote += end;
    high += end;
    high_utf8 += end;
  }
  // The user file is stored with its extension.
  const std::string extension = std::string(setting.key) == "file_password" ? ".BBS" : "";
  return {{{quote}, in_quotes(quote + extension)},
          {{high}, in_quotes(platform::dos_text_in_utf8(high + extension))}};
}

// The values of each kind: the default, the smallest and largest, every word of a kind with words,
// two attribute bits in both orders, a text with a quote, a text with bytes from 128 to 255.
std::vector<ValueCase> cases_of(const Setting& setting) {
  switch (setting.kind) {
    case SettingKind::flag:
      return {{{""}, "on"}};
    case SettingKind::number:
    case SettingKind::rate:
    case SettingKind::class_limit:
      return number_cases(setting);
    case SettingKind::level:
      return level_cases(setting);
    case SettingKind::port:
      return {{{"com1"}, "com1"}, {{"com2"}, "com2"}};
    case SettingKind::busy_mode:
      return {{{"offhook"}, "offhook"}, {{"dtr"}, "dtr"}};
    case SettingKind::kill_mode:
      return {{{"never"}, "never"}, {{"ask"}, "ask"}, {{"always"}, "always"}};
    case SettingKind::date_style:
      return {{{"yymmdd"}, "yymmdd"},           {{"mm/dd/yy"}, "mm/dd/yy"},
              {{"mm-dd-yy"}, "mm-dd-yy"},       {{"dd mmm yy"}, "dd mmm yy"},
              {{"dd mmm yyyy"}, "dd mmm yyyy"}, {{"none"}, "none"}};
    case SettingKind::method:
      return {{{"exit C:\\OUT.BAT"}, "exit \"C:\\OUT.BAT\""},
              {{"chain C:\\OUT.BAT"}, "chain \"C:\\OUT.BAT\""},
              {{"dos C:\\OUT.BAT"}, "dos \"C:\\OUT.BAT\""},
              {{std::string("run ") + quote_text}, "run " + in_quotes(quote_text)},
              {{std::string("run ") + high_text}, "run " + in_quotes(high_text_utf8)}};
    case SettingKind::attribute_bits:
      return {{{"kill", "file request"}, "file request, kill"},
              {{"file request", "kill"}, "file request, kill"},
              {{"receipt", "priv"}, "priv, receipt"}};
    case SettingKind::text:
    case SettingKind::file_name:
      return text_cases(setting);
    case SettingKind::read_only:
      break;
  }
  return {};
}

// One control file that gives each of its keys one value, and where each key's last line lies.
struct Batch {
  std::string control;
  std::vector<std::string> statements;  // each line, as --set is given it
  std::vector<std::string> later;       // the second line of a value of two, for a second --set
  std::map<const Setting*, ValueCase> values;
  std::map<const Setting*, int> last_line;  // from 0
  std::size_t lines = 0;
};

// The batches: the first gives every key its first value, the second its second, and so on.
std::vector<Batch> batches() {
  std::vector<Batch> result;
  for (const Setting& setting : settings_catalogue()) {
    const std::vector<ValueCase> cases = cases_of(setting);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      if (result.size() <= i) result.emplace_back();
      Batch& batch = result[i];
      for (const std::string& words : cases[i].statement_words) {
        const std::string line = setup::statement_line(setting, words);
        batch.last_line[&setting] = static_cast<int>(batch.lines++);
        (words == cases[i].statement_words.front() ? batch.statements : batch.later)
            .push_back(line);
        batch.control += line + "\n";
      }
      batch.values[&setting] = cases[i];
    }
  }
  return result;
}

// The words of each key in a listing of TarnChart --settings.
std::map<std::string, std::string> listed_words(const std::string& listing) {
  std::map<std::string, std::string> words;
  std::size_t at = 0;
  while (at < listing.size()) {
    const std::size_t end = listing.find('\n', at);
    const std::string line = listing.substr(at, end - at);
    const std::size_t equals = line.find(" = ");
    if (equals != std::string::npos) words[line.substr(0, equals)] = line.substr(equals + 3);
    at = end == std::string::npos ? listing.size() : end + 1;
  }
  return words;
}

ParameterFile loaded(const std::string& bytes) {
  ParameterFile file;
  load_parameter_file(as_bytes(bytes), bytes.size(), file);
  return file;
}

RunResult run_ctl(const ScratchFolder& folder, const std::vector<std::string>& args) {
  return run_tarnctl({.args = args, .folder = folder.path(), .env = utf8_locale});
}

// Whether a report has the line "FILE[:LINE]: KEY: BEFORE -> AFTER".
bool reports(const std::string& report, const std::string& key, const std::string& before,
             const std::string& after) {
  const std::string line = key + ": " + before + " -> " + after + "\n";
  return report.starts_with(line) || report.find("\n" + line) != std::string::npos ||
         report.find(": " + line) != std::string::npos;
}

// Whether a report has a line "FILE:LINE: KEY: ... -> AFTER".
bool reports_after(const std::string& report, const std::string& key, const std::string& after) {
  for (std::size_t at = report.find(": " + key + ": "); at != std::string::npos;
       at = report.find(": " + key + ": ", at + 1)) {
    const std::size_t end = report.find('\n', at);
    if (report.substr(0, end).ends_with(" -> " + after)) return true;
  }
  return false;
}

// Whether a hover says "This line stores WORDS", the words ending the sentence or followed by a
// class limit's unit or class.
bool hover_stores(const std::string& hover, const std::string& words) {
  const std::string said = "This line stores " + words;
  for (const char* after : {".", " minutes", ", for the class"}) {
    if (hover.find(said + after) != std::string::npos) return true;
  }
  return false;
}

class ValueWords : public testing::Test {
 protected:
  void SetUp() override {
    const Compiled defaults = compile("");
    ASSERT_TRUE(defaults.file.has_value()) << defaults.run.err;
    default_file_ = *defaults.file;
    const RunResult listing = settings_of(default_file_);
    ASSERT_EQ(listing.status, 0) << listing.err;
    default_words_ = listed_words(listing.out);
  }

  std::string default_file_;
  std::map<std::string, std::string> default_words_;
};

TEST_F(ValueWords, EveryReportGivesAValueInTheSameWords) {
  for (const Batch& batch : batches()) {
    ScratchFolder folder;
    const Compiled compiled = compile_in(folder, batch.control);
    ASSERT_TRUE(compiled.file.has_value()) << batch.control << compiled.run.err;
    const RunResult listing = settings_of(*compiled.file);
    const std::map<std::string, std::string> listed = listed_words(listing.out);
    const RunResult diff = diff_of(default_file_, *compiled.file);
    const std::vector<setup::SettingValue> setup_list =
        setup::setting_values(loaded(*compiled.file));

    // The plan of the control file against the defaults' parameter file.
    folder.write("Bbs.Prm", default_file_);
    const RunResult plan = run_ctl(folder, {"--plan", "Bbs"});

    // The set of every statement into an empty control file, and the unset of every key of it.
    ScratchFolder edited;
    edited.write("Bbs.Ctl", "");
    // An edit adds one attribute bit to a setting at a time: the second bits in a second run.
    RunResult set;
    for (const std::vector<std::string>* lines : {&batch.statements, &batch.later}) {
      if (lines->empty()) continue;
      // Every value of a setting: those that the check warns about are written with --force.
      std::vector<std::string> set_args = {"--set", "--force", "Bbs"};
      for (const std::string& line : *lines) set_args.push_back(platform::dos_text_in_utf8(line));
      const RunResult run = run_ctl(edited, set_args);
      set.out += run.out;
      set.err += run.err;
    }
    std::vector<std::string> unset_args = {"--unset", "Bbs"};
    for (const auto& [setting, value] : batch.values) unset_args.push_back(setting->key);
    const RunResult unset = run_ctl(edited, unset_args);

    // A hover on the last line of each key.
    ScratchFolder served;
    const std::string uri = file_uri(served / "Bbs.Ctl");
    std::vector<json> messages = opening();
    messages.push_back(did_open(uri, platform::dos_text_in_utf8(batch.control)));
    std::map<const Setting*, int> hover_id;
    int id = 1;
    for (const auto& [setting, line] : batch.last_line) {
      hover_id[setting] = id;
      messages.push_back(request(
          id++, "textDocument/hover",
          {{"textDocument", {{"uri", uri}}}, {"position", {{"line", line}, {"character", 1}}}}));
    }
    for (const json& message : closing()) messages.push_back(message);
    const ServerRun server = run_server(framed_messages(messages), served.path());

    for (const auto& [setting, value] : batch.values) {
      const std::string key = setting->key;
      const std::string& words = value.words;
      const std::string& default_words = default_words_[key];
      SCOPED_TRACE(key + " = " + words);
      EXPECT_EQ(listed.at(key), words);
      const std::string shown = setup_list[setting_index(*setting)].value;
      EXPECT_EQ(platform::dos_text_in_utf8(shown), words);
      const std::string hover =
          server.answer(hover_id[setting]).value()["result"]["contents"]["value"];
      EXPECT_TRUE(hover_stores(hover, words)) << hover;
      if (words == default_words) continue;
      EXPECT_TRUE(reports(diff.out, key, default_words, words)) << diff.out;
      EXPECT_TRUE(reports(plan.out, key, default_words, words)) << plan.out << plan.err;
      // A value of two lines is reached by the second run, from the first line's value.
      EXPECT_TRUE(value.statement_words.size() > 1
                      ? reports_after(set.out, key, words)
                      : reports(set.out, key, default_words + " (the default)", words))
          << set.out << set.err;
      EXPECT_TRUE(reports(unset.out, key, words, default_words + " (the default)"))
          << unset.out << unset.err;
    }
  }
}

// A value's word read back, as the reference writes it, and the number it stands for; nothing
// for a word that the setting's kind does not have.
struct WordCase {
  const char* key;
  const char* word;
  std::optional<std::int32_t> number;
};

TEST(ValueWordsReadBack, EachWordOfAKindGivesItsNumber) {
  const std::vector<WordCase> cases = {
      {"snoop", "on", 1},
      {"snoop", "off", 0},
      {"snoop", "yes", std::nullopt},
      {"exit", "40", 40},
      {"exit", "4O", std::nullopt},
      {"exit", "", std::nullopt},
      {"modem_port", "com2", 1},
      {"modem_port", "com3", std::nullopt},
      {"modem_busy", "dtr", 1},
      {"kill", "ask", 1},
      {"date", "dd mmm yy", 6},
      {"date", "automatic", 0},
      {"date", "none", -1},
      {"outside", "run", 3},
      {"outside", "none", 0},
      {"echo_seenby", "privil", 4},
      {"echo_seenby", "30000", 30000},
      {"echo_seenby", "privilege", std::nullopt},
      {"matrix_ask", "kill", 0x0080},
      {"matrix_ask", "none", 0},
      {"sysop", "Morgan", std::nullopt},
  };
  for (const WordCase& test : cases) {
    const Setting& setting = *find_setting(test.key);
    EXPECT_EQ(number_of_value_word(setting, test.word), test.number)
        << test.key << ": " << test.word;
  }
}

TEST(ValueWordsReadBack, EveryCodedValueReadsBackFromItsWords) {
  for (const Setting& setting : settings_catalogue()) {
    for (const ValueCase& value : cases_of(setting)) {
      // Texts, methods with their command and two attribute bits are no single word.
      const SettingKind kind = setting.kind;
      const bool one_word = kind != SettingKind::text && kind != SettingKind::file_name &&
                            kind != SettingKind::method && kind != SettingKind::attribute_bits;
      const std::optional<std::int32_t> number = number_of_value_word(setting, value.words);
      EXPECT_EQ(number.has_value(), one_word) << setting.key << ": " << value.words;
      if (!number) continue;
      EXPECT_EQ(setting_value_words(setting, {*number, "", false}), value.words) << setting.key;
    }
  }
}

}  // namespace
}  // namespace tarn::test
