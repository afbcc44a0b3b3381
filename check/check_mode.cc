// The check mode's report: each finding written out in editor form as the check hands it over.
#include "check/check_mode.h"

#include "common/file_names.h"
#include "language/check_engine/check_engine.h"
#include "language/control_file.h"
#include "language/report_text.h"
#include "platform/code_page.h"
#include "platform/output.h"
#include "platform/platform.h"

namespace tarn {
namespace {

// Every line in the one character set of standard output: in UTF-8 the DOS texts as their
// characters (the check writes them so) and the host paths as they are; in any other, every byte
// above 127 escaped.
class EditorReport final : public FindingSink {
 public:
  EditorReport(std::string file, platform::CharacterSet set) : file_(std::move(file)), set_(set) {}
  void add(const Finding& finding) override { add_about(file_, finding); }
  /// A finding about another file than the control file.
  void add_about(const std::string& file, const Finding& finding) {
    if (error_ != 0) return;
    const bool utf8 = set_ == platform::CharacterSet::utf8;
    const std::string text = editor_form(utf8 ? platform::host_path_in_utf8(file) : file, finding);
    error_ = platform::write_to_stream(platform::Stream::output,
                                       utf8 ? text : platform::escaped_to_ascii(text));
  }
  int error() const { return error_; }

 private:
  std::string file_;
  platform::CharacterSet set_;
  int error_ = 0;
};

// The error of a write of the report that failed, its last bytes included; 0 when none failed.
int written(const EditorReport& report) {
  if (report.error() != 0) return report.error();
  return platform::flush_stream(platform::Stream::output);
}

}  // namespace

int run_check(const std::string& base) {
  // The uses statements look up many display files in the same few folders.
  const platform::RememberedFolders folders;
  const std::string name = control_file_name(base);
  const platform::CharacterSet set = platform::stream_character_set(platform::Stream::output);
  FoundControlFile found;
  CheckResult result;
  if (const int error = open_control_file(name, found)) {
    EditorReport report(platform::host_path(name).value_or(name), set);
    Finding finding = finding_of(FindingKind::not_found);
    finding.message = platform::error_description(error);
    report.add(finding);
    if (const int failed = written(report)) {
      platform::print_error("standard output: %s\n", platform::error_description(failed).c_str());
    }
    return 1;
  }
  EditorReport report(platform::host_path(found.name).value_or(found.name), set);
  {
    ControlFileSource source(found.file);
    // Each display file that the uses statements find is read once.
    display::ScreenSummaries screens;
    CheckOptions options;
    options.texts = set == platform::CharacterSet::utf8 ? DosTextForm::utf8 : DosTextForm::bytes;
    options.screens = &screens;
    check_control_source(source, options, report, result);
  }
  // The compile writes the parameter file beside the name given, wherever the control file was
  // found; one it could not write fails it, so it fails the check too.
  const std::string parameter_file = with_extension(name, "Prm");
  if (const int error = platform::replace_would_fail(parameter_file)) {
    Finding finding = finding_of(FindingKind::parameter_file_not_writable);
    finding.message = platform::error_description(error);
    report.add_about(platform::host_path(parameter_file).value_or(parameter_file), finding);
    result.failed = true;
  }
  if (const int error = written(report)) {
    platform::print_error("standard output: %s\n", platform::error_description(error).c_str());
    return 1;
  }
  return result.failed ? 1 : 0;
}

}  // namespace tarn
