// Fuzz target: TarnSetup's screen model driven by arbitrary keys on terminals of arbitrary sizes,
// too small ones included, over the bundled example's board; nothing is saved unless a save was
// confirmed on a screen large enough to show what was confirmed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <variant>

#include "setup/board.h"
#include "setup/model.h"

namespace {

using namespace tarn::setup;

// The input, a byte at a time: each byte a key, but for those that resize the terminal or choose
// how the next save ends.
constexpr std::uint8_t RESIZE = 0;          // then the rows and the columns
constexpr std::uint8_t NEXT_OUTCOME = 15;   // then how the next save or compile again ends
constexpr std::uint8_t LAST_KEY_CODE = 14;  // 1 to 14: the keys of KeyCode but a character
constexpr int LONGEST_SESSION = 2000;       // keys; a longer input is cut

struct Input {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
  bool ended() const { return at >= bytes.size(); }
  std::uint8_t next() { return ended() ? 0 : bytes[at++]; }
};

// Bytes 16 to 19 are F1 and the line editor's Ctrl-A, Ctrl-E and Ctrl-K, whose codes fall among
// the key codes; bytes from 0x7F on type characters from U+00A0 on: some in the DOS character
// set, some not.
Key key_of(std::uint8_t byte) {
  if (byte <= LAST_KEY_CODE) return {static_cast<KeyCode>(byte), 0};
  if (byte == 16) return {KeyCode::f1, 0};
  if (byte >= 17 && byte <= 19) {
    constexpr char32_t controls[] = {0x01, 0x05, 0x0B};
    return typed(controls[byte - 17]);
  }
  if (byte < 0x7F) return typed(byte);
  return typed(0xA0 + static_cast<char32_t>(byte - 0x7F));
}

const Board& example_board() {
  static const Board* const board = [] {
    std::ifstream file(TARN_EXAMPLE_CONTROL_FILE, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.empty()) std::abort();
    return new Board(board_of_bytes("Bbs", "Bbs.Ctl", std::move(bytes), false));
  }();
  return *board;
}

// What the screen showed when a key was pressed.
struct Shown {
  bool fits = false;
  bool plan_to_save = false;   // the plan of a save, with nothing that refuses it
  bool plan_warned = false;    // the plan of a save that asks about the check's warnings
  bool compile_again = false;  // the question that offers a compile again
  bool leave_unsaved = false;  // the question of leaving with unsaved changes
};

Shown shown_before(const SetupState& state) {
  Shown shown;
  shown.fits = screen_fits(state);
  const View& view = state.views.back();
  if (const auto* plan = std::get_if<PlanView>(&view)) {
    shown.plan_warned = !plan->warnings.empty();
    shown.plan_to_save = plan->refusals.empty() && !shown.plan_warned;
  }
  if (const auto* question = std::get_if<Question>(&view)) {
    shown.compile_again = question->kind == QuestionKind::retry_compile;
    shown.leave_unsaved = question->kind == QuestionKind::save_before_leaving;
  }
  return shown;
}

bool is_character(Key key, char32_t lower) {
  return key.code == KeyCode::character && (key.character == lower || key.character == lower - 32);
}

// A save, a compile again or leaving with unsaved changes only on a screen that showed what the
// key confirmed.
void check_confirmed(const Shown& shown, Key key, const Step& step, std::size_t edits_before) {
  if (!shown.fits && step.request != Request::none && step.request != Request::quit) std::abort();
  switch (step.request) {
    case Request::save:
      if (!shown.fits || !shown.plan_to_save || key.code != KeyCode::enter) std::abort();
      break;
    case Request::save_warned:
      if (!shown.fits || !shown.plan_warned || !is_character(key, U'y')) std::abort();
      break;
    case Request::retry_compile:
      if (!shown.fits || !shown.compile_again || !is_character(key, U'y')) std::abort();
      break;
    case Request::quit:
      if (edits_before != 0 && !(shown.fits && shown.leave_unsaved && is_character(key, U'n'))) {
        std::abort();
      }
      break;
    default:
      break;
  }
}

SaveOutcome outcome_of(std::uint8_t byte) {
  return {static_cast<SaveStatus>(byte % 5),
          byte % 2 == 0 ? "" : "Bbs.Prm: No space left on device", byte % 3 == 0 ? "" : "Bbs.Prm"};
}

// Carries out the requests of a step in memory, as the program's loop does on the disk; false once
// the setup leaves.
bool carry_out(const Board& board, Step step, Input& input, std::uint8_t outcome,
               SetupState& state) {
  for (;;) {
    state = std::move(step.state);
    switch (step.request) {
      case Request::none:
        return true;
      case Request::quit:
        return false;
      case Request::plan: {
        Plan plan = plan_edits(board, state.edits);
        state = with_plan(std::move(state), std::move(plan.lines), std::move(plan.refusals),
                          std::move(plan.warnings));
        return true;
      }
      case Request::save:
      case Request::save_warned:
      case Request::retry_compile:
        step = after_save(std::move(state), outcome_of(outcome));
        break;
      case Request::reload:
        state = with_values(std::move(state), board.values);
        return true;
      case Request::look_up_file: {
        const bool found = input.next() % 2 == 0;
        state = with_file_lookup(std::move(state), {found, found ? "" : "/run/GREET.BBS", ""});
        return true;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Board& board = example_board();
  Input input{std::span(data, size)};
  SetupState state = start_state("Bbs.Ctl", board.values, SMALLEST_ROWS, SMALLEST_COLUMNS);
  std::uint8_t outcome = 0;
  for (int keys = 0; keys < LONGEST_SESSION && !input.ended(); ++keys) {
    const std::uint8_t byte = input.next();
    if (byte == RESIZE) {
      const int rows = input.next() % 64;
      const int columns = input.next() % 160;
      state = resized(std::move(state), rows, columns);
    } else if (byte == NEXT_OUTCOME) {
      outcome = input.next();
    } else {
      const Key key = key_of(byte);
      const Shown shown = shown_before(state);
      const std::size_t edits_before = state.edits.size();
      const std::size_t views_before = state.views.size();
      Step step = press(std::move(state), key);
      check_confirmed(shown, key, step, edits_before);
      // Unseen, a key changes nothing but the message.
      if (!shown.fits &&
          (step.state.edits.size() != edits_before || step.state.views.size() != views_before)) {
        std::abort();
      }
      if (!carry_out(board, std::move(step), input, outcome, state)) return 0;
    }
    const Grid grid = render(state);
    if (grid.rows != state.rows || grid.columns != state.columns) std::abort();
  }
  return 0;
}
