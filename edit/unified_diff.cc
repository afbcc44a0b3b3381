// The unified diff of an edit: the splices grouped into changes of whole lines, and the changes
// into hunks with their context. Only the lines around the changes are looked at, and the lines
// before them counted, so that a diff of a large file costs what its few hunks do.
#include "edit/unified_diff.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tarn {
namespace {

constexpr std::size_t context_lines = 3;

// Whole lines of the old file, from `begin` to `end` (the start of the line behind them), and
// what the edit makes of them.
struct Change {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
  std::string new_text;
};

class OldFile {
 public:
  explicit OldFile(std::string_view bytes) : bytes_(bytes) {}

  std::string_view bytes() const { return bytes_; }

  std::uint64_t start_of_line(std::uint64_t at) const {
    if (at == 0) return 0;
    const std::size_t lf = bytes_.rfind('\n', at - 1);
    return lf == std::string_view::npos ? 0 : lf + 1;
  }

  // The start of the line behind the one that holds `at`.
  std::uint64_t start_of_next_line(std::uint64_t at) const {
    const std::size_t lf = bytes_.find('\n', at);
    return lf == std::string_view::npos ? bytes_.size() : lf + 1;
  }

  // The old lines that a splice changes: none for lines inserted at a line start.
  Change touched(const Splice& splice) const {
    const std::uint64_t begin = start_of_line(splice.begin);
    if (splice.end > splice.begin) return {begin, start_of_next_line(splice.end - 1), {}};
    if (splice.begin == begin) return {begin, begin, {}};
    return {begin, start_of_next_line(splice.begin), {}};
  }

  std::size_t lines_between(std::uint64_t from, std::uint64_t to) const {
    return static_cast<std::size_t>(std::count(bytes_.begin() + static_cast<std::ptrdiff_t>(from),
                                               bytes_.begin() + static_cast<std::ptrdiff_t>(to),
                                               '\n'));
  }

  // Up to `count` lines back from a line start, or on from one.
  std::uint64_t lines_back(std::uint64_t at, std::size_t count) const {
    for (; count > 0 && at > 0; --count) at = start_of_line(at - 1);
    return at;
  }
  std::uint64_t lines_on(std::uint64_t at, std::size_t count) const {
    for (; count > 0 && at < bytes_.size(); --count) at = start_of_next_line(at);
    return at;
  }

 private:
  std::string_view bytes_;
};

// The splices, in file order, gathered into changes of whole lines; splices whose lines meet are
// one change.
std::vector<Change> changes_of(const OldFile& file, std::span<const Splice> splices) {
  std::vector<Change> changes;
  std::uint64_t at = 0;  // how far the change being gathered has taken the old bytes
  for (const Splice& splice : splices) {
    const Change lines = file.touched(splice);
    if (changes.empty() || lines.begin > changes.back().end) {
      if (!changes.empty())
        changes.back().new_text.append(file.bytes().substr(at, changes.back().end - at));
      changes.push_back(lines);
      at = lines.begin;
    }
    Change& change = changes.back();
    change.end = std::max(change.end, lines.end);
    change.new_text.append(file.bytes().substr(at, splice.begin - at));
    change.new_text += splice.text;
    at = splice.end;
  }
  if (!changes.empty())
    changes.back().new_text.append(file.bytes().substr(at, changes.back().end - at));
  std::erase_if(changes, [&](const Change& change) {
    return file.bytes().substr(change.begin, change.end - change.begin) == change.new_text;
  });
  return changes;
}

// Each line of the text with a mark before it; a last line without its line end is marked so.
void append_lines(std::string& diff, char mark, std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t lf = text.find('\n', at);
    const std::size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    diff += mark;
    diff.append(text.substr(at, end - at));
    if (lf == std::string_view::npos) diff += "\n\\ No newline at end of file\n";
    at = end;
  }
}

std::size_t lines_in(std::string_view text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) +
         (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// "3,7": a hunk of no lines starts at the line before it.
void append_range(std::string& diff, std::size_t start, std::size_t count) {
  diff += std::to_string(count == 0 ? start : start + 1);
  diff += ',';
  diff += std::to_string(count);
}

}  // namespace

std::string unified_diff(std::string_view name, std::string_view old_bytes,
                         std::span<const Splice> splices) {
  const OldFile file(old_bytes);
  const std::vector<Change> changes = changes_of(file, splices);
  if (changes.empty()) return {};
  std::string diff = "--- ";
  diff.append(name);
  diff += "\n+++ ";
  diff.append(name);
  diff += '\n';
  std::size_t line = 0;       // the old line at `counted`, from 0
  std::uint64_t counted = 0;  // how far the old lines have been counted
  std::ptrdiff_t shift = 0;   // new lines less old ones in the hunks before
  for (std::size_t c = 0; c < changes.size();) {
    // The changes of one hunk: those whose contexts meet.
    std::size_t end = c + 1;
    while (end < changes.size() &&
           file.lines_between(changes[end - 1].end, changes[end].begin) <= 2 * context_lines) {
      ++end;
    }
    const std::uint64_t hunk_begin = file.lines_back(changes[c].begin, context_lines);
    const std::uint64_t hunk_end = file.lines_on(changes[end - 1].end, context_lines);
    line += file.lines_between(counted, hunk_begin);
    counted = hunk_begin;
    std::string body;
    std::size_t old_count = 0;
    std::size_t new_count = 0;
    std::uint64_t at = hunk_begin;
    for (std::size_t k = c; k < end; ++k) {
      const Change& change = changes[k];
      const std::string_view same = old_bytes.substr(at, change.begin - at);
      const std::string_view gone = old_bytes.substr(change.begin, change.end - change.begin);
      append_lines(body, ' ', same);
      append_lines(body, '-', gone);
      append_lines(body, '+', change.new_text);
      old_count += lines_in(same) + lines_in(gone);
      new_count += lines_in(same) + lines_in(change.new_text);
      at = change.end;
    }
    const std::string_view after = old_bytes.substr(at, hunk_end - at);
    append_lines(body, ' ', after);
    old_count += lines_in(after);
    new_count += lines_in(after);
    diff += "@@ -";
    append_range(diff, line, old_count);
    diff += " +";
    append_range(diff, static_cast<std::size_t>(static_cast<std::ptrdiff_t>(line) + shift),
                 new_count);
    diff += " @@\n";
    diff += body;
    shift += static_cast<std::ptrdiff_t>(new_count) - static_cast<std::ptrdiff_t>(old_count);
    c = end;
  }
  return diff;
}

}  // namespace tarn
