// When the statement poll must leave its quiet path: the earliest instant
// at which the clock or the keyboard has work (the next timer tick, the
// key source's due time), or at once when another part of the PC has
// raised it (a stop request, a recorded DOS critical error).
//
// The statement poll compares the running time against one value instead
// of testing each of those on every statement. Raising may happen on any
// thread, or in a signal handler; the rest happens on the interpreter's
// thread. Every store is sequentially consistent (they are rare), so a
// raise that races with a refresh of the due time is never lost: the
// refresh stores the new time first and then looks at the alert.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>

namespace kvo {

class Attention {
 public:
  using Instant = int64_t;
  static constexpr Instant kAtOnce = std::numeric_limits<Instant>::min();
  static constexpr Instant kNever = std::numeric_limits<Instant>::max();

  // The instant from which the poll must take its full path. A relaxed
  // load: a plain move.
  [[gnu::always_inline]] Instant due() const { return due_.load(std::memory_order_relaxed); }

  // From anywhere: the next poll takes its full path.
  void raise() {
    alert_.store(true);
    due_.store(kAtOnce);
  }
  [[gnu::always_inline]] bool raised() const { return alert_.load(std::memory_order_relaxed); }
  // The earliest of the owners' due times, whether or not it is raised.
  Instant next_due() const { return std::min(tick_due_, key_due_); }

  // The owners' due times changed (the interpreter's thread only).
  void set_tick_due(Instant t) {
    tick_due_ = t;
    refresh();
  }
  void set_key_due(Instant t) {
    key_due_ = t;
    refresh();
  }
  // The full path has looked at whatever raised the alert: the poll may go
  // quiet again until the next raise or due time.
  void settle() {
    alert_.store(false);
    refresh();
  }

 private:
  void refresh() {
    due_.store(std::min(tick_due_, key_due_));
    if (alert_.load()) due_.store(kAtOnce);
  }

  std::atomic<Instant> due_{kAtOnce};
  std::atomic<bool> alert_{false};
  Instant tick_due_ = kAtOnce;
  Instant key_due_ = kNever;
};

}  // namespace kvo
