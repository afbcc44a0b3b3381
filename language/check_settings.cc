// The settings of a parameter file, named as the statements that give them.
#include "language/check_settings.h"

#include "common/privilege.h"
#include "language/statements/file_statements.h"

namespace tarn {
namespace {

// Lists consecutive head offsets: 0x00B with width 2 gives 0x00B and 0x00C.
std::vector<std::size_t> field_bytes(std::size_t offset, std::size_t width) {
  std::vector<std::size_t> bytes;
  for (std::size_t i = 0; i < width; ++i) bytes.push_back(offset + i);
  return bytes;
}

Setting number(const char* name, std::size_t offset, std::size_t width) {
  Setting setting;
  setting.name = name;
  setting.bytes = field_bytes(offset, width);
  return setting;
}

// The description is kept as a pointer and not copied, so it must outlive the setting; the callers
// here pass string literals.
Setting flag(const char* name, std::size_t offset, const char* switched_on) {
  Setting setting = number(name, offset, 1);
  setting.is_flag = true;
  setting.switched_on = switched_on;
  return setting;
}

// The bytes listed are the two of the text's slot in the head, not the characters of the text,
// which are reached through `slot`.
Setting text_setting(std::string name, StringSlot slot, bool is_name) {
  Setting setting;
  setting.name = std::move(name);
  setting.bytes = field_bytes(slot_offset(slot), 2);
  setting.slot = slot;
  setting.is_name = is_name;
  return setting;
}

// The outside and zero statements give a method and a command line together.
Setting method_and_command(const char* name, std::size_t method_offset, StringSlot command) {
  // The method byte goes in front of the two slot bytes, so "outside" owns three bytes and a
  // change to either part counts as the same setting.
  Setting setting = text_setting(name, command, false);
  setting.bytes.insert(setting.bytes.begin(), method_offset);
  return setting;
}

// The settings of the access-class table: one for each limit of each class, the classes being
// the entries that a compilation starts with, in their order.
void add_class_settings(std::vector<Setting>& settings) {
  struct Item {
    const char* words;
    std::size_t offset;
  };
  // Offsets count from the start of a class entry, and each field is two bytes wide. Bytes that no
  // item covers, such as 8 and 9, get no setting here.
  static constexpr Item items[] = {
      {"cume", 2}, {"time", 4}, {"file limit", 6}, {"logon baud", 10}, {"file baud", 12}};
  // The index serves both as the place in default_classes and as the place of the entry in the
  // head, so the two orders must agree.
  for (std::size_t k = 0; k < default_classes.size(); ++k) {
    const std::string level = privilege_name(default_classes[k].level, UnnamedLevel::plain);
    for (const Item& item : items) {
      const std::string name = "define " + level + " " + item.words;
      // For the second class (k = 1), "time" lies at CLASSES_OFFSET + CLASS_ENTRY_SIZE + 4. The
      // temporary name may go afterwards, as the setting holds its own copy.
      settings.push_back(
          number(name.c_str(), CLASSES_OFFSET + k * CLASS_ENTRY_SIZE + item.offset, 2));
    }
  }
}

}  // namespace

// The position in the returned vector is the number by which setting_of_each_byte refers to a
// setting, so an index is good only for a vector built in the same order.
std::vector<Setting> every_setting() {
  std::vector<Setting> settings = {
      flag("doubledos", 0x001, "DoubleDOS support"),
      flag("keyboard", 0x002, "keyboard mode"),
      flag("snoop", 0x003, "snoop mode"),
      flag("logon questionnaire", 0x004, "the questionnaire for new callers"),
      flag("verbose", 0x005, "the verbose log"),
      flag("terse", 0x006, "the terse log"),
      flag("trace", 0x007, "the trace log"),
      flag("show", 0x008, "the naming of file areas after their sub-directories"),
      number("exit", 0x00A, 1),
      number("baud", 0x00B, 2),
      number("minimum", 0x00D, 2),
      number("graphics", 0x00F, 2),
      number("modem com1/com2", 0x011, 2),
      number("logon level/pre-register", 0x013, 2),
      number("date", 0x015, 2),
      number("echo seenby", 0x017, 2),
      method_and_command("outside", 0x019, StringSlot::outside_command),
      method_and_command("zero", 0x01A, StringSlot::zero_command),
      flag("matrix refuse crash", 0x01B, "the refusal of crash mail"),
      number("kill", 0x01C, 1),
      number("matrix after crash exit", 0x01D, 1),
      flag("matrix extract", 0x022, "the extraction of ARCmail"),
      flag("matrix toss", 0x023, "the tossing of echomail"),
      number("matrix after arcmail exit", 0x024, 1),
      number("modem dtr/offhook", 0x025, 1),
      number("matrix kludge", 0x026, 2),
  };
  // The rows of the classes, protocols and file kinds come from tables, so a row added there
  // brings its setting along without a change here.
  add_class_settings(settings);
  settings.push_back(text_setting("modem init", StringSlot::modem_init, false));
  settings.push_back(text_setting("sysop", StringSlot::sysop_name, false));
  settings.push_back(text_setting("log", StringSlot::log_file, true));
  for (const auto& row : protocols.rows) {
    settings.push_back(text_setting(std::string("extern ") + row.full_word, row.action, false));
  }
  // Two kind words may name one file ("editorial", "edtorial"): the first names the setting.
  std::array<bool, SLOT_COUNT> named{};
  for (const auto& row : file_kinds.rows) {
    // A reference, so that setting it below marks the slot in `named`. A second word for the same
    // slot is then skipped, which keeps two settings from claiming the same bytes.
    bool& done = named[static_cast<std::size_t>(row.action.slot)];
    if (done) continue;
    done = true;
    settings.push_back(text_setting(row.full_word, row.action.slot, true));
  }
  return settings;
}

// Inverts the settings' byte lists, so that a changed head byte leads straight to its setting.
// Each listed byte must be below HEAD_SIZE, as the indexing does not check it.
std::array<int, HEAD_SIZE> setting_of_each_byte(const std::vector<Setting>& settings) {
  std::array<int, HEAD_SIZE> owner;
  // The array starts uninitialised and 0 is a valid index, so bytes without a setting, those of
  // the message attributes among them, need -1.
  owner.fill(-1);
  for (std::size_t i = 0; i < settings.size(); ++i) {
    // Where two settings list the same byte, the later one in the vector owns it.
    for (const std::size_t byte : settings[i].bytes) owner[byte] = static_cast<int>(i);
  }
  return owner;
}

}  // namespace tarn
