// The chart's texts as the system defines them, built by hand for the tests: labelled lines,
// section headers, the usage text and the whole chart of a file that holds only the defaults.
#pragma once

#include <string>
#include <vector>

#include "support/run_program.h"

namespace tarn::test {

/// A labelled line: the label padded with periods to 32 characters, the value and a line end.
std::string labelled(const std::string& label, const std::string& value);

/// A section header line: a line end, "----- ", the title, a blank and dashes to 58 characters,
/// and a line end.
std::string section_header(const std::string& title);

/// The titles of the twelve sections, in the order of the chart.
extern const std::vector<std::string> section_titles;

/// The three heading lines of the class table.
extern const char* const class_table_heading;

/// The usage text, on the error stream.
std::string chart_usage();

/// The chart of a parameter file that holds only the defaults (the file an empty control file
/// compiles to), named `file_name`, with or without the decoration.
std::string default_chart(const std::string& file_name, bool decorated);

/// The lines of a text, each without its line end.
std::vector<std::string> lines_of(const std::string& text);

/// The lines of a chart that begin with `label`.
std::vector<std::string> lines_with_label(const std::string& chart, const std::string& label);

/// Writes `bytes` as Bbs.Prm into a fresh folder and charts it, standard output on a pipe, or on
/// a pseudo-terminal when `on_terminal`.
RunResult chart_of(const std::string& bytes, bool on_terminal = false);

}  // namespace tarn::test
