// The texts of a check's report.
#include "language/report_text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <vector>

#include "common/text_bytes.h"
#include "language/text_reader.h"

namespace tarn {
namespace {

constexpr std::size_t suggestion_distance = 2;

}  // namespace

std::string formatted(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::va_list again;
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
  std::vector<std::size_t> row(to.size() + 1);
  std::iota(row.begin(), row.end(), std::size_t{0});
  for (std::size_t i = 1; i <= from.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= to.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (from[i - 1] != to[j - 1])});
      diagonal = above;
    }
  }
  return row[to.size()];
}

std::string nearest_word(std::string_view word, std::span<const char* const> words) {
  const std::string lower = ascii_lowered(word);
  const char* best = nullptr;
  std::size_t best_distance = suggestion_distance + 1;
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
