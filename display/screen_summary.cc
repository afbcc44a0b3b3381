// A display file read and summed up, and the summaries kept by the file's state.
#include "display/screen_summary.h"

#include <utility>

#include "common/text_bytes.h"
#include "platform/code_page.h"

namespace tarn::display {

namespace {

constexpr unsigned char ESCAPE = 0x1B;

// The most files whose summaries are kept at once: a board names a few dozen.
constexpr std::size_t KEPT_SUMMARIES_LIMIT = 512;

// Where the escape sequence that begins at `from` ends: just behind its final byte, or at the end
// of the text when it is cut off.
std::size_t behind_sequence(std::span<const unsigned char> text, std::size_t from) {
  std::size_t i = from + 2;
  while (i < text.size() && text[i] >= 0x20 && text[i] <= 0x3F) ++i;
  if (i < text.size() && text[i] >= 0x40 && text[i] <= 0x7E) ++i;
  return i;
}

}  // namespace

std::vector<std::string> first_lines_of(std::span<const unsigned char> text, std::size_t count) {
  std::vector<std::string> lines;
  if (count == 0) return lines;
  std::string line;
  std::size_t columns = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char byte = text[i];
    if (byte == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      columns = 0;
      if (lines.size() == count) return lines;
    } else if (byte == ESCAPE && i + 1 < text.size() && text[i + 1] == '[') {
      i = behind_sequence(text, i) - 1;
    } else if (byte == '\t') {
      const std::size_t to = (columns / 8 + 1) * 8;
      line.append(to - columns, ' ');
      columns = to;
    } else if (byte >= 0x20) {
      platform::append_utf8(platform::dos_character(byte), line);
      ++columns;
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

ScreenSummary summary_of_file(const std::string& host_path) {
  ScreenSummary summary;
  summary.host_path = host_path;
  const DisplayRead read = read_display_file(host_path, DISPLAY_READ_LIMIT);
  if (!read.file) {
    summary.error = read.error;
    return summary;
  }
  const DisplayBytes& file = *read.file;
  summary.state = {file.size, file.modified};
  summary.cut = file.cut;
  const ScreenText screen = screen_text_of(file);
  summary.facts = screen_facts(screen.text, file.cut ? TextEnd::end_of_read : TextEnd::end_of_file);
  if (const auto& first = summary.facts.first_utf8) {
    const unsigned char* const at = screen.text.data() + first->offset;
    const platform::Utf8Character character =
        platform::utf8_character(at, screen.text.data() + screen.text.size());
    summary.first_utf8_character.assign(reinterpret_cast<const char*>(at), character.length);
  }
  summary.sauce = screen.sauce;
  summary.first_lines = first_lines_of(text_before_end(screen.text), SUMMARY_LINES);
  return summary;
}

const ScreenSummary& ScreenSummaries::summary(const std::string& host_path) {
  const std::optional<DisplayState> now = display_file_state(host_path);
  const auto kept = kept_.find(host_path);
  if (kept != kept_.end() && now && kept->second.error.empty() && kept->second.state == *now) {
    return kept->second;
  }
  if (kept == kept_.end() && kept_.size() >= KEPT_SUMMARIES_LIMIT) kept_.clear();
  ScreenSummary& slot = kept_[host_path];
  slot = summary_of_file(host_path);
  return slot;
}

}  // namespace tarn::display
