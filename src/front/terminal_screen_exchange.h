// Handing the screen from the interpreter's thread to the terminal front
// end's thread.
//
// The interpreter thread owns the video adapter, so it takes the copies:
// the publisher runs inside the keyboard callbacks (every poll and every
// wait). It captures the screen only when the interpreter may have changed
// it since the last capture (it ran statements or took a key), at most once
// per interval of host time, and passes it on only when it did change.
// Buffers are swapped, not copied, under a mutex held for a few
// instructions; once every buffer has held a picture, nothing is allocated.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>

#include "front/terminal_snapshot.h"

namespace kvo {

class ScreenExchange {
 public:
  // Interpreter side: puts `snapshot` in and gives back a spare buffer in
  // it. True when nothing was waiting, so the front end needs waking.
  bool publish(ScreenSnapshot& snapshot);
  // Front-end side: takes the newest snapshot (giving `snapshot`'s buffer
  // in exchange). False, and nothing changed, when none came since the last take.
  bool take(ScreenSnapshot& snapshot);

 private:
  std::mutex mutex_;
  ScreenSnapshot slot_;
  bool fresh_ = false;
};

class ScreenPublisher {
 public:
  using HostClock = std::chrono::steady_clock;
  static constexpr auto kTextInterval = std::chrono::milliseconds(20);
  static constexpr auto kGraphicsInterval = std::chrono::milliseconds(50);  // a frame render is dearer

  // `wake` is called (on the interpreter thread) when a snapshot is waiting.
  ScreenPublisher(const VideoAdapter& video, ScreenExchange& exchange, std::function<void()> wake);

  // The interpreter has run (or is about to act on a key): the screen may change.
  void note_activity() { owed_ = true; }
  // A capture is owed to activity since the last one.
  bool owed() const { return owed_; }
  // When the next capture may be made.
  HostClock::time_point due() const { return next_; }

  // Captures when one is owed and the interval has passed.
  void publish_if_due() {
    if (owed_ && HostClock::now() >= next_) publish();
  }
  // Captures now, passing the screen on if it changed.
  void publish();

 private:
  const VideoAdapter& video_;
  ScreenExchange& exchange_;
  std::function<void()> wake_;
  ScreenSnapshot work_;
  ScreenSnapshot last_;
  bool have_last_ = false;
  bool owed_ = true;
  HostClock::time_point next_{};
};

}  // namespace kvo
