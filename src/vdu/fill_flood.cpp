// Flood fills: depth first over runs of a row, searching the row above and
// then the row below each run. The levels live on the machine stack in
// BASIC memory, not on the host stack, so the depth is bounded by the room
// BASIC has: check_stack_room raises "No room" when it runs out.
#include "exec/machine_stack.h"
#include "os/escape.h"
#include "vdu/fill_row_scan.h"
#include "vdu/plot_fill_hooks.h"
#include "vdu/vdu_state.h"

namespace kvo {

namespace {

// One level of the fill: its run and where its two searches have got to.
struct Level {
  uint16_t y, left, right, x, phase;  // phase 0: row above, 1: row below, 2: done
};
constexpr uint32_t kLevelBytes = 10;

// Puts the machine stack pointer back however the fill ends.
class StackMark {
 public:
  explicit StackMark(Interpreter& in) : in_(in), sp_(in.sp) {}
  ~StackMark() { in_.sp = sp_; }
  StackMark(const StackMark&) = delete;
  StackMark& operator=(const StackMark&) = delete;
  bool at_mark() const { return in_.sp == sp_; }

 private:
  Interpreter& in_;
  uint32_t sp_;
};

class FloodFill {
 public:
  FloodFill(Interpreter& in, bool foreground_kind)
      : in_(in), fill_kind_(foreground_kind ? RowFillKind::kBetweenForeground : RowFillKind::kThroughBackground),
        search_kind_(foreground_kind ? RowFillKind::kRightThroughForeground : RowFillKind::kRightToBackground),
        step_(pixel_step(in)) {}

  void run(DevicePoint seed) {
    StackMark mark(in_);
    uint16_t result = 0;
    if (!enter(seed, result)) {
      while (!mark.at_mark()) {
        if (resume(result)) return_from_level(result, mark);
      }
    }
  }

 private:
  // Steps 1 to 5 of a level: true with `result` when it ends at once,
  // false when a level was pushed.
  bool enter(DevicePoint p, uint16_t& result) {
    GraphicsState g(in_);
    escape_poll(in_);
    if (escape_pending(in_)) {
      result = g.window().right;
      return true;
    }
    check_stack_room(in_);
    if (!row_fill(in_, fill_kind_, p, g.plot_action())) {
      result = g.window().right;
      return true;
    }
    const uint16_t left = g.previous().x;
    const uint16_t right = g.cursor().x;
    if (right < left) {
      result = right;
      return true;
    }
    // A run whose seed can still be filled (the plot action left it the
    // background colour, or made it anything but the foreground) would be
    // found again from the rows beside it, for ever: it is not searched
    // from. Every level that searches has turned a pixel into one that
    // stops fills for good, so the fill always ends.
    if (!stops_row_fill(in_, fill_kind_, p)) {
      result = right;
      return true;
    }
    push(Level{p.y, left, right, left, 0});
    return false;
  }

  // Carries on the searches of the top level: true when it is done (its
  // right end in `result`), false when it pushed a new level.
  bool resume(uint16_t& result) {
    Level l = top();
    while (l.phase < 2) {
      if (l.x > l.right) {
        next_phase(l);
        continue;
      }
      const uint16_t row = l.phase == 0 ? uint16_t(l.y - 1) : uint16_t(l.y + 1);
      if (!advance(l, run_end(DevicePoint{l.x, row}))) continue;
      store(l);
      uint16_t child = 0;
      if (!enter(DevicePoint{l.x, row}, child)) return false;
      advance(l, child);
    }
    result = l.right;
    return true;
  }

  // x = end + 1 pixel; false (and on to the next search) past the run,
  // without letting x wrap round to the left.
  bool advance(Level& l, uint16_t end) {
    const uint32_t x = uint32_t(end) + step_;
    if (x > l.right) {
      next_phase(l);
      return false;
    }
    l.x = uint16_t(x);
    return true;
  }

  void next_phase(Level& l) {
    restore_row(l.y);
    ++l.phase;
    l.x = l.left;
  }

  // A finished level hands its right end to the level below it.
  void return_from_level(uint16_t result, const StackMark& mark) {
    in_.sp += kLevelBytes;
    if (mark.at_mark()) return;
    Level l = top();
    advance(l, result);
    store(l);
  }

  // The end of the run of pixels at p that stop a fill; nothing is written.
  uint16_t run_end(DevicePoint p) {
    row_fill(in_, search_kind_, p, PlotAction{});
    return GraphicsState(in_).cursor().x;
  }

  void restore_row(uint16_t y) {
    GraphicsState g(in_);
    DevicePoint previous = g.previous();
    previous.y = y;
    g.set_previous(previous);
  }

  void push(const Level& l) {
    push_word(in_, l.phase);
    push_word(in_, l.x);
    push_word(in_, l.right);
    push_word(in_, l.left);
    push_word(in_, l.y);
  }
  uint16_t word_at(uint32_t offset) const { return in_.mem.word(uint16_t(in_.sp + offset)); }
  Level top() const { return Level{word_at(0), word_at(2), word_at(4), word_at(6), word_at(8)}; }
  void store(const Level& l) {
    const uint16_t at = uint16_t(in_.sp);
    in_.mem.set_word(at, l.y);
    in_.mem.set_word(uint16_t(at + 2), l.left);
    in_.mem.set_word(uint16_t(at + 4), l.right);
    in_.mem.set_word(uint16_t(at + 6), l.x);
    in_.mem.set_word(uint16_t(at + 8), l.phase);
  }

  Interpreter& in_;
  RowFillKind fill_kind_;
  RowFillKind search_kind_;
  uint16_t step_;
};

}  // namespace

void plot_flood_fill(Interpreter& in, uint8_t k, const PointHistory& points) {
  if (!VduState(in).graphics_mode()) return;
  FloodFill(in, k >= 136).run(points.current);
  GraphicsState g(in);
  DevicePoint cursor = g.cursor();
  DevicePoint previous = g.previous();
  cursor.y = previous.y = points.current.y;
  g.set_cursor(cursor);
  g.set_previous(previous);
}

}  // namespace kvo
