// A canvas as text: each row plain, in the stream's character set, or with the colours of its
// cells as a terminal's escapes, on its sixteen colours or the VGA palette in 24 bits.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "display/caller_terminal.h"
#include "platform/output.h"

namespace tarn {

/// How a terminal takes colours.
enum class ColourDepth { sixteen, true_colour };

/// The colour depth that COLORTERM names: 24 bits for "truecolor" and "24bit", else sixteen.
ColourDepth colour_depth_of(const char* colorterm);

/// A row of the canvas as plain text, trailing blanks dropped, with its line end: each cell's
/// character in the character set (a concealed one as a blank, since the caller sees none).
std::string plain_row(const display::Canvas& canvas, std::size_t line, platform::CharacterSet set);

/// A run of a row's cells in the same colours: their characters in the character set.
struct ColouredRun {
  display::ShownColours colours;
  std::string text;
};

/// The runs of a row of the canvas, trailing blanks on black dropped.
std::vector<ColouredRun> coloured_runs(const display::Canvas& canvas, std::size_t line,
                                       platform::CharacterSet set, bool ice_colours);

/// A row of the canvas for a terminal: the colours of each run of cells as one escape, the
/// characters in the character set, the colours reset before the line end, trailing blanks on
/// black dropped.
std::string coloured_row(const display::Canvas& canvas, std::size_t line,
                         platform::CharacterSet set, ColourDepth depth, bool ice_colours);

}  // namespace tarn
