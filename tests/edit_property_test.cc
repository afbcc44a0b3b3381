// The edit of the language core over control files made from a seed and random edits to random
// valid values: the edited file compiles, its parameter file differs from the old one in the
// edited settings only (setting by setting, by the catalogue), each of them says what was asked,
// every byte outside the edited stretch is the same, and the splices handed back make the new
// bytes of the old ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "common/settings.h"
#include "language/compilation.h"
#include "language/edit_engine/edit_engine.h"
#include "language/in_memory.h"

namespace tarn {
namespace {

using Random = std::mt19937;

// Both ends can come up, and low must not be above high. Each call moves the shared generator on,
// so adding or dropping a draw anywhere changes what all later rounds of a test see.
int between(Random& random, int low, int high) {
  return std::uniform_int_distribution<int>(low, high)(random);
}

// Returns a reference into choices, so the list must outlive its use. The list must not be empty
// either: the upper end would be -1, below the lower one.
template <typename T>
const T& one_of(Random& random, const std::vector<T>& choices) {
  return choices[static_cast<std::size_t>(
      between(random, 0, static_cast<int>(choices.size()) - 1))];
}

// A statement and the keys of the settings it sets.
struct Statement {
  // The plain form, one blank between words. It goes to the edit as it stands, while written()
  // varies it for a control file.
  std::string text;
  // More than one key where a single line sets several settings, as trace does.
  std::vector<std::string> keys;
  bool keeps_rest = false;  // it stores the rest of its line: no comment may follow it
};

// Runs in step with class_keys: one index picks the word a statement uses here and the part of the
// setting's key there. The two differ at index 3, privilege against privil, so an entry added to
// one needs its partner in the other.
const std::vector<std::string> levels = {"twit",  "disgrace",  "normal", "privilege",
                                         "extra", "asstsysop", "sysop"};
const std::vector<std::string> class_keys = {"twit",  "disgrace",  "normal", "privil",
                                             "extra", "asstsysop", "sysop"};

// Only the letters A to Z, so a word never brings in a blank, a semicolon or a line end that would
// change how its statement is read.
std::string word(Random& random, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>('A' + between(random, 0, 25));
  return text;
}

// One statement of a kind chosen at random, with a random valid value.
Statement statement(Random& random) {
  // Drawn on every call, though only the rates and the logon baud use it.
  const std::string number = std::to_string(between(random, 0, 19200));
  // 0 to 16 have a case each and 17 falls to the default. A new kind needs the upper end raised as
  // well, or it is never drawn.
  switch (between(random, 0, 17)) {
    case 0: {
      const std::vector<std::string> rates = {"baud", "minimum", "graphics"};
      const std::string& rate = one_of(random, rates);
      return {rate + " " + number, {rate}};
    }
    case 1:
      return {"exit " + std::to_string(between(random, 0, 255)), {"exit"}};
    case 2: {
      // The words as typed beside the key they set: blanks in the one are underscores in the
      // other.
      const std::vector<std::pair<std::string, std::string>> flags = {
          {"verbose", "verbose"},
          {"terse", "terse"},
          {"keyboard", "keyboard"},
          {"snoop", "snoop"},
          {"doubledos", "doubledos"},
          {"logon questionnaire", "logon_questionnaire"},
          {"show names", "show_names"},
          {"matrix refuse crash", "matrix_refuse_crash"},
          {"matrix extract", "matrix_extract"},
          {"matrix toss", "matrix_toss"}};
      const auto& [text, key] = one_of(random, flags);
      return {text, {key}};
    }
    case 3:
      // The one statement here with two keys. An unset of either key can be refused because of it,
      // which the second test allows for.
      return {"trace", {"trace", "verbose"}};
    case 4:
      return {
          "sysop " + word(random, 3) + " " + word(random, between(random, 1, 8)), {"sysop"}, true};
    case 5:
      return {"log C:\\" + word(random, 5) + ".LOG", {"log"}, true};
    case 6:
      return {"modem init AT" + word(random, 3), {"modem_init"}, true};
    case 7: {
      const std::size_t level = static_cast<std::size_t>(between(random, 0, 6));
      const std::vector<std::pair<std::string, std::string>> items = {
          {"time", "time"}, {"cume", "cume"}, {"file limit", "file_limit"}};
      const auto& [item, key] = one_of(random, items);
      // With level 3 and the item time this gives "define privilege time 45" and the key
      // classes.privil.time.
      return {"define " + levels[level] + " " + item + " " + std::to_string(between(random, 0, 99)),
              {"classes." + class_keys[level] + "." + key}};
    }
    case 8: {
      const std::size_t level = static_cast<std::size_t>(between(random, 0, 6));
      return {"define " + levels[level] + " logon baud " + number,
              {"classes." + class_keys[level] + ".logon_baud"}};
    }
    case 9: {
      if (between(random, 0, 3) == 0) return {"logon pre-register", {"new_user_level"}};
      // Stops at index 4, extra: asstsysop and sysop are not drawn as the level of a new user.
      return {"logon level " + levels[static_cast<std::size_t>(between(random, 0, 4))],
              {"new_user_level"}};
    }
    case 10: {
      // Two words share each key, so a control file can come to set one setting on several lines,
      // with different values.
      const std::vector<std::pair<std::string, std::string>> words = {{"com1", "modem_port"},
                                                                      {"com2", "modem_port"},
                                                                      {"dtr", "modem_busy"},
                                                                      {"offhook", "modem_busy"}};
      const auto& [text, key] = one_of(random, words);
      return {"modem " + text, {key}};
    }
    case 11: {
      const std::vector<std::string> methods = {"exit", "chain", "dos", "run"};
      const std::vector<std::string> commands = {"outside", "zero"};
      const std::string& command = one_of(random, commands);
      return {command + " " + one_of(random, methods) + " C:\\" + word(random, 4) + ".BAT /N",
              {command},
              true};
    }
    case 12: {
      // Some styles hold blanks of their own, which is why written() joins the words of a date
      // with exactly one blank.
      const std::vector<std::string> styles = {"yymmdd",      "mm/dd/yy",  "mm-dd-yy",
                                               "dd mmm yyyy", "dd mmm yy", "none"};
      return {"date " + one_of(random, styles), {"date"}};
    }
    case 13: {
      const std::vector<std::string> kinds = {"welcome", "bulletin", "logo", "byebye", "quote"};
      const std::string& kind = one_of(random, kinds);
      return {"file " + kind + " C:\\BOARD\\" + word(random, 6), {"file_" + kind}};
    }
    case 14: {
      const std::vector<std::string> kinds = {"crash", "arcmail"};
      const std::string& kind = one_of(random, kinds);
      return {"matrix after " + kind + " exit " + std::to_string(between(random, 5, 255)),
              {"matrix_after_" + kind + "_exit"}};
    }
    case 15: {
      const std::vector<std::string> attributes = {"priv", "crash", "file attach", "file request",
                                                   "kill", "audit", "receipt"};
      const std::vector<std::string> options = {"ask", "assume"};
      const std::string& option = one_of(random, options);
      // Different attributes under one option share a key, and their bits add up in one field. The
      // set test merges old and new bits for that reason.
      return {"matrix " + option + " " + one_of(random, attributes), {"matrix_" + option}};
    }
    case 16: {
      const std::vector<std::string> statements = {"matrix kludge", "echo seenby"};
      const std::string& text = one_of(random, statements);
      return {text + " " + one_of(random, levels),
              {text == "echo seenby" ? "echo_seenby" : "matrix_kludge"}};
    }
    default: {
      const std::vector<std::string> modes = {"always", "ask", "never"};
      return {"kill " + one_of(random, modes), {"kill"}};
    }
  }
}

// The statement as a sysop might have written it: words in another case, blanks and TABs between
// them, a comment behind it where that is no part of its value.
std::string written(Random& random, const Statement& s) {
  std::string text;
  // 0 leaves the first word alone, 1 puts all of it in capitals, 2 only its first letter. Later
  // words keep their case, since they may be part of a value.
  const int style = between(random, 0, 2);
  bool first = true;
  // One pass for each word. For "kill ask" the passes start at 0 and 5, then at becomes 9, past
  // the size of 8, and the loop ends.
  for (std::size_t at = 0; at <= s.text.size();) {
    std::size_t end = s.text.find(' ', at);
    if (end == std::string::npos) end = s.text.size();
    std::string part = s.text.substr(at, end - at);
    if (first && style == 1) {
      for (char& c : part) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    if (first && style == 2 && !part.empty() && part[0] >= 'a' && part[0] <= 'z') part[0] -= 32;
    // Where the rest of the line is stored, a TAB or a second blank could end up in the value, so
    // those statements get single blanks.
    if (!first)
      text += s.keeps_rest || s.text.starts_with("date")
                  ? " "
                  : one_of(random, std::vector<std::string>{" ", "  ", "\t", " \t"});
    text += part;
    first = false;
    at = end + 1;
  }
  if (!s.keeps_rest && between(random, 0, 3) == 0) text += "\t; a note";
  // The empty string is listed twice, so half of the lines start without an indent.
  return one_of(random, std::vector<std::string>{"", "", "  ", "\t"}) + text;
}

struct Generated {
  std::string bytes;
  // In the order of the file and in their plain form. The unset test picks its key from these, so
  // it asks for a setting the file does set.
  std::vector<Statement> statements;
};

Generated control_file(Random& random) {
  Generated file;
  // Chosen once, so all lines of a file end the same way; about one file in three has CR LF.
  const std::string end = between(random, 0, 2) == 0 ? "\r\n" : "\n";
  if (between(random, 0, 4) == 0) file.bytes += "\xEF\xBB\xBF";
  file.bytes += "; a board made from a seed" + end;
  // Zero is possible and gives a file with no statement, which the unset test skips.
  const int count = between(random, 0, 25);
  for (int i = 0; i < count; ++i) {
    if (between(random, 0, 5) == 0)
      file.bytes += (between(random, 0, 1) ? "; a comment" : "") + end;
    const Statement s = statement(random);
    file.statements.push_back(s);
    file.bytes += written(random, s) + end;
  }
  // Leaves the last line without its end. The whole of end is cut, so a CR LF file keeps no stray
  // CR.
  if (between(random, 0, 4) == 0 && file.bytes.ends_with('\n')) {
    file.bytes.resize(file.bytes.size() - end.size());
  }
  // Added after the cut above, so the Ctrl-Z can stand directly behind the last statement, on the
  // same line.
  if (between(random, 0, 4) == 0) file.bytes += "\x1a";
  return file;
}

// An empty vector stands for a text that did not compile.
std::vector<std::uint8_t> compiled(const std::string& bytes) {
  const auto file = compile_in_memory(bytes);
  return file.value_or(std::vector<std::uint8_t>{});
}

// A setting's value as the parameter file holds it: its field's bytes and its text.
std::string value_in(const Setting& setting, const std::vector<std::uint8_t>& file) {
  std::string value;
  // Two files that both failed to compile would compare equal here, so the tests first assert that
  // the old or new file is not empty.
  if (file.size() < HEAD_SIZE) return "<no file>";
  for (std::size_t b = 0; b < setting.field.width; ++b) {
    value += static_cast<char>(file[setting.field.offset + b]);
  }
  if (setting.slot != NO_SLOT) {
    const std::size_t at = slot_offset(static_cast<StringSlot>(setting.slot));
    // Low byte first, counted from the end of the head: the bytes 34 12 (hex) give 0x1234, which
    // is 4660 bytes past HEAD_SIZE.
    const std::size_t offset = file[at] | static_cast<std::size_t>(file[at + 1]) << 8;
    // The text is compared and not its offset, which may move when another string changes length.
    // The mark keeps a setting that is not set apart from one set to an empty text.
    value += offset == 0 ? "<not set>" : "=";
    for (std::size_t i = HEAD_SIZE + offset; offset != 0 && file[i] != 0; ++i) {
      value += static_cast<char>(file[i]);
    }
  }
  return value;
}

bool among(const std::vector<std::string>& keys, const char* key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Needs the splices in rising order and without overlap, with positions counted in the old bytes.
// Replacing 2 to 4 of "abcdef" by "X" gives "abXef"; equal begin and end insert.
std::string applied(const std::string& old_bytes, const std::vector<Splice>& splices) {
  std::string bytes;
  std::uint64_t at = 0;
  for (const Splice& splice : splices) {
    bytes += old_bytes.substr(at, splice.begin - at);
    bytes += splice.text;
    at = splice.end;
  }
  return bytes + old_bytes.substr(at);
}

// A control file as a failure shows it: each byte below 32 or above 126 as \xNN.
std::string visible(const std::string& bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) {
      text += c;
    } else {
      static constexpr char digits[] = "0123456789ABCDEF";
      text += "\\x";
      text += digits[byte >> 4];
      text += digits[byte & 15];
      // A line feed shows as \x0A and also breaks the line, so the output keeps the file's lines.
      if (c == '\n') text += '\n';
    }
  }
  return text;
}

// Where two texts differ: the stretch of each between their common start and common end.
struct Difference {
  std::string was;
  std::string now;
};

Difference difference(const std::string& a, const std::string& b) {
  std::size_t front = 0;
  while (front < a.size() && front < b.size() && a[front] == b[front]) ++front;
  std::size_t back = 0;
  // The limit keeps the common end from running into the common start. For "aa" and "aaa" the
  // front takes 2, nothing is left for the back, and the result is "" against "a"; without it the
  // lengths below would wrap around.
  while (back < a.size() - front && back < b.size() - front &&
         a[a.size() - 1 - back] == b[b.size() - 1 - back]) {
    ++back;
  }
  return {a.substr(front, a.size() - front - back), b.substr(front, b.size() - front - back)};
}

TEST(EditProperty, ASetChangesItsSettingsAndNothingElseInTheBytesOfOneLineOrANewOne) {
  Random random(20261225);
  int edits = 0;
  for (int round = 0; round < 400; ++round) {
    const Generated file = control_file(random);
    const std::vector<std::uint8_t> old_file = compiled(file.bytes);
    ASSERT_FALSE(old_file.empty()) << visible(file.bytes);
    const Statement asked = statement(random);
    const Edit edit{EditKind::set, asked.text};
    // Any value of the statement's, those that the check warns about too.
    EditOptions forced;
    forced.write_warned = true;
    const EditOutcome outcome = edit_control_file(file.bytes, std::span(&edit, 1), forced);
    ASSERT_TRUE(outcome.bytes) << visible(file.bytes) << "\n--set " << asked.text << "\n"
                               << (outcome.findings.empty() ? "" : outcome.findings[0].message);
    const std::string& now = *outcome.bytes;
    EXPECT_EQ(applied(file.bytes, outcome.splices), now);
    const std::vector<std::uint8_t> new_file = compiled(now);
    ASSERT_FALSE(new_file.empty()) << visible(now);
    // What the statement gives its settings, read alone, with what the file had for bits.
    const std::vector<std::uint8_t> alone = compiled(asked.text + "\n");
    for (const Setting& setting : settings_catalogue()) {
      if (!among(asked.keys, setting.key)) {
        EXPECT_EQ(value_in(setting, new_file), value_in(setting, old_file))
            << setting.key << " changed by --set " << asked.text << " in\n"
            << visible(file.bytes);
        continue;
      }
      std::string expected = value_in(setting, alone);
      if (setting.kind == SettingKind::attribute_bits) {
        expected[0] = static_cast<char>(expected[0] | value_in(setting, old_file)[0]);
        expected[1] = static_cast<char>(expected[1] | value_in(setting, old_file)[1]);
      }
      EXPECT_EQ(value_in(setting, new_file), expected)
          << setting.key << " after --set " << asked.text << " in\n"
          << visible(file.bytes);
    }
    // The edit's bytes lie in one line of the old file, or are whole lines of their own.
    const Difference changed = difference(file.bytes, now);
    EXPECT_EQ(changed.was.find('\n'), std::string::npos) << visible(file.bytes) << "\n"
                                                         << visible(now);
    if (!changed.was.empty()) {
      EXPECT_EQ(changed.now.find('\n'), std::string::npos) << visible(file.bytes) << "\n"
                                                           << visible(now);
    }
    if (now != file.bytes) ++edits;
  }
  EXPECT_GT(edits, 300);
}

TEST(EditProperty, AnUnsetRemovesWholeLinesAndGivesTheSettingItsDefault) {
  Random random(1225);
  const std::vector<std::uint8_t> defaults = compiled("");
  int edits = 0;
  for (int round = 0; round < 400; ++round) {
    const Generated file = control_file(random);
    if (file.statements.empty()) continue;
    const std::vector<std::uint8_t> old_file = compiled(file.bytes);
    const Statement& given = one_of(random, file.statements);
    const std::string& key = one_of(random, given.keys);
    const Edit edit{EditKind::unset, key};
    const EditOutcome outcome = edit_control_file(file.bytes, std::span(&edit, 1));
    if (!outcome.bytes) {
      // Only a line that sets another setting too is left: trace, which sets verbose.
      ASSERT_FALSE(outcome.findings.empty());
      EXPECT_STREQ(name_of(outcome.findings[0]), "line_sets_more") << outcome.findings[0].message;
      continue;
    }
    const std::string& now = *outcome.bytes;
    EXPECT_EQ(applied(file.bytes, outcome.splices), now);
    const std::vector<std::uint8_t> new_file = compiled(now);
    ASSERT_FALSE(new_file.empty()) << visible(now);
    for (const Setting& setting : settings_catalogue()) {
      const std::vector<std::uint8_t>& expected = setting.key == key ? defaults : old_file;
      EXPECT_EQ(value_in(setting, new_file), value_in(setting, expected))
          << setting.key << " after --unset " << key << " in\n"
          << visible(file.bytes);
    }
    // What is gone are whole lines: the new file is the old one less some of its lines, and the
    // Ctrl-Z that ends the text, with what follows it, is kept.
    const std::size_t old_end = std::min(file.bytes.find('\x1a'), file.bytes.size());
    const std::size_t new_end = std::min(now.find('\x1a'), now.size());
    EXPECT_EQ(now.substr(new_end), file.bytes.substr(old_end));
    std::size_t at = 0;
    std::size_t kept = 0;
    while (at < old_end && kept < new_end) {
      std::size_t end = file.bytes.find('\n', at);
      end = end == std::string::npos || end >= old_end ? old_end : end + 1;
      const std::string line = file.bytes.substr(at, end - at);
      if (now.compare(kept, line.size(), line) == 0) kept += line.size();
      at = end;
    }
    EXPECT_EQ(kept, new_end) << visible(file.bytes) << "\n" << visible(now);
    ++edits;
  }
  EXPECT_GT(edits, 300);
}

// Display files as an editor that holds them knows them, without the disk.
class KnownFiles final : public DisplayFiles {
 public:
  bool exists(const std::string& dos_name) const override { return dos_name == "WELCOME.BBS"; }
};

TEST(EditProperty, TheDisplayFilesOfUsesAreLookedForWhereTheCallerSays) {
  const KnownFiles files;
  EditOptions options;
  options.display_files = &files;
  const std::string control = "uses welcome Welcome\nverbose\n";
  const Edit known{EditKind::set, "uses bulletin Welcome"};
  const EditOutcome kept = edit_control_file(control, std::span(&known, 1), options);
  EXPECT_EQ(kept.bytes, "uses welcome Welcome\nuses bulletin Welcome\nverbose\n");
  const Edit unknown{EditKind::set, "uses bulletin Nowhere"};
  const EditOutcome refused = edit_control_file(control, std::span(&unknown, 1), options);
  EXPECT_FALSE(refused.bytes);
  ASSERT_FALSE(refused.findings.empty());
  EXPECT_STREQ(name_of(refused.findings[0]), "statement_fault");
}

}  // namespace
}  // namespace tarn
