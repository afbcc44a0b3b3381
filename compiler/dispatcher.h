// The statement dispatcher: finds and reads the control file and hands each statement to its
// handler.
#pragma once

#include <string>

#include "compiler/text_reader.h"

namespace tarn {

/// Finds the control file (under its name, then in the folders of CTL and PATH), compiles it into
/// the parameter area and returns 0; returns 1 when the line buffers cannot be had.
int compile_control_file(const std::string& name);

/// Compiles the lines of an open control file; `name` names it in the report of a failed read.
void compile_lines(TextReader& text, const std::string& name);

/// Gets the reader's line buffers; false when there is no memory for them.
bool allocate_line_buffers();

}  // namespace tarn
