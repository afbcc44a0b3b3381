// The name under which a replace writes the new file beside the old one, and the reading of such a
// name back, for the removal of those that runs killed outright left behind: both hosts' sides.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarn::platform {

/// How many temporary names a replace tries, counting from 0, before it gives up (EEXIST).
inline constexpr int TEMPORARY_NAME_ATTEMPTS = 100;

/// The temporary name of one attempt at replacing the file `leaf`: ".LEAF.new-PROCESS-ATTEMPT".
template <typename Char>
std::basic_string<Char> temporary_name_of(std::basic_string_view<Char> leaf, std::uint32_t process,
                                          int attempt) {
  std::basic_string<Char> name(1, Char('.'));
  name += leaf;
  for (const char c : std::string_view(".new-")) name += Char(c);
  for (const char c : std::to_string(process)) name += Char(c);
  name += Char('-');
  for (const char c : std::to_string(attempt)) name += Char(c);
  return name;
}

namespace temporary_names_detail {

// Reads a decimal number without a leading zero (the one digit "0" aside) from the front of the
// text, at most `limit`; empty when there is none or it is larger.
template <typename Char>
std::optional<std::uint32_t> leading_number(std::basic_string_view<Char>& text,
                                            std::uint32_t limit) {
  std::size_t length = 0;
  std::uint64_t value = 0;
  while (length < text.size() && text[length] >= Char('0') && text[length] <= Char('9')) {
    value = value * 10 + static_cast<std::uint64_t>(text[length] - Char('0'));
    if (value > limit) return std::nullopt;
    ++length;
  }
  if (length == 0 || (length > 1 && text[0] == Char('0'))) return std::nullopt;
  text.remove_prefix(length);
  return static_cast<std::uint32_t>(value);
}

template <typename Char>
bool skip_literal(std::basic_string_view<Char>& text, std::string_view literal) {
  if (text.size() < literal.size()) return false;
  for (std::size_t i = 0; i < literal.size(); ++i) {
    if (text[i] != Char(literal[i])) return false;
  }
  text.remove_prefix(literal.size());
  return true;
}

}  // namespace temporary_names_detail

/// The process that made `name`, when it is exactly a temporary name of the file `leaf` as
/// `temporary_name_of` makes them (a process above 0, an attempt below TEMPORARY_NAME_ATTEMPTS);
/// empty for any other name.
template <typename Char>
std::optional<std::uint32_t> temporary_name_process(std::basic_string_view<Char> leaf,
                                                    std::basic_string_view<Char> name) {
  using namespace temporary_names_detail;
  if (!skip_literal(name, ".") || name.substr(0, leaf.size()) != leaf) return std::nullopt;
  name.remove_prefix(leaf.size());
  if (!skip_literal(name, ".new-")) return std::nullopt;
  const auto process = leading_number(name, UINT32_MAX);
  if (!process || *process == 0 || !skip_literal(name, "-")) return std::nullopt;
  const auto attempt = leading_number(name, TEMPORARY_NAME_ATTEMPTS - 1);
  if (!attempt || !name.empty()) return std::nullopt;
  return process;
}

}  // namespace tarn::platform
