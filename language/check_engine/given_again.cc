// The check's warning about a setting given again with another value.
#include "language/check_engine/given_again.h"

#include <string>

#include "language/check_engine/check_messages.h"
#include "language/check_engine/line_text.h"
#include "language/report_text.h"

namespace tarn::check_engine {
namespace {

template <typename Origin>
std::size_t statement_column(const Origin& origin) {
  return static_cast<std::size_t>(origin.statement.begin - origin.line_start) + 1;
}

}  // namespace

[[gnu::noinline, gnu::cold]] Finding GivenValues::given_again(const Setting& setting,
                                                              const SettingOrigin& origin,
                                                              const ReaderState& reader,
                                                              std::size_t text_size) {
  const auto earlier = static_cast<long long>(origin.before.line);
  const std::size_t earlier_column = statement_column(origin.before);
  const std::size_t column = statement_column(origin.last);
  const std::string name = setting_name(setting);
  Finding finding = finding_of(FindingKind::given_again);
  finding.place = {origin.last.line, column, column};
  finding.compile_line = reader.line_number;
  finding.comment_char = reader.comment_char;
  finding.message = slot_of(setting)
                        ? formatted(given_again_text_format, name.c_str(), earlier, text_size)
                        : formatted(given_again_format, name.c_str(), earlier);
  finding.related.push_back(
      {{origin.before.line, earlier_column, earlier_column},
       formatted(given_earlier_format, name.c_str(), static_cast<long long>(origin.last.line))});
  return finding;
}

}  // namespace tarn::check_engine
