// The setup's edits against the compiler: every value that a form can give, made with its keys,
// is compiled by the language core and must store what the form showed; the values read from the
// example's parameter file; the look-up of a display file on the disk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/parameter_file_disk.h"
#include "common/program_exit.h"
#include "language/compilation.h"
#include "language/dispatcher.h"
#include "language/text_reader.h"
#include "setup/board.h"
#include "setup/model.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::setup {
namespace {

namespace fs = std::filesystem;

// The values that a control file compiles to, or nothing when the compile fails (its report
// then in `report`).
std::optional<std::vector<SettingValue>> compiled_values(const std::string& text,
                                                         std::string& report) {
  // Each char becomes one byte with no conversion, so the \x81 of "J\x81rgen" reaches the reader
  // as the byte 0x81.
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  MemorySource source(bytes);
  TextReader reader(source);
  const auto c = std::make_unique<Compilation>();
  start_compilation(*c);
  // GoogleTest allows one capture of stderr at a time. It has to be ended after a success and
  // after a ProgramExit alike, which is why the exit is caught here and the report fetched before
  // the early return.
  testing::internal::CaptureStderr();
  bool failed = false;
  try {
    compile_lines(*c, reader);
  } catch (const ProgramExit&) {
    failed = true;
  }
  report = testing::internal::GetCapturedStderr();
  if (failed) return std::nullopt;
  // The values take the way through the file's bytes and back, so a field that is written and read
  // differently shows up here too, which a look at `c->parameters` would miss.
  const std::vector<std::uint8_t> file_bytes = parameter_file_bytes(c->parameters);
  ParameterFile file;
  // The loader's result converts to true on failure. ASSERT_ macros cannot stand here, since they
  // return without a value.
  EXPECT_FALSE(load_parameter_file(file_bytes, file_bytes.size(), file));
  return setting_values(file);
}

Key key(KeyCode code) { return {code, 0}; }

// The edit that the keys make in the form of a setting, opened from a board of defaults.
std::optional<Edit> edit_made(const Setting& setting, const std::vector<Key>& form_keys) {
  SetupState state = start_state("Bbs.Ctl", default_values(), 24, 80);
  // A list of this one setting takes the place of the walk through the topics, so the first Enter
  // opens its form whatever topic it belongs to.
  state.views.emplace_back(SettingList{"", {setting_index(setting)}, 0, -1});
  Step step = press(std::move(state), key(KeyCode::enter));
  for (const Key& k : form_keys) step = press(std::move(step.state), k);
  // The model asks for the disk look-up instead of doing it. The answer here is "found", after
  // which the name is kept without a second Enter.
  if (step.request == Request::look_up_file) {
    step.state = with_file_lookup(std::move(step.state), {true, "", ""});
  }
  // Edits point at their setting, so the caller has to pass the catalogue's own element; a copy
  // has another address and would look like a form that made no edit.
  for (const Edit& edit : step.state.edits) {
    if (edit.setting == &setting) return edit;
  }
  return std::nullopt;
}

// One key a code point: `ü` is pressed as a single character, and its change to the DOS byte is
// left to the form, which is thereby tested too.
std::vector<Key> typing(std::u32string_view text) {
  std::vector<Key> keys;
  for (const char32_t c : text) keys.push_back(typed(c));
  return keys;
}

std::u32string digits_of(std::int32_t number) {
  std::u32string digits;
  for (const char c : std::to_string(number)) digits += static_cast<char32_t>(c);
  return digits;
}

// A form opens with its cursor on the present value, so Home comes first to count from the top.
// Positions start at 0: down_to(2) is Home, Down, Down and stands on the third line.
std::vector<Key> down_to(int position) {
  std::vector<Key> keys{key(KeyCode::home)};
  for (int i = 0; i < position; ++i) keys.push_back(key(KeyCode::down));
  return keys;
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Compiles the edit's lines after a comment line and checks that the setting then holds the
// edit's number and text, and shows as the form showed it.
void expect_compiles_to_edit(const Edit& edit, const std::string& context) {
  std::string control_file = "; made by the setup\n";
  // An edit that takes a line out has no statements. The file is then the comment line alone, and
  // the setting has to come out at its default.
  for (const std::string& line : edit.statements) control_file += line + "\n";
  std::string report;
  const std::optional<std::vector<SettingValue>> values = compiled_values(control_file, report);
  // Ends this function alone when the compile failed; the calling test goes on with its next case.
  ASSERT_TRUE(values.has_value()) << context << "\n" << control_file << report;
  const SettingValue& value = (*values)[setting_index(*edit.setting)];
  EXPECT_EQ(value.number, edit.number) << context << "\n" << control_file;
  EXPECT_EQ(value.text, edit.text) << context << "\n" << control_file;
  EXPECT_EQ(value.value, edit.shown) << context << "\n" << control_file;
  EXPECT_EQ(value.changed, edit.shown != value.default_value) << context;
  // The limit leaves out the line end. A `sysop` text of 120 characters, the longest its form
  // takes, reaches it exactly with the 6 of "sysop ".
  for (const std::string& line : edit.statements) {
    EXPECT_LE(line.size(), 126u) << context << ": " << line;
  }
}

TEST(SetupEdits, EveryChoiceOfEveryListCompilesToWhatItShows) {
  for (const Setting& setting : settings_catalogue()) {
    const FormKind kind = form_kind(setting);
    if (kind != FormKind::choice && kind != FormKind::flag) continue;
    const int count = kind == FormKind::flag ? 2 : static_cast<int>(choices_of(setting).size());
    // A list of fewer than two choices would leave nothing but the default to pick, and the loop
    // would check nothing.
    ASSERT_GT(count, 1) << setting.key;
    for (int position = 0; position < count; ++position) {
      const std::optional<Edit> edit =
          edit_made(setting, down_to(position) + std::vector<Key>{key(KeyCode::enter)});
      // The default's own choice makes no edit.
      if (!edit) continue;
      expect_compiles_to_edit(*edit,
                              std::string(setting.key) + " choice " + std::to_string(position));
    }
  }
}

TEST(SetupEdits, TheStatementsOfTheForms) {
  struct Case {
    const char* key;
    std::vector<Key> keys;
    // Empty when the keys are to make no edit.
    std::vector<std::string> statements;
  };
  const Key enter = key(KeyCode::enter);
  // The positions count the form's lines from 0. In the baud list 0, 110, 150, 300, 600, 1200,
  // 2400, 4800, 7200, 9600, position 5 is 1200 and position 9 is 9600. Two checked bits give two
  // statements. `sysop` stands twice: without Enter the typed name makes no edit, with it the `ü`
  // is written as the byte 0x81. File names are typed in mixed case and written in capitals.
  const std::vector<Case> cases = {
      {"baud", down_to(9) + std::vector<Key>{enter}, {"baud 9600"}},
      {"classes.normal.file_baud",
       down_to(5) + std::vector<Key>{enter},
       {"define normal file baud 1200"}},
      {"classes.twit.logon_baud",
       down_to(5) + std::vector<Key>{enter},
       {"define twit logon baud 1200"}},
      {"classes.privil.file_limit",
       typing(U"400") + std::vector<Key>{enter},
       {"define privil file limit 400"}},
      {"matrix_after_arcmail_exit",
       typing(U"21") + std::vector<Key>{enter},
       {"matrix after arcmail exit 21"}},
      {"new_user_level", down_to(5) + std::vector<Key>{enter}, {"logon pre-register"}},
      {"new_user_level", down_to(3) + std::vector<Key>{enter}, {"logon level privilege"}},
      {"matrix_kludge", down_to(6) + std::vector<Key>{enter}, {"matrix kludge sysop"}},
      {"date", down_to(5) + std::vector<Key>{enter}, {"date dd mmm yyyy"}},
      {"modem_port", down_to(1) + std::vector<Key>{enter}, {"modem com2"}},
      {"modem_busy", down_to(1) + std::vector<Key>{enter}, {"modem dtr"}},
      {"kill", down_to(1) + std::vector<Key>{enter}, {"kill ask"}},
      {"show_names", down_to(0) + std::vector<Key>{enter}, {"show names"}},
      {"logon_questionnaire", down_to(0) + std::vector<Key>{enter}, {"logon questionnaire"}},
      {"matrix_assume",
       std::vector<Key>{typed(U' '), key(KeyCode::end), typed(U' '), enter},
       {"matrix assume priv", "matrix assume receipt"}},
      {"outside",
       down_to(3) + std::vector<Key>{enter} + typing(U"C:\\DOORS\\TREK.EXE /C1 /N") +
           std::vector<Key>{enter},
       {"outside run C:\\DOORS\\TREK.EXE /C1 /N"}},
      {"sysop", typing(U"J\u00fcrgen"), {}},
      {"sysop", typing(U"J\u00fcrgen") + std::vector<Key>{enter}, {"sysop J\x81rgen"}},
      {"file_welcome",
       typing(U"Display\\Welcome") + std::vector<Key>{enter},
       {"file welcome DISPLAY\\WELCOME"}},
      {"file_fpath", typing(U"d:\\keys\\") + std::vector<Key>{enter}, {"file fpath D:\\KEYS\\"}},
  };
  for (const Case& test : cases) {
    const std::optional<Edit> edit = edit_made(*find_setting(test.key), test.keys);
    if (test.statements.empty()) {
      EXPECT_FALSE(edit.has_value()) << test.key;
      continue;
    }
    ASSERT_TRUE(edit.has_value()) << test.key;
    EXPECT_EQ(edit->statements, test.statements) << test.key;
  }
}

TEST(SetupEdits, TypedValuesCompileToWhatTheFormShows) {
  const Key enter = key(KeyCode::enter);
  for (const Setting& setting : settings_catalogue()) {
    std::vector<std::vector<Key>> tries;
    switch (form_kind(setting)) {
      case FormKind::number:
        tries.push_back(typing(digits_of(std::max(1, smallest_typed(setting)))) +
                        std::vector<Key>{enter});
        tries.push_back(typing(digits_of(largest_typed(setting))) + std::vector<Key>{enter});
        break;
      case FormKind::text:
        tries.push_back(typing(U"J\u00fcrgen \u2550\u2551 Tarn ;-)") + std::vector<Key>{enter});
        tries.push_back(typing(std::u32string(longest_text(setting), U'x')) +
                        std::vector<Key>{enter});
        break;
      case FormKind::file_name:
        tries.push_back(typing(names_a_folder(setting) ? U"d:\\board\\" : U"d:\\board\\name") +
                        std::vector<Key>{enter});
        break;
      case FormKind::bits:
        for (int bit = 0; bit < 8; ++bit) {
          tries.push_back(down_to(bit) + std::vector<Key>{typed(U' '), enter});
        }
        tries.push_back(std::vector<Key>{typed(U' '), key(KeyCode::down), typed(U' '),
                                         key(KeyCode::down), typed(U' '), key(KeyCode::end),
                                         typed(U' '), enter});
        break;
      case FormKind::method:
        for (int method = 1; method < 5; ++method) {
          tries.push_back(down_to(method) + std::vector<Key>{enter} +
                          typing(U"C:\\DOORS\\TREK.EXE /C1") + std::vector<Key>{enter});
        }
        tries.push_back(down_to(2) + std::vector<Key>{enter, enter});
        break;
      default:
        break;
    }
    for (std::size_t i = 0; i < tries.size(); ++i) {
      const std::optional<Edit> edit = edit_made(setting, tries[i]);
      ASSERT_TRUE(edit.has_value()) << setting.key << " try " << i;
      Edit expected = *edit;
      // The log and the transfer commands are stored in capitals, as the host gets them.
      const std::string key = setting.key;
      if (key == "log" || key.starts_with("extern_")) {
        for (char& c : expected.text) {
          if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        }
        expected.shown = "\"" + expected.text + "\"";
      }
      // A file statement stores a display file's name without extension; the user file with .BBS.
      if (key == "file_password") {
        expected.text += ".BBS";
        expected.shown = "\"" + expected.text + "\"";
      }
      expect_compiles_to_edit(expected, key + " try " + std::to_string(i));
    }
  }
}

TEST(SetupEdits, TakingALineOutGivesTheDefault) {
  for (const Setting& setting : settings_catalogue()) {
    if (!is_settable(setting)) continue;
    SetupState state = start_state("Bbs.Ctl", default_values(), 24, 80);
    // A value other than the default, as a compile of the file gave it.
    state.values[setting_index(setting)].number = setting.default_value + 1;
    state.views.emplace_back(SettingList{"", {setting_index(setting)}, 0, -1});
    const Step step = press(std::move(state), typed(U'd'));
    ASSERT_EQ(step.state.edits.size(), 1u) << setting.key;
    const Edit& edit = step.state.edits[0];
    EXPECT_TRUE(edit.statements.empty()) << setting.key;
    expect_compiles_to_edit(edit, setting.key);
  }
}

TEST(SetupEdits, TheValuesOfTheExamplesParameterFile) {
  test::ScratchFolder folder;
  fs::copy(TARN_EXAMPLES_DIR, folder.path(), fs::copy_options::recursive);
  const test::RunResult compile = test::run_tarnctl({.args = {"Bbs"}, .folder = folder.path()});
  ASSERT_EQ(compile.status, 0) << compile.err;
  ParameterFile file;
  ASSERT_FALSE(load_from_disk(folder / "Bbs.Prm", file));
  const std::vector<SettingValue> values = setting_values(file);
  ASSERT_EQ(values.size(), SETTING_COUNT);
  // What the chart of the example shows, in the setup's words.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"sysop", "\"Morgan Tarnwell\""},
      {"baud", "19200"},
      {"minimum", "1200"},
      {"graphics", "2400"},
      {"log", "\"DATA\\TARN.LOG\""},
      {"verbose", "on"},
      {"trace", "on"},
      {"terse", "off"},
      {"doubledos", "on"},
      {"modem_port", "com1"},
      {"modem_busy", "dtr"},
      {"modem_init", "\"ATS0=0 V0 E0 M0 X1\""},
      {"outside", "run \"C:\\DOORS\\TREK.EXE /C1 /N\""},
      {"kill", "ask"},
      {"new_user_level", "disgrace"},
      {"classes.normal.time", "45"},
      {"classes.normal.cume", "60"},
      {"classes.normal.file_limit", "200"},
      {"classes.twit.logon_baud", "1200"},
      {"classes.sysop.time", "180"},
      {"task_number", "0"},
      {"version", "7"},
  };
  for (const auto& [key, shown] : expected) {
    const SettingValue& value = values[setting_index(*find_setting(key))];
    EXPECT_EQ(value.value, shown) << key;
  }
  const auto changed = [&](const char* key) {
    return values[setting_index(*find_setting(key))].changed;
  };
  EXPECT_TRUE(changed("baud"));
  EXPECT_TRUE(changed("classes.normal.cume"));
  EXPECT_FALSE(changed("terse"));
  EXPECT_FALSE(changed("classes.sysop.time"));
  EXPECT_FALSE(changed("new_user_level"));
  EXPECT_FALSE(changed("version"));
}

TEST(SetupEdits, ADisplayFileIsLookedForAsUsesLooksForIt) {
  test::ScratchFolder folder;
  folder.write("board/Display/Welcome.bbs", "Welcome!\r\n");
  // Environment variables belong to the whole process, so the drive is taken out again below to
  // keep it from later tests.
  ASSERT_EQ(setenv("TARN_DRIVE_Q", folder.path().c_str(), 1), 0);
  // The drive may be set where the tests run; without this the look-up on J: could go another way.
  unsetenv("TARN_DRIVE_J");
  // The extension given is replaced by .BBS, and folders and names match without regard to case:
  // WELCOME.TXT finds Welcome.bbs.
  const FileLookup found = look_up_display_file("Q:\\BOARD\\DISPLAY\\WELCOME.TXT");
  EXPECT_TRUE(found.found);
  EXPECT_EQ(found.host_path, folder / "board/Display/Welcome.bbs");

  // The folders that exist take their spelling from the disk; the missing name stays in capitals
  // with .BBS added.
  const FileLookup missing = look_up_display_file("q:\\board\\display\\bulletin");
  EXPECT_FALSE(missing.found);
  EXPECT_EQ(missing.host_path, folder / "board/Display/BULLETIN.BBS");

  const FileLookup no_drive = look_up_display_file("J:\\WELCOME");
  EXPECT_FALSE(no_drive.found);
  EXPECT_EQ(no_drive.reason,
            "no folder stands for the drive J: (TARN_DRIVE_J is not set), so nothing on it is "
            "found");
  unsetenv("TARN_DRIVE_Q");

  // In the form: the path looked for is shown, and Enter again keeps the name all the same.
  SetupState state = start_state("Bbs.Ctl", default_values(), 24, 80);
  const Setting& welcome = *find_setting("file_welcome");
  state.views.emplace_back(SettingList{"", {setting_index(welcome)}, 0, -1});
  Step step = press(std::move(state), key(KeyCode::enter));
  for (const Key& k : typing(U"Display\\Bulletin")) step = press(std::move(step.state), k);
  step = press(std::move(step.state), key(KeyCode::enter));
  ASSERT_EQ(step.request, Request::look_up_file);
  EXPECT_EQ(step.state.file_to_look_up, "Display\\Bulletin");
  const SetupState looked = with_file_lookup(std::move(step.state), missing);
  const std::string text = grid_text(render(looked));
  EXPECT_NE(text.find("\n   not found: looked for " + folder / "board/Display/BULLETIN.BBS\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\n Enter again keeps the name all the same\n"), std::string::npos) << text;
  // After the failed look-up the same key keeps the name instead of asking again, so no request
  // follows.
  const Step again = press(looked, key(KeyCode::enter));
  EXPECT_EQ(again.request, Request::none);
  ASSERT_EQ(again.state.edits.size(), 1u);
  EXPECT_EQ(again.state.edits[0].statements,
            std::vector<std::string>{"file welcome DISPLAY\\BULLETIN"});
}

}  // namespace
}  // namespace tarn::setup
