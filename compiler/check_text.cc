// The texts of a check's report.
#include "compiler/check_text.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "platform/code_page.h"

namespace tarn {
namespace {

// Makes control characters visible, turns DOS bytes into UTF-8, measures UTF-8 sequences and finds
// the closest known word for a misspelt one. The functions share no state; a suggestion rests on
// the edit distance and may be at most this many edits away.
constexpr std::size_t suggestion_distance = 2;

// Splits the code into six-bit groups, highest first: U+00E9 becomes C3 A9.
void append_utf8(std::string& out, char32_t character) {
  const auto c = static_cast<std::uint32_t>(character);
  auto put = [&](std::uint32_t byte) { out += static_cast<char>(byte); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | c >> 6);
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | c >> 12);
    put(0x80 | (c >> 6 & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | c >> 18);
    put(0x80 | (c >> 12 & 0x3F));
    put(0x80 | (c >> 6 & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

}  // namespace

// Adding 64 gives the caret letter, so a tab (9) becomes "^I"; bytes from 128 up pass unchanged,
// which keeps UTF-8 sequences whole.
std::string shown(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 32) {
      out += '^';
      out += static_cast<char>(byte + 64);
    } else if (byte == 127) {
      out += "^?";
    } else {
      out += ch;
    }
  }
  return out;
}

// Returns 0 for an ASCII byte too, as well as for empty, cut-off or malformed text.
std::size_t utf8_sequence_length(std::string_view text) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // The narrowed second byte bars overlong forms after E0 and surrogates after ED.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    // Likewise bars overlong forms after F0 and codes above U+10FFFF after F4.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < low || byte > high) return 0;
    low = 0x80;
    high = 0xBF;
  }
  return length;
}

std::string as_dos_characters(std::string_view bytes) {
  std::string out;
  for (const char ch : bytes) {
    append_utf8(out, platform::dos_character(static_cast<std::uint8_t>(ch)));
  }
  return out;
}

// Keeps one row of the Levenshtein table: row[j] is the cost of turning the first i characters
// into the first j of the target.
std::size_t edit_distance(std::string_view from, std::string_view to) {
  std::vector<std::size_t> row(to.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= from.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= to.size(); ++j) {
      // Saved before it is overwritten, as the next column needs it as its diagonal.
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (from[i - 1] != to[j - 1])});
      diagonal = above;
    }
  }
  return row[to.size()];
}

std::string nearest_word(std::string_view word, std::span<const char* const> words) {
  std::string lower(word);
  for (char& ch : lower) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
  }
  const char* best = nullptr;
  // One above the limit, so the strict comparison takes distances 0 to 2 and a tie keeps the
  // earlier word.
  std::size_t best_distance = suggestion_distance + 1;
  // Words come in pairs; either may match, but the first is suggested.
  for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
    const std::size_t distance =
        std::min(edit_distance(lower, words[i]), edit_distance(lower, words[i + 1]));
    if (distance < best_distance) {
      best = words[i];
      best_distance = distance;
    }
  }
  return best != nullptr ? best : "";
}

}  // namespace tarn
