// The unified diff of an edit: the splices grouped into changes of whole lines, and the changes
// into hunks with their context.
#include "edit/unified_diff.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tarn {
namespace {

constexpr std::size_t context_lines = 3;

// The lines of a text, each with its line end; a last line without one counts too.
std::vector<std::string_view> lines_of(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t lf = bytes.find('\n', at);
    const std::size_t end = lf == std::string_view::npos ? bytes.size() : lf + 1;
    lines.push_back(bytes.substr(at, end - at));
    at = end;
  }
  return lines;
}

// The old lines `first` to `last` (not included) and what the edit makes of them.
struct Change {
  std::size_t first = 0;
  std::size_t last = 0;
  std::vector<std::string_view> new_lines;
  std::string new_text;  // what new_lines point into
};

class Differ {
 public:
  Differ(std::string_view old_bytes, std::span<const Splice> splices)
      : old_(old_bytes), lines_(lines_of(old_bytes)), splices_(splices) {
    std::uint64_t at = 0;
    for (const std::string_view line : lines_) {
      starts_.push_back(at);
      at += line.size();
    }
  }

  std::vector<Change> changes() const {
    std::vector<Change> changes;
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t from = 0;  // the first splice of the change being gathered
    for (std::size_t i = 0; i < splices_.size(); ++i) {
      const auto [f, l] = lines_touched(splices_[i]);
      if (i > from && f > last) {
        changes.push_back(change(first, last, from, i));
        from = i;
      }
      if (i == from) {
        first = f;
        last = l;
      } else {
        last = std::max(last, l);
      }
    }
    if (!splices_.empty()) changes.push_back(change(first, last, from, splices_.size()));
    return changes;
  }

  const std::vector<std::string_view>& lines() const { return lines_; }

  bool unchanged(const Change& change) const {
    const std::uint64_t begin = start_of(change.first);
    return old_.substr(begin, start_of(change.last) - begin) == change.new_text;
  }

 private:
  std::uint64_t start_of(std::size_t line) const {
    return line < starts_.size() ? starts_[line] : old_.size();
  }

  // The line that holds the offset; the number of lines for the end of a file whose last line
  // ends with its line end.
  std::size_t line_at(std::uint64_t offset) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
    if (after == starts_.begin()) return 0;
    const auto line = static_cast<std::size_t>(after - starts_.begin()) - 1;
    return offset >= starts_[line] + lines_[line].size() ? line + 1 : line;
  }

  // The old lines that a splice changes: none for lines inserted at a line start.
  std::pair<std::size_t, std::size_t> lines_touched(const Splice& splice) const {
    const std::size_t first = line_at(splice.begin);
    if (splice.end > splice.begin) return {first, line_at(splice.end - 1) + 1};
    return {first, splice.begin == start_of(first) ? first : first + 1};
  }

  Change change(std::size_t first, std::size_t last, std::size_t from, std::size_t to) const {
    Change change;
    change.first = first;
    change.last = last;
    std::uint64_t at = start_of(first);
    for (std::size_t i = from; i < to; ++i) {
      change.new_text.append(old_.substr(at, splices_[i].begin - at));
      change.new_text += splices_[i].text;
      at = splices_[i].end;
    }
    change.new_text.append(old_.substr(at, start_of(last) - at));
    return change;
  }

  std::string_view old_;
  std::vector<std::string_view> lines_;
  std::vector<std::uint64_t> starts_;
  std::span<const Splice> splices_;
};

void append_line(std::string& diff, char mark, std::string_view line) {
  diff += mark;
  diff.append(line);
  if (line.empty() || line.back() != '\n') diff += "\n\\ No newline at end of file\n";
}

// "-3,7": a hunk of no lines starts at the line before it.
std::string range_of(std::size_t start, std::size_t count) {
  std::string range = std::to_string(count == 0 ? start : start + 1);
  range += ',';
  range += std::to_string(count);
  return range;
}

}  // namespace

std::string unified_diff(std::string_view name, std::string_view old_bytes,
                         std::span<const Splice> splices) {
  const Differ differ(old_bytes, splices);
  std::vector<Change> changes = differ.changes();
  std::erase_if(changes, [&](const Change& change) { return differ.unchanged(change); });
  for (Change& change : changes) change.new_lines = lines_of(change.new_text);
  const std::vector<std::string_view>& lines = differ.lines();
  std::string diff;
  std::ptrdiff_t shift = 0;  // new lines less old ones in the changes before the hunk
  for (std::size_t c = 0; c < changes.size();) {
    // The changes of one hunk: those whose contexts meet.
    std::size_t end = c + 1;
    while (end < changes.size() &&
           changes[end].first <= changes[end - 1].last + 2 * context_lines) {
      ++end;
    }
    const std::size_t old_start = changes[c].first - std::min(changes[c].first, context_lines);
    const std::size_t old_end = std::min(lines.size(), changes[end - 1].last + context_lines);
    std::string body;
    std::ptrdiff_t added = 0;
    std::size_t at = old_start;
    for (std::size_t k = c; k < end; ++k) {
      const Change& change = changes[k];
      for (; at < change.first; ++at) append_line(body, ' ', lines[at]);
      for (; at < change.last; ++at) append_line(body, '-', lines[at]);
      for (const std::string_view line : change.new_lines) append_line(body, '+', line);
      added += static_cast<std::ptrdiff_t>(change.new_lines.size()) -
               static_cast<std::ptrdiff_t>(change.last - change.first);
    }
    for (; at < old_end; ++at) append_line(body, ' ', lines[at]);
    const std::size_t old_count = old_end - old_start;
    const auto new_start = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(old_start) + shift);
    const auto new_count = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(old_count) + added);
    diff += "@@ -";
    diff += range_of(old_start, old_count);
    diff += " +";
    diff += range_of(new_start, new_count);
    diff += " @@\n";
    diff += body;
    shift += added;
    c = end;
  }
  if (diff.empty()) return diff;
  std::string header = "--- ";
  header.append(name);
  header += "\n+++ ";
  header.append(name);
  header += '\n';
  header += diff;
  return header;
}

}  // namespace tarn
