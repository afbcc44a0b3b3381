// A text field of the setup as a line editor: each key's effect on the value and the cursor, the
// cursor shown on the screen, a long value scrolled, a character outside the DOS character set
// refused with its message, and Esc leaving the value as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/settings.h"
#include "setup/model.h"

namespace tarn::setup {
namespace {

Key key(KeyCode code) { return {code, 0}; }

constexpr Key CTRL_A = {KeyCode::character, 0x01};
constexpr Key CTRL_E = {KeyCode::character, 0x05};
constexpr Key CTRL_K = {KeyCode::character, 0x0B};
constexpr Key CTRL_U = {KeyCode::character, 0x15};

std::vector<Key> repeated(Key k, int times) { return std::vector<Key>(times, k); }

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The setup over a board of defaults but the one value given, its form opened from a list.
SetupState form_of(const char* wanted, std::int32_t number, const std::string& text) {
  std::vector<SettingValue> values = default_values();
  const Setting& setting = *find_setting(wanted);
  SettingValue& value = values[setting_index(setting)];
  value.number = number;
  value.text = text;
  value.value = shown_value(setting, number, text);
  SetupState state = start_state("Bbs.Ctl", std::move(values), 24, 80);
  state.views.emplace_back(SettingList{"", {setting_index(setting)}, 0, -1});
  return press(std::move(state), key(KeyCode::enter)).state;
}

SetupState pressed(SetupState state, const std::vector<Key>& keys) {
  for (const Key& k : keys) state = press(std::move(state), k).state;
  return state;
}

const Form& form(const SetupState& state) { return std::get<Form>(state.views.back()); }

// Where "New value: " ends on the form's line, the column of the text's first byte.
constexpr int FIELD_ROW = 5;
constexpr int FIELD_COLUMN = 14;

TEST(SetupTextField, EachKeyEditsAsAShellLineDoes) {
  const std::string name = "Morgan Tarnwell";  // 15 characters, the cursor after them at first
  const struct {
    const char* what;
    std::vector<Key> keys;
    std::string text;
    std::size_t cursor;
  } cases[] = {
      {"the value at the start, the cursor at its end", {}, name, 15},
      {"a character goes in at the end", {typed(U's')}, "Morgan Tarnwells", 16},
      {"Left then Backspace erases before the cursor",
       {key(KeyCode::left), key(KeyCode::left), key(KeyCode::backspace)},
       "Morgan Tarnwll",
       12},
      {"a character goes in where the cursor is",
       repeated(key(KeyCode::left), 6) + std::vector<Key>{typed(U'X')}, "Morgan TaXrnwell", 10},
      {"Right moves back towards the end",
       repeated(key(KeyCode::left), 3) + std::vector<Key>{key(KeyCode::right)}, name, 13},
      {"Home then a character", {key(KeyCode::home), typed(U'X')}, "XMorgan Tarnwell", 1},
      {"Ctrl-A as Home", {CTRL_A, typed(U'X')}, "XMorgan Tarnwell", 1},
      {"End after Home", {key(KeyCode::home), key(KeyCode::end)}, name, 15},
      {"Ctrl-E as End", {CTRL_A, CTRL_E, typed(U'!')}, "Morgan Tarnwell!", 16},
      {"Delete erases under the cursor",
       {key(KeyCode::home), key(KeyCode::delete_key)},
       "organ Tarnwell",
       0},
      {"Ctrl-K erases to the end",
       {key(KeyCode::home), key(KeyCode::right), key(KeyCode::right), CTRL_K},
       "Mo",
       2},
      {"Ctrl-U erases from the start", repeated(key(KeyCode::left), 8) + std::vector<Key>{CTRL_U},
       "Tarnwell", 0},
      {"Left stops at the start", {key(KeyCode::home), key(KeyCode::left)}, name, 0},
      {"Right stops at the end", {key(KeyCode::right)}, name, 15},
      {"Backspace at the start erases nothing", {CTRL_A, key(KeyCode::backspace)}, name, 0},
      {"Delete at the end erases nothing", {key(KeyCode::delete_key)}, name, 15},
      {"Ctrl-U at the end empties the field", {CTRL_U}, "", 0},
  };
  for (const auto& test : cases) {
    const SetupState state = pressed(form_of("sysop", 0, name), test.keys);
    ASSERT_TRUE(std::holds_alternative<Form>(state.views.back())) << test.what;
    EXPECT_EQ(form(state).input.text, test.text) << test.what;
    EXPECT_EQ(form(state).input.cursor, test.cursor) << test.what;
    const Grid grid = render(state);
    EXPECT_EQ(grid.cursor_row, FIELD_ROW) << test.what;
    EXPECT_EQ(grid.cursor_column, FIELD_COLUMN + static_cast<int>(test.cursor)) << test.what;
    EXPECT_EQ(grid.at(FIELD_ROW, grid.cursor_column).look, Look::selected) << test.what;
  }
}

// Enter keeps what the field shows; Esc leaves the setting as it was, whatever was typed.
TEST(SetupTextField, EnterKeepsTheFieldAndEscLeavesTheValue) {
  const std::string name = "Morgan Tarnwell";
  const std::vector<Key> one_letter_changed = {key(KeyCode::left), key(KeyCode::left),
                                               key(KeyCode::backspace), typed(U'E')};
  const SetupState kept = pressed(form_of("sysop", 0, name),
                                  one_letter_changed + std::vector<Key>{key(KeyCode::enter)});
  ASSERT_EQ(kept.edits.size(), 1u);
  EXPECT_EQ(kept.edits[0].text, "Morgan TarnwEll");
  EXPECT_EQ(kept.edits[0].statements, std::vector<std::string>{"sysop Morgan TarnwEll"});

  for (const std::vector<Key>& keys : {one_letter_changed, std::vector<Key>{CTRL_U},
                                       std::vector<Key>{key(KeyCode::home), typed(U'x')}}) {
    const SetupState left =
        pressed(form_of("sysop", 0, name), keys + std::vector<Key>{key(KeyCode::escape)});
    EXPECT_TRUE(std::holds_alternative<SettingList>(left.views.back()));
    EXPECT_TRUE(left.edits.empty());
    // Opened again: the value as it was, the cursor at its end.
    const SetupState again = press(left, key(KeyCode::enter)).state;
    EXPECT_EQ(form(again).input.text, name);
    EXPECT_EQ(form(again).input.cursor, name.size());
  }
}

// A character that the DOS character set lacks is refused, the value and cursor unchanged, and
// the status line's message above says why; the next key that is taken clears it.
TEST(SetupTextField, ACharacterOutsideTheDosSetIsRefusedWithItsMessage) {
  const struct {
    const char* key;
    char32_t character;
    const char* message;
  } cases[] = {
      {"sysop", U'\u20ac', "'\u20ac' is not in the DOS character set"},
      {"sysop", U'\u0153', "'\u0153' is not in the DOS character set"},
      {"zero", U'\u20ac', "'\u20ac' is not in the DOS character set"},
  };
  for (const auto& test : cases) {
    SetupState state =
        test.key == std::string("zero")
            ? pressed(form_of("zero", 3, "D:\\UTIL\\SYSOPZ.EXE /quick"), {key(KeyCode::enter)})
            : form_of("sysop", 0, "Morgan");
    const LineEdit before = form(state).input;
    state = pressed(std::move(state), {key(KeyCode::left), typed(test.character)});
    EXPECT_EQ(form(state).input.text, before.text) << test.key;
    EXPECT_EQ(form(state).input.cursor, before.text.size() - 1) << test.key;
    EXPECT_EQ(form(state).refusal, test.message) << test.key;
    const std::string screen = grid_text(render(state));
    EXPECT_NE(screen.find(std::string("\n ") + test.message + "\n"), std::string::npos) << screen;
    state = press(std::move(state), typed(U'z')).state;
    EXPECT_TRUE(form(state).refusal.empty()) << test.key;
  }
}

// The command of a method is a text field too: one switch in the middle changed.
TEST(SetupTextField, ACommandIsEditedInPlace) {
  const SetupState state =
      pressed(form_of("zero", 3, "D:\\UTIL\\SYSOPZ.EXE /quick /n"),
              std::vector<Key>{key(KeyCode::enter)} + repeated(key(KeyCode::left), 3) +
                  std::vector<Key>{key(KeyCode::backspace), typed(U'K'), key(KeyCode::enter)});
  ASSERT_EQ(state.edits.size(), 1u);
  EXPECT_EQ(state.edits[0].text, "D:\\UTIL\\SYSOPZ.EXE /quicK /n");
}

// A field wider than the screen shows the part around the cursor, the cursor always on it.
TEST(SetupTextField, ALongValueScrollsToKeepTheCursorInView) {
  std::string long_name;
  for (char c = 'a'; long_name.size() < 100; c = c == 'z' ? 'a' : static_cast<char>(c + 1)) {
    long_name += c;
  }
  const int width = 80 - 2 - FIELD_COLUMN;  // the cells of the field, the cursor's one of them
  const struct {
    const char* what;
    std::vector<Key> keys;
    std::size_t cursor;
    std::size_t first_shown;
  } cases[] = {
      {"at the end", {}, 100, 100 - width + 1},
      {"at the start", {key(KeyCode::home)}, 0, 0},
      {"in the middle from the start",
       std::vector<Key>{key(KeyCode::home)} + repeated(key(KeyCode::right), 40), 40, 0},
      {"in the middle from the end", repeated(key(KeyCode::left), 30), 70, 70 - width + 1},
  };
  for (const auto& test : cases) {
    const SetupState state = pressed(form_of("sysop", 0, long_name), test.keys);
    ASSERT_EQ(form(state).input.cursor, test.cursor) << test.what;
    const Grid grid = render(state);
    EXPECT_EQ(grid.cursor_row, FIELD_ROW) << test.what;
    EXPECT_GE(grid.cursor_column, FIELD_COLUMN) << test.what;
    EXPECT_LT(grid.cursor_column, 80 - 2) << test.what;
    std::string shown;
    for (int column = FIELD_COLUMN; column < FIELD_COLUMN + width; ++column) {
      shown += static_cast<char>(grid.at(FIELD_ROW, column).character);
    }
    const std::string expected = (long_name + "_").substr(test.first_shown, width);
    EXPECT_EQ(shown.substr(0, expected.size()), expected) << test.what;
    if (test.cursor < long_name.size()) {
      EXPECT_EQ(static_cast<char>(grid.at(FIELD_ROW, grid.cursor_column).character),
                long_name[test.cursor])
          << test.what;
    }
  }
}

// A number's first digit replaces the number shown; the keys of the line editor edit it.
TEST(SetupTextField, ANumberFieldTakesTheLineEditorsKeys) {
  const struct {
    std::vector<Key> keys;
    std::string text;
  } cases[] = {
      {{typed(U'7')}, "7"},
      {{key(KeyCode::backspace)}, "4"},
      {{key(KeyCode::home), typed(U'1')}, "140"},
      {{key(KeyCode::left), key(KeyCode::delete_key), typed(U'5')}, "45"},
  };
  for (const auto& test : cases) {
    const SetupState state = pressed(form_of("exit", 40, ""), test.keys);
    EXPECT_EQ(form(state).input.text, test.text);
  }
}

}  // namespace
}  // namespace tarn::setup
