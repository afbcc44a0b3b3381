// The texts of a check's report.
#include "language/report_text.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <numeric>
#include <span>
#include <string_view>
#include <vector>

#include "common/text_bytes.h"
#include "language/text_reader.h"

namespace tarn {
namespace {

// Builds the strings that a report prints. The functions keep no state and return their results by
// value, so they can be called in any order. The only link between them is that nearest_word ranks
// table words by edit_distance and drops those further away than this constant.
constexpr std::size_t suggestion_distance = 2;

// How far apart the lengths of two words are: the fewest insertions and deletions between them, so
// that a candidate whose length lies as far from the word as the nearest distance found so far
// cannot be nearer.
std::size_t length_apart(std::string_view word, std::string_view candidate) {
  return word.size() > candidate.size() ? word.size() - candidate.size()
                                        : candidate.size() - word.size();
}

// The edit distance of the two texts when it is below `limit`, else `limit`. The rows of the table
// stop once every entry of one has reached the limit, as no later entry can fall below it; a
// table word's row stays on the stack.
std::size_t edit_distance_below(std::string_view from, std::string_view to, std::size_t limit) {
  std::array<std::size_t, 40> short_row;
  std::vector<std::size_t> long_row;
  if (to.size() >= short_row.size()) long_row.resize(to.size() + 1);
  const std::span<std::size_t> row =
      long_row.empty() ? std::span(short_row).first(to.size() + 1) : std::span(long_row);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= from.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    std::size_t lowest = row[0];
    for (std::size_t j = 1; j <= to.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min(std::min(row[j], row[j - 1]) + 1, diagonal + (from[i - 1] != to[j - 1]));
      diagonal = above;
      lowest = std::min(lowest, row[j]);
    }
    if (lowest >= limit) return limit;
  }
  return std::min(row[to.size()], limit);
}

}  // namespace

std::string formatted(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::va_list again;
  // The first vsnprintf only measures and uses up its argument list, so the second pass needs this
  // copy. A negative length, meaning a format error, gives an empty text.
  va_copy(again, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, arguments);
  va_end(arguments);
  std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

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

std::size_t edit_distance(std::string_view from, std::string_view to) {
  return edit_distance_below(from, to, std::max(from.size(), to.size()) + 1);
}

std::string nearest_word(std::string_view word, std::span<const char* const> words) {
  const std::string lower = ascii_lowered(word);
  const char* best = nullptr;
  std::size_t best_distance = suggestion_distance + 1;
  for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
    // A long word that matched nothing is far from every word of the tables: its distances are
    // worked out only where the lengths leave room for a nearer one.
    std::size_t distance = best_distance;
    for (const std::string_view candidate : {words[i], words[i + 1]}) {
      if (length_apart(lower, candidate) < distance) {
        distance = edit_distance_below(lower, candidate, distance);
      }
    }
    if (distance < best_distance) {
      best = words[i];
      best_distance = distance;
    }
  }
  return best != nullptr ? best : "";
}

}  // namespace tarn
