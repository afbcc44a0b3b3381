// The way back from a parameter file to a control file that compiles to it byte for byte, laid out
// as a sysop would write it, with what no statement can write reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/parameter_file.h"

namespace tarn {

/// A control file written back from a parameter file, and what it cannot hold.
struct Decompiled {
  std::string control;
  // One line for each field or stretch of the pool that no statement writes, in the order of the
  // file, without the file's name: "0x009 task_number = 3: no statement sets it".
  std::vector<std::string> faults;
};

/// The two forms of a control file written back: the exact one compiles to the same bytes; the
/// tidy one keeps the topics' order and leaves out the texts that later lines replaced, and
/// compiles to the same settings.
enum class DecompileForm { exact, tidy };

/// Writes the control file of a loaded parameter file; `file_name` names it in the first line.
Decompiled decompile(const ParameterFile& file, std::string_view file_name,
                     DecompileForm form = DecompileForm::exact);

/// Whether a compiled parameter file holds the same settings as the loaded one: every setting
/// of the catalogue, its texts by their words, and the reserved bytes; where the texts lie in the
/// pool, and what lies unused there, may differ.
bool has_same_settings(std::span<const std::uint8_t> compiled, const ParameterFile& file);

/// Whether the bytes of a compiled parameter file are exactly those of the loaded file.
bool is_same_file(std::span<const std::uint8_t> compiled, const ParameterFile& file);

/// Whether `control` compiles to exactly the bytes of the loaded file.
bool compiles_back(std::string_view control, const ParameterFile& file);

}  // namespace tarn
