// The places that the check gives for what the text reader hands it, in every form of a piece:
// plain, behind CR LF ends or a carriage return inside a line, after the byte-order mark, beside a
// control character, the second piece of a long line, and across the edge of the reader's 64 KiB
// block. A column counts the file's own bytes on the physical line, the byte-order mark excepted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "language/check_engine/check_engine.h"
#include "support/byte_sources.h"

namespace tarn {
namespace {

struct Place {
  std::string name;
  std::int64_t line;
  std::size_t column;
  bool operator==(const Place&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Place& place) {
  return out << place.name << " " << place.line << ":" << place.column;
}

struct Checked {
  std::vector<Place> places;
  CheckResult result;
};

// Checks the control file read whole, or handed out a byte a read.
Checked check(const std::string& control, bool byte_by_byte = false) {
  const auto bytes =
      std::span(reinterpret_cast<const std::uint8_t*>(control.data()), control.size());
  MemorySource whole(bytes);
  OneByteSource trickle(bytes);
  ByteSource& source = byte_by_byte ? static_cast<ByteSource&>(trickle) : whole;
  KeptFindings kept;
  Checked checked;
  check_control_source(source, CheckOptions{}, kept, checked.result);
  for (const Finding& finding : kept.findings) {
    checked.places.push_back({name_of(finding), finding.place.line, finding.place.column});
  }
  return checked;
}

std::string text_of(const std::string& control, ByteSpan span) {
  return control.substr(span.begin, span.end - span.begin);
}

// "baud 240" is warned about where its digits begin, 240 not being a rate that modems run at.
Place rate_at(std::int64_t line, std::size_t column) { return {"not_a_modem_rate", line, column}; }

struct Case {
  const char* name;
  std::string control;
  std::vector<Place> places;
  std::string statement = "baud 240";  // its bytes in the file
};

// The places of the findings, and the spans that the record of origins keeps of `baud 240`: the
// file's bytes of the statement and of its value.
void expect_places(const std::vector<Case>& cases, bool byte_by_byte = false) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Checked checked = check(c.control, byte_by_byte);
    EXPECT_EQ(checked.places, c.places);
    const ValueOrigin& baud =
        checked.result.origins.settings[setting_index(*find_setting("baud"))].last;
    EXPECT_EQ(text_of(c.control, baud.statement), c.statement);
    EXPECT_EQ(text_of(c.control, baud.value), "240");
  }
}

TEST(PiecePlaces, EachFormOfAPieceIsPlacedInTheFilesBytes) {
  expect_places({
      {"plain pieces", "; x\nbaud 240\n", {rate_at(2, 6)}},
      {"CR LF line ends", "; x\r\n\tbaud 240\r\n", {rate_at(2, 7)}},
      {"a carriage return inside a line", "; x\nbaud\r 240\n", {rate_at(2, 7)}, "baud\r 240"},
      {"carriage returns before the statement", "; x\r\n\r\rbaud 240\r\n", {rate_at(2, 8)}},
      {"the byte-order mark",
       "\xEF\xBB\xBF"
       "baud 240\n",
       {rate_at(1, 6)}},
      {"a UTF-8 character on the line before",
       "\xEF\xBB\xBF; \xC3\xA9\r\nbaud 240\n",
       {rate_at(2, 6)}},
      {"a control character behind the statement",
       "; x\nbaud 240\x01 exit 5\n",
       {{"hidden_text", 2, 9}, rate_at(2, 6)}},
      {"the second piece of a long line",
       "; x\n" + std::string(126, ' ') + "baud 240\n",
       {{"long_line", 2, 127}, rate_at(2, 132)}},
      {"the second piece of a long line with CR LF",
       "; x\r\n" + std::string(126, ' ') + "baud 240\r\n",
       {{"long_line", 2, 127}, rate_at(2, 132)}},
  });
}

// Comment lines up to `before` bytes short of the end of the reader's first 64 KiB block; the
// line count of what it returns is the number of its line ends.
std::string filler(const std::string& mark, std::size_t before, const char* line_end) {
  std::string text = mark + "; x" + line_end;
  const std::string line = std::string("; ") + std::string(60, 'x') + line_end;
  while (text.size() + line.size() + 10 < 64 * 1024 - before) text += line;
  text += "; ";
  text += std::string(64 * 1024 - before - text.size() - std::strlen(line_end), 'y');
  return text + line_end;
}

std::int64_t lines_in(const std::string& text) {
  return static_cast<std::int64_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(PiecePlaces, AStatementAcrossTheEdgeOfTheReadersBlockIsPlacedInTheFilesBytes) {
  std::vector<Case> cases;
  for (const char* mark : {"", "\xEF\xBB\xBF"}) {
    for (const char* line_end : {"\n", "\r\n"}) {
      // The edge falls before the statement, in its word, in its digits, and in its line end.
      for (const std::size_t before : {0, 1, 3, 6, 8, 9, 10}) {
        const std::string head = filler(mark, before, line_end);
        const std::int64_t line = lines_in(head) + 1;
        cases.push_back({"",
                         head + "baud 240" + line_end + "exit 240x" + line_end,
                         {rate_at(line, 6), {"number_ends", line + 1, 9}}});
      }
    }
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    expect_places({cases[i]});
  }
}

// A line with a character that the DOS character set lacks is passed over from that character to
// its line end, however the blocks and reads split it, and the next line is placed in the file's
// bytes.
TEST(PiecePlaces, AfterALineWithACharacterTheDosSetLacksTheNextLineIsPlaced) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::string euro = "\xE2\x82\xAC";
  const Place foreign_at_3 = {"foreign_character", 1, 3};
  std::vector<Case> cases = {
      {"after a UTF-8 character",
       mark + "; \xC3\xA9 " + euro + "\nbaud 240\n",
       {{"foreign_character", 1, 6}, rate_at(2, 6)}},
      {"CR LF line ends and a blank line",
       mark + "; " + euro + " x\r\n\r\nbaud 240\r\n",
       {foreign_at_3, rate_at(3, 6)}},
      {"bytes that are not UTF-8, then a carriage return inside the next line",
       mark + "; \xFF\xC3\r\nbaud\r 240\n",
       {foreign_at_3, rate_at(2, 7)},
       "baud\r 240"},
      {"a rest of the line longer than the reader's block",
       mark + "; " + euro + std::string(70000, 'x') + "\nbaud 240\n",
       {foreign_at_3, rate_at(2, 6)}},
      {"a character too many on a long line",
       mark + std::string(126, ' ') + euro + "\nbaud 240\n",
       {{"foreign_character", 1, 127}, rate_at(2, 6)}},
  };
  // The edge of the first block before the comment character, in the character, behind it, and
  // in the rest of its line.
  for (const std::size_t before : {1, 3, 4, 5, 20}) {
    const std::string head = filler(mark, before, "\n");
    const std::int64_t line = lines_in(head) + 1;
    cases.push_back({"",
                     head + "; " + euro + std::string(40, 't') + "\nbaud 240\n",
                     {{"foreign_character", line, 3}, rate_at(line + 1, 6)}});
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    expect_places({cases[i]});
    expect_places({cases[i]}, true);
  }
}

}  // namespace
}  // namespace tarn
