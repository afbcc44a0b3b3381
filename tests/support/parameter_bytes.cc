// Hand-built parameter file bytes for the tests.
#include "support/parameter_bytes.h"

#include "support/parameter_fields.h"

namespace tarn::test {

// Holds expected texts and builds expected parameter files in layers: the default file, then
// changed head fields, then texts appended to the pool. The 16-bit numbers go through put_u16, low
// byte first, at offsets from the hand-written field table. Texts come last, so a slot set by a
// text overrides the same slot given as a field.
const char* const compiler_banner =
    "The TARN-VESK Control File Compiler, Version 7\n"
    "Turns a control file into the parameter file that the Tarn host reads.\n\n";

const char* const chart_title_lines =
    "The TARN-VESK Setup Chart\n"
    "Shows every setting that the Tarn host reads from its parameter file.\n";

std::uint16_t u16_at(const std::string& file, std::size_t offset) {
  // Where char is signed, a low byte from 0x80 up would be negative without the cast and fill the
  // high byte with ones.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(file.at(offset)) |
                                    (static_cast<unsigned char>(file.at(offset + 1)) << 8));
}

void put_u16(std::string& file, std::size_t offset, std::uint16_t value) {
  file.at(offset) = static_cast<char>(value & 0xFF);
  file.at(offset + 1) = static_cast<char>(value >> 8);
}

std::string default_parameter_file() {
  std::string file(field::head_size + 2, '\0');
  file[field::version] = 7;
  struct Entry {
    int level, day, call, download;
  };
  const Entry entries[] = {{10, 180, 180, 900}, {8, 100, 100, 900}, {6, 60, 60, 150},
                           {4, 45, 45, 150},    {2, 45, 45, 100},   {0, 30, 30, 50},
                           {-2, 10, 10, 0}};
  std::size_t entry = 0;
  for (const Entry& e : entries) {
    // Entry 1 starts at 60 + 14 = 74, so its day limit lands at 76. Level -2 is stored as 0xFFFE,
    // bytes FE FF. Entries 7 to 11 keep their zeros.
    put_u16(file, field::class_field(entry, field::level), static_cast<std::uint16_t>(e.level));
    put_u16(file, field::class_field(entry, field::day_limit), static_cast<std::uint16_t>(e.day));
    put_u16(file, field::class_field(entry, field::call_limit), static_cast<std::uint16_t>(e.call));
    put_u16(file, field::class_field(entry, field::download_limit),
            static_cast<std::uint16_t>(e.download));
    ++entry;
  }
  return file;
}

std::string default_file_with(const std::vector<HeadField>& fields) {
  std::string file = default_parameter_file();
  for (const HeadField& f : fields) {
    if (f.width == 1) {
      file.at(f.offset) = static_cast<char>(f.value);
    } else {
      put_u16(file, f.offset, static_cast<std::uint16_t>(f.value));
    }
  }
  return file;
}

std::string expected_file(const std::vector<HeadField>& fields,
                          const std::vector<PoolText>& texts) {
  std::string file = default_file_with(fields);
  for (const PoolText& t : texts) {
    // The offset is taken before the text is appended, so that it marks the text's start: the
    // first text gets 318 - 316 = 2, and after "abc" with its NUL the next gets 6.
    if (t.slot != 0) put_u16(file, t.slot, static_cast<std::uint16_t>(file.size() - field::pool));
    file += t.text;
    file += '\0';
  }
  return file;
}

std::string pool_text(const std::string& file, std::size_t k) {
  const std::size_t start = field::pool + k;
  const std::size_t end = file.find('\0', start);
  // When no NUL follows, the text runs to the end of the file.
  return file.substr(start, end - start);
}

}  // namespace tarn::test
