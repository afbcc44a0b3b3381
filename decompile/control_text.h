// The text of a control file written back, from its sections: each under its topic's heading,
// its comments behind a comment character that no statement line holds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/settings.h"
#include "decompile/decompiler.h"

namespace tarn {

/// A line of the control file. A comment's text is written behind the comment character, which is
/// chosen once every statement line is known.
struct OutputLine {
  bool comment;
  std::string text;
};

/// A section of the file: a heading (the topic's, or that it goes on) and its lines.
struct Section {
  Topic topic;
  bool continued;
  std::vector<OutputLine> lines;
};

/// The control file of the sections: its opening lines (the parameter file's name, the form, and
/// whether faults are named in it), then each section behind a rule and its heading.
std::string control_text(const std::vector<Section>& sections, std::string_view file_name,
                         bool with_faults, DecompileForm form);

}  // namespace tarn
