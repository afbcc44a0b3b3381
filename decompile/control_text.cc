// The text of a control file written back: the opening lines, the sections under their headings,
// and every comment behind the one comment character that no statement line holds.
#include "decompile/control_text.h"

#include <array>

#include "common/version.h"
#include "language/char_class.h"
#include "language/report_text.h"
#include "language/text_reader.h"

namespace tarn {
namespace {

// The comment character: the first of these that no statement line holds, so that no text can be
// taken for a comment, by the reader or by the sysop.
char choose_comment_char(const std::vector<Section>& sections) {
  std::array<bool, 256> used{};
  for (const Section& section : sections) {
    for (const OutputLine& line : section.lines) {
      if (line.comment) continue;
      for (const char ch : line.text) used[static_cast<unsigned char>(ch)] = true;
    }
  }
  std::string candidates = ";#!*|@$&+=~^?:'\"`,.<>[]{}()/\\-%";
  for (int byte = 128; byte < 256; ++byte) {
    if (is_punctuation(static_cast<char>(byte))) candidates += static_cast<char>(byte);
  }
  for (const char ch : candidates) {
    if (!used[static_cast<unsigned char>(ch)]) return ch;
  }
  return ';';
}

constexpr std::size_t COMMENT_TEXT_LIMIT = PIECE_LIMIT - 2;

// A comment line: the comment character, a blank and the text, cut to fit in one piece.
std::string comment_line(char comment_char, std::string_view text) {
  std::string line(1, comment_char);
  if (text.empty()) return line;
  line += ' ';
  std::string safe = shown(text);
  if (safe.size() > COMMENT_TEXT_LIMIT) safe = safe.substr(0, COMMENT_TEXT_LIMIT - 3) + "...";
  return line + safe;
}

std::vector<std::string> opening_lines(std::string_view file_name, bool with_faults,
                                       DecompileForm form) {
  std::vector<std::string> lines{
      "Decompiled from " + std::string(file_name) + " by TarnCtl " + PROGRAM_VERSION,
      "",
  };
  if (form == DecompileForm::tidy) {
    lines.insert(lines.end(),
                 {"Only what differs from the defaults is written, under its topic. This file",
                  "compiles to the same settings, not to the same bytes: the texts that later",
                  "lines replaced are left out."});
  } else {
    lines.insert(lines.end(),
                 {"Only what differs from the defaults is written. The texts stand in the order",
                  "in which the parameter file holds them, so that this file compiles to it",
                  "byte for byte."});
  }
  if (with_faults) {
    lines.insert(lines.end(),
                 {"", "What no statement can write is named in a comment at its place, after",
                  "its offset in the parameter file or its pool bytes."});
  }
  return lines;
}

}  // namespace

std::string control_text(const std::vector<Section>& sections, std::string_view file_name,
                         bool with_faults, DecompileForm form) {
  const char comment_char = choose_comment_char(sections);
  std::string out;
  const auto line = [&](const std::string& text) {
    out += text;
    out += '\n';
  };
  for (const std::string& text : opening_lines(file_name, with_faults, form)) {
    line(comment_line(comment_char, text));
  }
  for (const Section& section : sections) {
    line("");
    line(comment_line(comment_char, std::string(75, '-')));
    std::string heading = topic_headings[static_cast<std::size_t>(section.topic)];
    if (section.continued) heading += ", continued";
    line(comment_line(comment_char, heading));
    line("");
    for (const OutputLine& output : section.lines) {
      line(output.comment ? comment_line(comment_char, output.text) : output.text);
    }
  }
  return out;
}

}  // namespace tarn
