// One control file compiled by the built compiler in a fresh folder, and the texts of its report
// on a fault, as the compiler's messages are defined.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/parameter_bytes.h"
#include "support/run_program.h"
#include "support/scratch_folder.h"

namespace tarn::test {

/// A run of the compiler on Bbs.Ctl, and the parameter file it left (nothing when none).
struct Compiled {
  RunResult run;
  std::optional<std::string> file;
};

/// Compiles `control` as Bbs.Ctl in a fresh folder.
Compiled compile(const std::string& control);

/// Writes `control` as Bbs.Ctl into `folder` and compiles it there with the variables `env` set.
Compiled compile_in(const ScratchFolder& folder, const std::string& control,
                    const std::vector<std::pair<std::string, std::string>>& env = {});

inline const std::string nul(1, '\0');

/// The labels of the two statistics lines: the pool's size, and the parameter file's length.
inline const std::string pool_size_label = "Cumulative size of paths..........";
inline const std::string file_length_label = "Total memory required for data....";

/// The two statistics lines of a pool of `pool_used` bytes.
std::string statistics(int pool_used);

/// The number that a statistics line of the error stream gives (the last such line), or -1 when
/// there is none.
long statistic(const std::string& err, const std::string& label);

/// The error stream of a run that reads the whole of `control_name`: the banner, the name, what
/// the statements print, and the statistics of a pool of `pool_used` bytes. A failure to write
/// the parameter file is reported after it.
std::string compile_report(const std::string& control_name, int pool_used,
                           const std::string& printed = "");

/// The error stream up to the first statement: the banner and the control file's name.
inline const std::string compile_opening =
    std::string(compiler_banner) + "File with control information.....Bbs.Ctl\n";

/// The report's first line while no comment character is known, and once it is ";".
inline const std::string no_comment = "\nComment character is `" + nul + "'";
inline const std::string semicolon = "\nComment character is `;'";

/// The error stream of a run that stops at a fault: the opening, the comment-character line
/// (empty when the comment character is "%"), the line number, the message and the detail.
std::string fault(const std::string& comment_line, int line, const std::string& message,
                  const std::string& detail);

/// A control file and what it must compile to: the default file with the fields changed and the
/// texts in its pool, and what the statements print before the statistics.
struct Settings {
  std::string name;  // names the case in a failure
  std::string control;
  std::vector<HeadField> fields;  // every other byte of the head stays as in the default file
  std::vector<PoolText> texts{};  // the pool's texts from offset 2 on, in order
  std::string printed{};          // between the control file's name and the statistics
};

/// Compiles `opening` followed by each case's control file and expects status 0, the error
/// stream of a clean run and the parameter file, byte for byte.
void expect_settings(const std::vector<Settings>& cases, const std::string& opening = "");

/// The same for a file whose comment character is ";".
std::string fault(int line, const std::string& message, const std::string& detail);

/// Compiles `control` and expects the fault's report, status 1 and no parameter file; `name`
/// names the case in a failure.
void expect_fault(const std::string& name, const std::string& control, const std::string& report);

/// A control file with a fault, and the report it must give.
struct Fault {
  std::string name;  // names the case in a failure
  std::string control;
  std::string report;
};

/// Compiles `opening` followed by each case's control file and expects its report, status 1 and
/// no parameter file.
void expect_faults(const std::vector<Fault>& cases, const std::string& opening = "");

}  // namespace tarn::test
