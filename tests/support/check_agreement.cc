// The compile's fault read back from its error stream, and the check's text of it.
#include "support/check_agreement.h"

#include <cstdio>

#include "platform/code_page.h"

namespace tarn::test {

// Splits the compiler's error stream into line number, message and detail, then rebuilds from the
// last two the text that the check should print for the same fault. The split goes by position:
// the last error heading, its digits, a line end, the message, the last tab-and-asterisks marker,
// the detail and a closing line end. A stream without that order gives nothing.
std::optional<CompileFault> compile_fault_of(const std::string& err) {
  static const std::string head = "\n\aControl file error, line #";
  const std::size_t at = err.rfind(head);
  if (at == std::string::npos) return std::nullopt;
  CompileFault fault{0, "", ""};
  std::size_t pos = at + head.size();
  while (pos < err.size() && err[pos] >= '0' && err[pos] <= '9') {
    fault.line = fault.line * 10 + (err[pos++] - '0');
  }
  const std::size_t detail_at = err.rfind("\n\t***");
  if (pos >= err.size() || err[pos] != '\n' || detail_at == std::string::npos || detail_at < pos ||
      err.back() != '\n') {
    return std::nullopt;
  }
  fault.message = err.substr(pos + 1, detail_at - pos - 1);
  while (!fault.message.empty() && fault.message.back() == '\n') fault.message.pop_back();
  // The marker takes 5 characters and the closing line end 1, hence the 6 taken off the length.
  fault.detail = err.substr(detail_at + 5, err.size() - detail_at - 6);
  return fault;
}

bool carries_fault(const std::string& check_text, const CompileFault& fault, bool utf8) {
  std::string expected = fault.message + ": '";
  const std::string& detail = fault.detail;
  for (std::size_t i = 0; i < detail.size(); ++i) {
    const auto byte = static_cast<unsigned char>(detail[i]);
    if (byte < 32) {
      expected += '^';
      // Byte 7 becomes 71, so a bell reads ^G.
      expected += static_cast<char>(byte + 64);
    } else if (byte == 127) {
      expected += "^?";
    } else if (byte >= 128) {
      // A DOS character: in UTF-8 as itself, in ASCII as \xNN.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      expected += utf8 ? platform::dos_text_in_utf8(detail.substr(i, 1)) : escaped;
    } else if (!utf8 && byte == '\\' && i + 1 < detail.size() && detail[i + 1] == 'x') {
      expected += "\\x5C";
    } else {
      expected += detail[i];
    }
  }
  expected += "'";
  if (check_text.compare(0, expected.size(), expected) != 0) return false;
  // 16 is the length of the suggestion's opening; what follows it is not compared.
  return check_text.size() == expected.size() ||
         check_text.compare(expected.size(), 16, " (unknown word '") == 0;
}

}  // namespace tarn::test
