// A caller's terminal of 80 columns: each control byte, escape sequence and parameter rule
// against the canvas it gives (its rows' characters, the colours of a cell, the cursor's place),
// each with its edge; the colours as shown, and the canvas's line limit.
#include "display/caller_terminal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tarn::display {
namespace {

std::vector<std::uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

Canvas interpreted(const std::string& text) { return interpret_screen(bytes_of(text)); }

// The characters of each row of the canvas, trailing blanks dropped.
std::vector<std::string> rows_of(const Canvas& canvas) {
  std::vector<std::string> rows;
  for (std::size_t line = 0; line < canvas.lines; ++line) {
    std::string row;
    for (std::size_t column = 0; column < SCREEN_COLUMNS; ++column) {
      row += static_cast<char>(canvas.at(line, column).character);
    }
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  return rows;
}

const std::string eighty_x(80, 'x');

// A text, the rows it leaves and where the cursor ends.
struct CanvasCase {
  const char* name;
  std::string text;
  std::vector<std::string> rows;
  CursorPlace cursor;
};

void expect_canvas(const CanvasCase& c) {
  SCOPED_TRACE(c.name);
  const Canvas canvas = interpreted(c.text);
  EXPECT_EQ(rows_of(canvas), c.rows);
  EXPECT_EQ(canvas.cursor, c.cursor);
  EXPECT_EQ(canvas.cells.size(), canvas.lines * SCREEN_COLUMNS);
}

TEST(CallerTerminal, ControlBytesMoveTheCursorAsTheCallersTerminalDoes) {
  const CanvasCase cases[] = {
      {"text from the top left", "Hi", {"Hi"}, {0, 2}},
      {"CR LF", "ab\r\ncd", {"ab", "cd"}, {1, 2}},
      {"LF keeps the column", "ab\ncd", {"ab", "  cd"}, {1, 4}},
      {"CR alone overwrites", "abc\rX", {"Xbc"}, {0, 1}},
      {"a line end after the last line written adds no line", "ab\r\n", {"ab"}, {1, 0}},
      {"80 characters then CR LF leave an empty line",
       eighty_x + "\r\ny",
       {eighty_x, "", "y"},
       {2, 1}},
      {"the 81st character is on the next line", eighty_x + "x", {eighty_x, "x"}, {1, 1}},
      {"BS goes one column left", "ab\bc", {"ac"}, {0, 2}},
      {"BS stops at the first column", "\b\bA", {"A"}, {0, 1}},
      {"TAB to the next multiple of 8", "\tX", {"        X"}, {0, 9}},
      {"TAB from a tab stop to the next", "12345678\tX", {"12345678        X"}, {0, 17}},
      {"TAB stops at the last column",
       std::string(75, 'a') + "\tX",
       {std::string(75, 'a') + "    X"},
       {1, 0}},
      {"BEL and NUL show nothing", std::string("a\a\0b", 4), {"ab"}, {0, 2}},
      {"Ctrl-Z ends the text",
       "ab\x1A"
       "cd",
       {"ab"},
       {0, 2}},
      {"ESC not followed by [ is its character", "\x1Bx", {"\x1Bx"}, {0, 2}},
      {"other control bytes are their characters", "\x01\x7F\x0C", {"\x01\x7F\x0C"}, {0, 3}},
      {"bytes above 127 are their characters", "\xC9\xCD\xBB", {"\xC9\xCD\xBB"}, {0, 3}},
      {"an ESC at the end ends the text", "ab\x1B", {"ab"}, {0, 2}},
      {"a sequence cut off by the end ends the text", "ab\x1B[1;3", {"ab"}, {0, 2}},
      {"a sequence cut off by Ctrl-Z ends the text",
       "ab\x1B[1\x1A"
       "cd",
       {"ab"},
       {0, 2}},
      {"a move down alone writes no line", "a\x1B[5B", {"a"}, {5, 1}},
      {"nothing written, no line", "\r\n\r\n", {}, {2, 0}},
  };
  for (const CanvasCase& c : cases) expect_canvas(c);
}

TEST(CallerTerminal, WrappingSwitchedOffKeepsTheCursorInTheLastColumn) {
  const CanvasCase cases[] = {
      {"=7l", "\x1B[=7l" + eighty_x + "yz", {std::string(79, 'x') + "z"}, {0, 79}},
      {"?7l", "\x1B[?7l" + eighty_x + "yz", {std::string(79, 'x') + "z"}, {0, 79}},
      {"=7h switches it on again", "\x1B[=7l\x1B[=7h" + eighty_x + "y", {eighty_x, "y"}, {1, 1}},
      {"?7h after =7l", "\x1B[=7l\x1B[?7h" + eighty_x + "y", {eighty_x, "y"}, {1, 1}},
      {"7l without = or ? is no switch", "\x1B[7l" + eighty_x + "y", {eighty_x, "y"}, {1, 1}},
  };
  for (const CanvasCase& c : cases) expect_canvas(c);
}

TEST(CallerTerminal, CursorMovesStopAtTheEdgesAndTakeTheirDefaults) {
  const CanvasCase cases[] = {
      {"A up", "\x1B[3Bx\x1B[2Ay", {"", " y", "", "x"}, {1, 2}},
      {"A defaults to 1", "\n\n\x1B[Ax", {"", "x"}, {1, 1}},
      {"A with 0 moves 1", "\n\n\x1B[0Ax", {"", "x"}, {1, 1}},
      {"A stops at the top", "\n\x1B[5Ax", {"x"}, {0, 1}},
      {"B down", "\x1B[2Bx", {"", "", "x"}, {2, 1}},
      {"B defaults to 1", "\x1B[Bx", {"", "x"}, {1, 1}},
      {"C right", "\x1B[3Cx", {"   x"}, {0, 4}},
      {"C defaults to 1", "\x1B[Cx", {" x"}, {0, 2}},
      {"C stops at column 80", "\x1B[200Cx", {std::string(79, ' ') + "x"}, {1, 0}},
      {"D left", "abcd\x1B[2Dx", {"abxd"}, {0, 3}},
      {"D stops at column 1", "ab\x1B[9Dx", {"xb"}, {0, 1}},
      {"H to line and column", "\x1B[3;5Hx", {"", "", "    x"}, {2, 5}},
      {"H defaults to 1;1", "abc\n\x1B[Hx", {"xbc"}, {0, 1}},
      {"H with 0;0 is 1;1", "abc\x1B[0;0Hx", {"xbc"}, {0, 1}},
      {"H with the column alone", "\x1B[;5Hx", {"    x"}, {0, 5}},
      {"H with the line alone", "\x1B[2Hx", {"", "x"}, {1, 1}},
      {"H to a column past 80 goes to 80", "\x1B[2;99Hx", {"", std::string(79, ' ') + "x"}, {2, 0}},
      {"f as H", "\x1B[2;3fx", {"", "  x"}, {1, 3}},
      {"s and u save and restore the cursor", "ab\x1B[s\r\n\ncd\x1B[ux", {"abx", "", "cd"}, {0, 3}},
      {"u without s goes to the top left", "ab\x1B[ux", {"xb"}, {0, 1}},
  };
  for (const CanvasCase& c : cases) expect_canvas(c);
}

TEST(CallerTerminal, ClearingTheScreenAndTheLine) {
  const CanvasCase cases[] = {
      {"J with 2 empties the canvas", "abc\r\ndef\x1B[2Jx", {"x"}, {0, 1}},
      {"J with 2 at the end leaves no line", "abc\r\ndef\x1B[2J", {}, {0, 0}},
      {"J with 2 empties the lines below the new text too",
       "\x1B[3Habc\x1B[2J\x1B[5Hx",
       {"", "", "", "", "x"},
       {4, 1}},
      {"a line written again after J with 2 holds only its new text",
       "abcdef\x1B[2J\x1B[4Cx",
       {"    x"},
       {0, 5}},
      {"J without 2 changes nothing", "abc\x1B[Jx\x1B[1Jy\x1B[0Jz", {"abcxyz"}, {0, 6}},
      {"K clears to the end of the line", "abcdef\x1B[4D\x1B[K", {"ab"}, {0, 2}},
      {"K leaves the line below", "abc\r\ndef\x1B[A\x1B[K", {"abc", "def"}, {0, 3}},
  };
  for (const CanvasCase& c : cases) expect_canvas(c);
}

TEST(CallerTerminal, KClearsInTheCurrentColoursAndWritesItsLine) {
  const Canvas canvas = interpreted("\n\x1B[44m\x1B[K");
  ASSERT_EQ(canvas.lines, 2u);
  EXPECT_EQ(canvas.at(1, 0), (Cell{' ', {.background = 4}}));
  EXPECT_EQ(canvas.at(1, 79), (Cell{' ', {.background = 4}}));
  EXPECT_EQ(canvas.at(0, 0), Cell{});
}

// A text, and the colours of the cell it leaves at the top left.
struct ColourCase {
  const char* name;
  std::string text;
  Colours colours;
};

TEST(CallerTerminal, SelectGraphicRenditionSetsTheColours) {
  const ColourCase cases[] = {
      {"none: light grey on black", "R", {}},
      {"1 bright", "\x1B[1mR", {.bright = true}},
      {"30 to 37 foreground", "\x1B[31mR", {.foreground = 1}},
      {"37 foreground", "\x1B[37mR", {.foreground = 7}},
      {"40 to 47 background", "\x1B[44;33mR", {.foreground = 3, .background = 4}},
      {"47 background", "\x1B[47mR", {.background = 7}},
      {"5 blink", "\x1B[5mR", {.blink = true}},
      {"7 reverse", "\x1B[7mR", {.reverse = true}},
      {"8 concealed", "\x1B[8mR", {.concealed = true}},
      {"0 resets", "\x1B[1;5;7;8;31;42m\x1B[0mR", {}},
      {"no parameter resets", "\x1B[1;31m\x1B[mR", {}},
      {"a missing parameter resets", "\x1B[31;;1mR", {.bright = true}},
      {"the codes add up",
       "\x1B[1m\x1B[32m\x1B[45mR",
       {.foreground = 2, .background = 5, .bright = true}},
      {"other codes are ignored", "\x1B[31;22;39;49;90;100;3mR", {.foreground = 1}},
      {"38 and 48 are ignored", "\x1B[38;48mR", {}},
      {"a code past 9999 is 9999, ignored", "\x1B[31;100031mR", {.foreground = 1}},
      {"each of many codes in turn, the last after sixteen others",
       "\x1B[0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;1;31mR",
       {.foreground = 1, .bright = true}},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Canvas canvas = interpreted(c.text);
    ASSERT_EQ(canvas.lines, 1u);
    EXPECT_EQ(canvas.at(0, 0), (Cell{'R', c.colours}));
    EXPECT_EQ(canvas.passed_over, 0u);
  }
}

TEST(CallerTerminal, ColoursStayForTheFollowingCharactersAndLines) {
  const Canvas canvas = interpreted("a\x1B[1;34mb\r\nc");
  EXPECT_EQ(canvas.at(0, 0).colours, Colours{});
  EXPECT_EQ(canvas.at(0, 1).colours, (Colours{.foreground = 4, .bright = true}));
  EXPECT_EQ(canvas.at(1, 0).colours, (Colours{.foreground = 4, .bright = true}));
  EXPECT_EQ(canvas.at(0, 2), Cell{});
}

// A text, the rows it leaves, and the sequences passed over: their count and the first's line.
struct PassedOverCase {
  const char* name;
  std::string text;
  std::vector<std::string> rows;
  std::size_t count;
  std::size_t first_line;
};

TEST(CallerTerminal, OtherSequencesArePassedOverWholeAndCounted) {
  const PassedOverCase cases[] = {
      {"a known sequence is not counted", "a\x1B[2Cb", {"a  b"}, 0, 0},
      {"an unknown final byte", "a\x1B[5nb", {"ab"}, 1, 1},
      {"a private parameter", "a\r\n\x1B[?25hb", {"a", "b"}, 1, 2},
      {"a private parameter of a move", "a\x1B[?5Ab", {"ab"}, 1, 1},
      {"an intermediate byte", "a\x1B[1 qb", {"ab"}, 1, 1},
      {"an intermediate byte before a known final byte", "a\x1B[2 Cb", {"ab"}, 1, 1},
      {"a control byte as the final byte", "a\x1B[1\rb", {"ab"}, 1, 1},
      {"counted on every line, the first line kept",
       "\n\n\x1B[6n\n\x1B[6n\x1B[=1hx",
       {"", "", "", "x"},
       3,
       3},
  };
  for (const PassedOverCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Canvas canvas = interpreted(c.text);
    EXPECT_EQ(rows_of(canvas), c.rows);
    EXPECT_EQ(canvas.passed_over, c.count);
    EXPECT_EQ(canvas.first_passed_over, c.first_line);
  }
}

TEST(CallerTerminal, ALineNumberPast9999Is9999) {
  const Canvas canvas = interpreted("\x1B[99999;1Hx");
  ASSERT_EQ(canvas.lines, 9999u);
  EXPECT_EQ(canvas.at(9998, 0).character, 'x');
  EXPECT_FALSE(canvas.cut);
}

TEST(CallerTerminal, TheCanvasStopsAtTenThousandLinesAndSaysItWasCut) {
  std::string text;
  for (int line = 0; line < 10'000; ++line) text += "a\r\n";
  const Canvas full = interpreted(text);
  EXPECT_EQ(full.lines, 10'000u);
  EXPECT_FALSE(full.cut);

  const Canvas cut = interpreted(text + "b\r\nc");
  EXPECT_EQ(cut.lines, 10'000u);
  EXPECT_TRUE(cut.cut);
  EXPECT_EQ(cut.at(9999, 0).character, 'a');

  const Canvas moved = interpreted("\x1B[9999B\x1B[9999B\x1B[9999Bx\x1B[9999A\x1B[9999Ay");
  EXPECT_TRUE(moved.cut);
  EXPECT_EQ(moved.lines, 1u);
  EXPECT_EQ(moved.at(0, 1).character, 'y');
}

// Colours as escapes set them, and as the PC shows them with iCE colours off and on.
struct ShownCase {
  const char* name;
  Colours colours;
  ShownColours shown;
  ShownColours shown_with_ice;
  std::uint8_t attribute;
};

TEST(CallerTerminal, ColoursAreShownOnThePcsSixteen) {
  const ShownCase cases[] = {
      {"light grey on black", {}, {7, 0, false}, {7, 0, false}, 0x07},
      {"bright red", {.foreground = 1, .bright = true}, {12, 0, false}, {12, 0, false}, 0x0C},
      {"brown on blue", {.foreground = 3, .background = 4}, {6, 1, false}, {6, 1, false}, 0x16},
      {"cyan on magenta", {.foreground = 6, .background = 5}, {3, 5, false}, {3, 5, false}, 0x53},
      {"blink on blue", {.background = 4, .blink = true}, {7, 1, true}, {7, 9, false}, 0x97},
      {"reverse of red", {.foreground = 1, .reverse = true}, {0, 4, false}, {0, 4, false}, 0x40},
      {"reverse, bright",
       {.foreground = 1, .bright = true, .reverse = true},
       {8, 4, false},
       {8, 4, false},
       0x48},
      {"concealed green on blue",
       {.foreground = 2, .background = 4, .concealed = true},
       {1, 1, false},
       {1, 1, false},
       0x11},
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shown_colours(c.colours, false), c.shown);
    EXPECT_EQ(shown_colours(c.colours, true), c.shown_with_ice);
    EXPECT_EQ(attribute_byte(c.shown), c.attribute);
  }
  EXPECT_EQ(attribute_byte({7, 9, false}), 0x97);
}

}  // namespace
}  // namespace tarn::display
