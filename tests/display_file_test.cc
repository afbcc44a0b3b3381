// The display room: a display file looked up as a uses statement looks for it, read only when it
// is an ordinary file and only up to its limit, its SAUCE record, and the facts of its text.
#include "display/display_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "display/sauce.h"
#include "display/screen_facts.h"
#include "support/scratch_folder.h"

namespace tarn::display {
namespace {

std::vector<unsigned char> bytes_of(const std::string& text) {
  return std::vector<unsigned char>(text.begin(), text.end());
}

std::string text_of(std::span<const unsigned char> bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// A field of a record: the text, padded with `pad` to its size.
std::string padded(const std::string& text, std::size_t size, char pad = ' ') {
  std::string field = text.substr(0, size);
  field.resize(size, pad);
  return field;
}

std::string little_endian(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// What a SAUCE record holds, as a drawing program writes it.
struct RecordFields {
  std::string title = "";
  std::string author = "";
  std::string group = "";
  std::string date = "20261224";
  std::uint32_t file_size = 0;
  std::uint8_t data_type = 1, file_type = 1;
  std::uint16_t numbers[4] = {80, 25, 0, 0};
  std::uint8_t comment_lines = 0, flags = 0;
  std::string font = "IBM VGA";
};

// The 128 bytes of a record, laid out field by field: "SAUCE00", title 35, author 20, group 20,
// date 8, file size 4, data type, file type, four 2-byte numbers, comment lines, flags, font 22.
std::string record(const RecordFields& f) {
  std::string r = "SAUCE00";
  r += padded(f.title, 35) + padded(f.author, 20) + padded(f.group, 20) + padded(f.date, 8);
  r += little_endian(f.file_size, 4);
  r += static_cast<char>(f.data_type);
  r += static_cast<char>(f.file_type);
  for (std::uint16_t number : f.numbers) r += little_endian(number, 2);
  r += static_cast<char>(f.comment_lines);
  r += static_cast<char>(f.flags);
  r += padded(f.font, 22, '\0');
  return r;
}

// A comment block of lines, each padded to 64 bytes.
std::string comment_block(const std::vector<std::string>& lines) {
  std::string block = "COMNT";
  for (const std::string& line : lines) block += padded(line, 64);
  return block;
}

// --- SAUCE ---

TEST(Sauce, AFileWithoutARecordIsAllText) {
  const std::vector<std::string> files = {
      "",
      "Welcome!\r\n",
      std::string(200, 'x'),
      // The mark elsewhere than in the last 128 bytes.
      record({}) + "and more text after it\r\n",
      // Something like the mark, but another version.
      "text\x1A" + record({}).replace(5, 2, "01"),
  };
  for (const std::string& file : files) {
    const auto bytes = bytes_of(file);
    const ScreenText screen = split_sauce(bytes);
    EXPECT_EQ(text_of(screen.text), file);
    EXPECT_FALSE(screen.sauce.has_value());
    EXPECT_EQ(screen.note, "");
  }
}

TEST(Sauce, ARecordIsReadFieldByFieldAndCutFromTheText) {
  const std::string text = "\x1B[1;33mHello\x1B[0m\r\n";
  RecordFields fields;
  fields.title = "The Welcome";
  fields.author = "Ann Sysop";
  fields.group = "Tarn Hollow";
  fields.date = "19940317";
  fields.file_size = static_cast<std::uint32_t>(text.size() + 1);
  fields.data_type = 1;
  fields.file_type = 1;
  fields.numbers[0] = 0x0150;  // 336 columns: the low byte first
  fields.numbers[1] = 0x0203;
  fields.numbers[2] = 7;
  fields.numbers[3] = 0xFFFE;
  fields.flags = 0x05;  // iCE colours, 8-pixel letters
  const std::string file = text + "\x1A" + record(fields);
  const auto bytes = bytes_of(file);
  const ScreenText screen = split_sauce(bytes);
  ASSERT_TRUE(screen.sauce.has_value());
  EXPECT_EQ(screen.note, "");
  EXPECT_EQ(text_of(screen.text), text + "\x1A");
  const Sauce& sauce = *screen.sauce;
  EXPECT_EQ(sauce.title, "The Welcome");
  EXPECT_EQ(sauce.author, "Ann Sysop");
  EXPECT_EQ(sauce.group, "Tarn Hollow");
  EXPECT_EQ(sauce.date, "19940317");
  EXPECT_EQ(sauce.file_size, text.size() + 1);
  EXPECT_EQ(sauce.data_type, 1);
  EXPECT_EQ(sauce.file_type, 1);
  EXPECT_EQ(sauce.width, 336);
  EXPECT_EQ(sauce.info2, 0x0203);
  EXPECT_EQ(sauce.info3, 7);
  EXPECT_EQ(sauce.info4, 0xFFFE);
  EXPECT_EQ(sauce.comment_lines, 0);
  EXPECT_EQ(sauce.font, "IBM VGA");
  EXPECT_TRUE(sauce.comments.empty());
  EXPECT_TRUE(sauce.ice_colours());
  EXPECT_EQ(sauce.letter_spacing(), 2);
}

TEST(Sauce, TheFlagsGiveICEColoursAndTheLetterSpacing) {
  struct Case {
    std::uint8_t flags;
    bool ice;
    int spacing;
  };
  const Case cases[] = {
      {0x00, false, 0}, {0x01, true, 0}, {0x02, false, 1},
      {0x04, false, 2}, {0x03, true, 1}, {0xFF, true, 3},
  };
  for (const Case& c : cases) {
    RecordFields fields;
    fields.flags = c.flags;
    const auto bytes = bytes_of("x" + record(fields));
    const ScreenText screen = split_sauce(bytes);
    ASSERT_TRUE(screen.sauce.has_value()) << int{c.flags};
    EXPECT_EQ(screen.sauce->ice_colours(), c.ice) << int{c.flags};
    EXPECT_EQ(screen.sauce->letter_spacing(), c.spacing) << int{c.flags};
  }
}

TEST(Sauce, TextFieldsLoseTheirTrailingBlanksAndNulsOnly) {
  RecordFields fields;
  fields.title = std::string("  \xC9\xCD Board \xCD\xBB") + std::string(3, '\0');
  fields.author = "A  B";
  fields.group = "";
  const auto bytes = bytes_of(record(fields));
  const ScreenText screen = split_sauce(bytes);
  ASSERT_TRUE(screen.sauce.has_value());
  EXPECT_EQ(screen.sauce->title, "  \xC9\xCD Board \xCD\xBB");
  EXPECT_EQ(screen.sauce->author, "A  B");
  EXPECT_EQ(screen.sauce->group, "");
  EXPECT_EQ(text_of(screen.text), "");
}

TEST(Sauce, TheCommentBlockBeforeTheRecordIsReadAndCutToo) {
  const std::string text = "Hi\r\n\x1A";
  RecordFields fields;
  fields.comment_lines = 2;
  fields.file_size = 5;
  const std::string file =
      text + comment_block({"Drawn for the board", "second line  "}) + record(fields);
  const auto bytes = bytes_of(file);
  const ScreenText screen = split_sauce(bytes);
  ASSERT_TRUE(screen.sauce.has_value()) << screen.note;
  EXPECT_EQ(text_of(screen.text), text);
  EXPECT_EQ(screen.sauce->comments,
            (std::vector<std::string>{"Drawn for the board", "second line"}));
}

TEST(Sauce, ARecordWhoseNumbersDoNotFitTheFileIsIgnoredWithANote) {
  struct Case {
    const char* what;
    std::string file;
    const char* note;
  };
  RecordFields too_many_comments;
  too_many_comments.comment_lines = 200;
  RecordFields one_comment;
  one_comment.comment_lines = 1;
  RecordFields too_large;
  too_large.file_size = 1'000'000;
  RecordFields one_too_large;
  one_too_large.file_size = 6;
  const Case cases[] = {
      {"more comment lines than the file holds", "short text" + record(too_many_comments),
       "its comment block does not fit the file"},
      {"a comment line without its mark", std::string(100, 'x') + record(one_comment),
       "its comment block does not begin with COMNT"},
      {"a size far past the file", "short\x1A" + record(too_large),
       "its file size is more than the file holds before it"},
      {"a size one past the text", "short" + record(one_too_large),
       "its file size is more than the file holds before it"},
  };
  for (const Case& c : cases) {
    const auto bytes = bytes_of(c.file);
    const ScreenText screen = split_sauce(bytes);
    EXPECT_FALSE(screen.sauce.has_value()) << c.what;
    EXPECT_EQ(screen.note, c.note) << c.what;
    EXPECT_EQ(text_of(screen.text), c.file) << c.what;
  }
}

TEST(Sauce, ASizeThatFitsIsTaken) {
  // The size of the text alone, of the text without its Ctrl-Z, and 0 for unknown.
  for (std::uint32_t size : {6u, 5u, 0u}) {
    RecordFields fields;
    fields.file_size = size;
    const auto bytes = bytes_of("short\x1A" + record(fields));
    const ScreenText screen = split_sauce(bytes);
    EXPECT_TRUE(screen.sauce.has_value()) << size;
    EXPECT_EQ(text_of(screen.text), "short\x1A") << size;
  }
}

// --- The facts of a screen ---

struct FactsCase {
  const char* what;
  std::string text;
  std::size_t lines;
  std::size_t widest;
  bool escapes;
  bool utf8;
};

TEST(ScreenFacts, LinesWidthEscapesAndUtf8) {
  const std::string box = "\xDA\xC4\xC4\xC4\xBF\r\n\xB3   \xB3\r\n\xC0\xC4\xC4\xC4\xD9\r\n";
  const FactsCase cases[] = {
      {"nothing", "", 0, 0, false, false},
      {"plain text", "Hello\r\nthere, caller\r\n", 2, 13, false, false},
      {"the last line without its end", "one\r\ntwo", 2, 3, false, false},
      {"empty lines", "\r\n\r\n\r\n", 3, 0, false, false},
      {"bare line feeds", "abc\nde\n", 2, 3, false, false},
      {"colour escapes take no columns", "\x1B[1;33mYellow\x1B[0m\r\n", 1, 6, true, false},
      {"a TAB goes to a multiple of 8", "ab\tc\r\n\t\t\r\n", 2, 16, false, false},
      {"a CR goes back to the first column", "long line\rab\r\n", 1, 9, false, false},
      {"a backspace goes back a column", "abc\b\bd\r\n", 1, 3, false, false},
      {"BEL and NUL show nothing", std::string("a\a\0b\r\n", 6), 1, 2, false, false},
      {"an ESC without [ is a character",
       "\x1B"
       "A\r\n",
       1, 2, false, false},
      {"the text ends at Ctrl-Z", "one\r\n\x1Atwo and more\r\n", 1, 3, false, false},
      {"e acute saved as UTF-8", "Caf\xC3\xA9\r\n", 1, 5, false, true},
      {"box drawing in the PC's character set", box, 3, 5, false, false},
      {"the pair C4 BF alone decodes", "\xC4\xBF", 1, 2, false, true},
      {"UTF-8 box drawing", "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90\r\n", 1, 9, false, true},
      {"ASCII alone is not UTF-8's", "plain\r\n", 1, 5, false, false},
      {"UTF-8 cut short at the end", "Caf\xC3", 1, 4, false, false},
      {"UTF-8 after a Ctrl-Z does not count", "abc\x1A\xC3\xA9", 1, 3, false, false},
  };
  for (const FactsCase& c : cases) {
    const auto bytes = bytes_of(c.text);
    const ScreenFacts facts = screen_facts(bytes);
    EXPECT_EQ(facts.lines, c.lines) << c.what;
    EXPECT_EQ(facts.widest, c.widest) << c.what;
    EXPECT_EQ(facts.has_escapes, c.escapes) << c.what;
    EXPECT_EQ(facts.looks_utf8, c.utf8) << c.what;
    EXPECT_EQ(facts.first_utf8.has_value(), c.utf8) << c.what;
  }
}

TEST(ScreenFacts, TheFirstUtf8SequenceIsPlacedWhereTheCallerSeesIt) {
  const std::string text = "First line\r\n\x1B[1mCaf\xC3\xA9 and cr\xC3\xA8me\r\n";
  const auto bytes = bytes_of(text);
  const ScreenFacts facts = screen_facts(bytes);
  ASSERT_TRUE(facts.first_utf8.has_value());
  EXPECT_EQ(facts.first_utf8->line, 2u);
  EXPECT_EQ(facts.first_utf8->column, 4u);  // the escape takes no column
  EXPECT_EQ(facts.first_utf8->offset, text.find('\xC3'));
  EXPECT_EQ(facts.first_utf8->line_start, text.find("\x1B"));
}

struct PlaceCase {
  const char* what;
  std::string text;
  std::optional<ScreenPlace> place;  // line, column and offset
};

void expect_place(const std::optional<ScreenPlace>& found, const PlaceCase& c) {
  ASSERT_EQ(found.has_value(), c.place.has_value()) << c.what;
  if (!found) return;
  EXPECT_EQ(found->line, c.place->line) << c.what;
  EXPECT_EQ(found->column, c.place->column) << c.what;
  EXPECT_EQ(found->offset, c.place->offset) << c.what;
}

TEST(ScreenFacts, TheFirstLinePastColumn80WithoutACursorMove) {
  const std::string eighty(80, '=');
  const std::string colour = "\x1B[1;31m";
  const PlaceCase cases[] = {
      {"80 columns fit", eighty + "\r\n" + eighty, std::nullopt},
      {"81 columns do not", "ok\r\n" + eighty + "x\r\n", ScreenPlace{2, 81, 84}},
      {"only the first long line", eighty + "xy\r\n" + eighty + "z\r\n", ScreenPlace{1, 81, 80}},
      {"colours take no columns", colour + eighty + "\r\n", std::nullopt},
      {"colours on a long line", colour + eighty + "!\r\n", ScreenPlace{1, 81, 87}},
      {"a cursor move keeps a line from counting", eighty + "\x1B[1Ax\r\n", std::nullopt},
      {"each cursor move: B", eighty + "\x1B[Bx", std::nullopt},
      {"C", "\x1B[5C" + eighty + "x", std::nullopt},
      {"D", eighty + "x\x1B[2D", std::nullopt},
      {"H", eighty + "x\x1B[1;1H", std::nullopt},
      {"f", eighty + "x\x1B[2;1f", std::nullopt},
      {"u", "\x1B[s" + eighty + "x\x1B[u", std::nullopt},
      {"J", "\x1B[2J" + eighty + "x", std::nullopt},
      {"a move on another line does not count", "\x1B[2J\r\n" + eighty + "x",
       ScreenPlace{2, 81, 86}},
      {"a save alone is no move", "\x1B[s" + eighty + "x", ScreenPlace{1, 81, 83}},
      {"clearing the line is no move", eighty + "x\x1B[K", ScreenPlace{1, 81, 80}},
      {"J other than with 2 changes nothing, and is no move", "\x1B[J" + eighty + "x",
       ScreenPlace{1, 81, 83}},
      {"J with 0", "\x1B[0J" + eighty + "x", ScreenPlace{1, 81, 84}},
      {"a move with a private parameter is passed over, no move", "\x1B[?5A" + eighty + "x",
       ScreenPlace{1, 81, 85}},
      {"a move with an intermediate byte is passed over, no move", "\x1B[2 C" + eighty + "x",
       ScreenPlace{1, 81, 85}},
      {"a CR starts the columns again", eighty + "\r" + eighty + "\r\n", std::nullopt},
      {"a TAB stops at column 80, where a character still fits", std::string(75, ' ') + "\tx",
       std::nullopt},
      {"a TAB in column 80 stays there", std::string(79, ' ') + "\t\tx", std::nullopt},
      {"the character after it is past column 80", std::string(75, ' ') + "\txy",
       ScreenPlace{1, 81, 77}},
      {"a TAB after 80 columns and a character, on the next row", eighty + "\tx",
       ScreenPlace{1, 89, 81}},
      {"the last line without its end", "ok\r\n" + eighty + "x", ScreenPlace{2, 81, 84}},
  };
  for (const PlaceCase& c : cases) {
    const auto bytes = bytes_of(c.text);
    expect_place(screen_facts(bytes).first_long_line, c);
  }
}

TEST(ScreenFacts, AnEscapeSequenceCutOffByTheEndOfTheText) {
  const PlaceCase cases[] = {
      {"a whole sequence", "Hi\x1B[0m", std::nullopt},
      {"ESC [ alone", "Hi\x1B[", ScreenPlace{1, 3, 2}},
      {"with its numbers", "line\r\nHi\x1B[1;3", ScreenPlace{2, 3, 8}},
      {"with an intermediate byte", "\x1B[1 ", ScreenPlace{1, 1, 0}},
      {"ESC alone at the end", "Hi\x1B", ScreenPlace{1, 3, 2}},
      {"cut by the Ctrl-Z that ends the text",
       "Hi\x1B[1\x1A"
       "m",
       ScreenPlace{1, 3, 2}},
      {"ESC not followed by [ is a character", "\x1BHi", std::nullopt},
  };
  for (const PlaceCase& c : cases) {
    const auto bytes = bytes_of(c.text);
    expect_place(screen_facts(bytes).cut_escape, c);
  }
}

TEST(ScreenFacts, TheExampleBoardsScreensAreClean) {
  for (const char* folder : {"Display", "Help"}) {
    for (const std::string& path : test::files_in(std::string(TARN_EXAMPLES_DIR) + "/" + folder)) {
      const auto bytes = bytes_of(*test::read_file(path));
      const ScreenFacts facts = screen_facts(split_sauce(bytes).text);
      EXPECT_FALSE(facts.looks_utf8) << path;
      EXPECT_FALSE(facts.first_long_line.has_value()) << path;
      EXPECT_FALSE(facts.cut_escape.has_value()) << path;
      EXPECT_GT(facts.lines, 0u) << path;
    }
  }
}

// --- The look-up and the reading ---

TEST(DisplayFile, ItIsLookedForAsUsesLooksForIt) {
  test::ScratchFolder folder;
  folder.write("board/Display/Welcome.bbs", "Welcome!\r\n");
  folder.make_folder("board/Display/FOLDER.BBS");
  ASSERT_EQ(setenv("TARN_DRIVE_Q", folder.path().c_str(), 1), 0);
  unsetenv("TARN_DRIVE_J");
  struct Case {
    const char* stored;
    const char* dos_name;
    std::optional<std::string> host_path;
    bool found;
    const char* reason;
  };
  const Case cases[] = {
      {"Q:\\BOARD\\DISPLAY\\WELCOME", "Q:\\BOARD\\DISPLAY\\WELCOME.BBS",
       folder / "board/Display/Welcome.bbs", true, ""},
      {"q:\\board\\display\\welcome.txt", "Q:\\BOARD\\DISPLAY\\WELCOME.BBS",
       folder / "board/Display/Welcome.bbs", true, ""},
      {"Q:\\BOARD\\DISPLAY\\BULLETIN", "Q:\\BOARD\\DISPLAY\\BULLETIN.BBS",
       folder / "board/Display/BULLETIN.BBS", false, "no ordinary file of that name is there"},
      {"Q:\\BOARD\\DISPLAY\\FOLDER", "Q:\\BOARD\\DISPLAY\\FOLDER.BBS",
       folder / "board/Display/FOLDER.BBS", false, "no ordinary file of that name is there"},
      {"J:\\WELCOME", "J:\\WELCOME.BBS", std::nullopt, false,
       "no folder stands for the drive J: (TARN_DRIVE_J is not set), so nothing on it is found"},
  };
  for (const Case& c : cases) {
    const DisplayLookup lookup = look_up_display_file(c.stored);
    EXPECT_EQ(lookup.dos_name, c.dos_name) << c.stored;
    EXPECT_EQ(lookup.host_path, c.host_path) << c.stored;
    EXPECT_EQ(lookup.found, c.found) << c.stored;
    EXPECT_EQ(lookup.reason, c.reason) << c.stored;
  }
  unsetenv("TARN_DRIVE_Q");
}

TEST(DisplayFile, ItIsReadUpToItsLimit) {
  test::ScratchFolder folder;
  const std::string path = folder.write("WELCOME.BBS", "0123456789");
  struct Case {
    std::size_t limit;
    const char* bytes;
    bool cut;
  };
  const Case cases[] = {
      {100, "0123456789", false}, {10, "0123456789", false}, {4, "0123", true}, {0, "", true}};
  for (const Case& c : cases) {
    const DisplayRead read = read_display_file(path, c.limit);
    ASSERT_TRUE(read.file.has_value()) << read.error;
    EXPECT_EQ(text_of(read.file->bytes), c.bytes) << c.limit;
    EXPECT_EQ(read.file->size, 10u) << c.limit;
    EXPECT_EQ(read.file->cut, c.cut) << c.limit;
  }
  const std::string large = folder.write("LARGE.BBS", std::string(DISPLAY_READ_LIMIT + 5, 'x'));
  const DisplayRead read = read_display_file(large, DISPLAY_READ_LIMIT);
  ASSERT_TRUE(read.file.has_value());
  EXPECT_EQ(read.file->bytes.size(), DISPLAY_READ_LIMIT);
  EXPECT_EQ(read.file->size, DISPLAY_READ_LIMIT + 5);
  EXPECT_TRUE(read.file->cut);
}

TEST(DisplayFile, OnlyAnOrdinaryFileIsRead) {
  test::ScratchFolder folder;
  folder.make_folder("FOLDER.BBS");
  const std::string fifo = folder / "FIFO.BBS";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* error;
  };
  const Case cases[] = {
      {folder / "MISSING.BBS", "No such file or directory"},
      {folder / "FOLDER.BBS", "Is a directory"},
      // Nobody writes the FIFO: a read that opened it would wait for ever.
      {fifo, "Not an ordinary file"},
      {"/dev/null", "Not an ordinary file"},
  };
  for (const Case& c : cases) {
    const DisplayRead read = read_display_file(c.path, DISPLAY_READ_LIMIT);
    EXPECT_FALSE(read.file.has_value()) << c.path;
    EXPECT_EQ(read.error, c.error) << c.path;
    EXPECT_FALSE(display_file_state(c.path).has_value()) << c.path;
  }
}

TEST(DisplayFile, ItsStateChangesWithItsSizeAndTimeOfChange) {
  test::ScratchFolder folder;
  const std::string path = folder.write("WELCOME.BBS", "one");
  const auto before = display_file_state(path);
  ASSERT_TRUE(before.has_value());
  EXPECT_EQ(before->size, 3u);
  const DisplayRead read = read_display_file(path, DISPLAY_READ_LIMIT);
  ASSERT_TRUE(read.file.has_value());
  EXPECT_EQ(read.file->modified, before->modified);
  EXPECT_EQ(display_file_state(path), before);
  // The same size, another time of change.
  folder.write("WELCOME.BBS", "two");
  std::filesystem::last_write_time(path,
                                   std::filesystem::last_write_time(path) - std::chrono::hours(1));
  const auto after = display_file_state(path);
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->size, 3u);
  EXPECT_NE(after->modified, before->modified);
}

}  // namespace
}  // namespace tarn::display
