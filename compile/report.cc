// The plain compile's report: the comment character, the line, the message and the detail.
#include "compile/report.h"

#include <string>
#include <string_view>

#include "platform/output.h"

namespace tarn {

// The comment character and the detail come from the control file, so they are DOS texts; but the
// detail of a character that did not decode is the line as the file has it, already the host's.
void PlainReport::add(const Finding& finding) {
  using platform::Stream;
  if (finding.severity == Severity::warning) {
    platform::print_error("\nWARNING: %s\n", finding.message.c_str());
    return;
  }
  if (finding.severity != Severity::error) return;
  const auto comment = static_cast<unsigned char>(finding.comment_char);
  if (comment >= 0x80) {
    const std::string shown =
        platform::shown_dos_text(Stream::error, std::string_view(&finding.comment_char, 1));
    platform::print_error("\nComment character is `%s'", shown.c_str());
  } else if (comment != '%') {
    platform::print_error("\nComment character is `%c'", comment);
  }
  platform::print_error("\n\aControl file error, line #%lld\n",
                        static_cast<long long>(finding.compile_line));
  platform::print_error("%s\n", finding.message.c_str());
  const bool foreign = is_fault(finding, Fault::foreign_character);
  const std::string shown =
      foreign ? finding.detail : platform::shown_dos_text(Stream::error, finding.detail);
  platform::print_error("\t***%s\n", shown.c_str());
}

}  // namespace tarn
