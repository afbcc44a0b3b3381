// The Windows console of a full-screen program: a screen buffer of its own, cells written a row at
// a time, the cursor, the key and size events of its input, and the console put back as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace tarn::platform {

/// One cell as the console holds it: a UTF-16 character and its colours, the console's 16 (the
/// foreground in the low four bits, the background in the four above).
struct ConsoleCell {
  char16_t character = u' ';
  std::uint16_t colours = 0x07;
  bool operator==(const ConsoleCell&) const = default;
};

/// A key pressed, as the console's input reports it.
struct ConsoleKey {
  std::uint16_t virtual_key = 0;
  char16_t character = 0;           // the character it types, 0 for none
  std::uint32_t control_state = 0;  // the Shift, Ctrl and Alt keys held, as `ControlKeys`
};

/// The console's virtual key codes that the setup reads (Windows' VK_ values).
namespace virtual_keys {
inline constexpr std::uint16_t backspace = 0x08;
inline constexpr std::uint16_t tab = 0x09;
inline constexpr std::uint16_t enter = 0x0D;
inline constexpr std::uint16_t shift = 0x10;
inline constexpr std::uint16_t control = 0x11;
inline constexpr std::uint16_t alt = 0x12;
inline constexpr std::uint16_t escape = 0x1B;
inline constexpr std::uint16_t page_up = 0x21;
inline constexpr std::uint16_t page_down = 0x22;
inline constexpr std::uint16_t end = 0x23;
inline constexpr std::uint16_t home = 0x24;
inline constexpr std::uint16_t left = 0x25;
inline constexpr std::uint16_t up = 0x26;
inline constexpr std::uint16_t right = 0x27;
inline constexpr std::uint16_t down = 0x28;
inline constexpr std::uint16_t insert = 0x2D;
inline constexpr std::uint16_t delete_key = 0x2E;
inline constexpr std::uint16_t f1 = 0x70;
inline constexpr std::uint16_t f12 = 0x7B;
}  // namespace virtual_keys

/// The console's control key states (Windows' ..._PRESSED values).
namespace control_keys {
inline constexpr std::uint32_t right_alt = 0x01;
inline constexpr std::uint32_t left_alt = 0x02;
inline constexpr std::uint32_t right_ctrl = 0x04;
inline constexpr std::uint32_t left_ctrl = 0x08;
inline constexpr std::uint32_t shift = 0x10;
}  // namespace control_keys

/// What the console's input reports.
struct ConsoleEvent {
  enum class Kind : std::uint8_t { nothing, key, resized };
  Kind kind = Kind::nothing;
  ConsoleKey key;
};

/// Where a frame goes: the console, or a test's record of what was written.
class ConsoleWriter {
 public:
  virtual ~ConsoleWriter() = default;
  /// Blanks the whole screen, beyond the frame's rows and columns too.
  virtual void clear() = 0;
  /// Writes a row of cells from its first column on.
  virtual void write_row(int row, std::span<const ConsoleCell> cells) = 0;
  /// Shows the cursor at the place, or hides it for a row of -1.
  virtual void place_cursor(int row, int column) = 0;
};

/// The console taken over: a screen buffer of its own made active, of the size of the window
/// that was shown; input as single keys (Ctrl-C still a control event) with size events; output
/// code page UTF-8. The buffer found, the modes and the code page are put back once the object
/// goes.
class Console final : public ConsoleWriter {
 public:
  /// Null, with the reason, when the console cannot be taken over.
  static std::unique_ptr<Console> open(std::string& error);
  ~Console() override;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  int rows() const { return rows_; }
  int columns() const { return columns_; }

  void clear() override;
  void write_row(int row, std::span<const ConsoleCell> cells) override;
  void place_cursor(int row, int column) override;

  /// The next key pressed or change of size, or nothing when none came within the time. The size
  /// is the new one once a change has been reported.
  ConsoleEvent next_event(int milliseconds);

 private:
  Console() = default;

  void* input_ = nullptr;
  void* found_screen_ = nullptr;  // the buffer that was active, through CONOUT$
  void* own_screen_ = nullptr;
  std::uint32_t input_mode_ = 0;
  std::uint32_t found_output_mode_ = 0;
  std::uint32_t output_code_page_ = 0;
  int rows_ = 0;
  int columns_ = 0;
};

/// What the console control handler does with an event (Windows' CTRL_..._EVENT), in place of the
/// handler itself for the tests: Ctrl-C and Ctrl-Break are noted for `HeldSignals::arrived`, a
/// console closed (or the user logging off) for `terminal_hung_up`; for those the call returns
/// only when the held signals go, as the process ends once the handler returns. True when the
/// event was taken.
bool take_console_control(std::uint32_t event);

}  // namespace tarn::platform
