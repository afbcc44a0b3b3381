// What the tools keep of a display file that they looked at: its facts, its SAUCE record and its
// first lines, read once and read again only when the file's size or time of change changes.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "display/display_file.h"
#include "display/sauce.h"
#include "display/screen_facts.h"

namespace tarn::display {

/// The lines of a screen that a summary keeps, for a glance at it.
inline constexpr std::size_t SUMMARY_LINES = 5;

/// A display file as it was read, at most its first DISPLAY_READ_LIMIT bytes.
struct ScreenSummary {
  std::string host_path;
  std::string error;  // why it could not be read, or empty
  DisplayState state;
  bool cut = false;   // only its first DISPLAY_READ_LIMIT bytes were read
  ScreenFacts facts;  // of its text before any SAUCE record
  std::optional<Sauce> sauce;
  // Its first lines as plain text in UTF-8: the caller's characters, no escapes.
  std::vector<std::string> first_lines;
  std::string first_utf8_character;  // the bytes of facts.first_utf8, when it has one
};

/// The first lines of a screen's text as plain text: each byte its code page 437 character in
/// UTF-8, escape sequences and control bytes dropped (a TAB as blanks to the next multiple of 8).
std::vector<std::string> first_lines_of(std::span<const unsigned char> text, std::size_t count);

/// Reads a display file and sums it up.
ScreenSummary summary_of_file(const std::string& host_path);

/// The summaries of the display files looked at, by host path, each kept while the file keeps
/// its size and time of change. One owner keeps it: a check for its run, the language server for
/// its session.
class ScreenSummaries {
 public:
  /// The summary of the file at `host_path`: the one kept while the file's state is the same,
  /// otherwise read again.
  const ScreenSummary& summary(const std::string& host_path);

 private:
  std::map<std::string, ScreenSummary> kept_;
};

}  // namespace tarn::display
