// Handing pictures of the screen from the interpreter's thread to a front
// end's thread.
//
// The interpreter thread owns the video adapter, so it takes the copies: a
// publisher runs inside the keyboard callbacks (every poll, every wait, and
// every processor slice of a long machine-code run). It captures the screen
// only when the interpreter may have changed it since the last capture (it
// ran statements or took a key), at most once per interval of host time
// that the picture type asks for, and passes it on only when it did change.
// Buffers are swapped, not copied, under a mutex held for a few
// instructions; once every buffer has held a picture, nothing is allocated.
//
// A picture type P comes with two free functions found by lookup:
//   FramePublishing::HostClock::duration capture_picture(const VideoAdapter&, P&)
//       copies what the adapter shows into P (reusing its storage) and
//       says how long to wait before the next capture;
//   bool same_picture(const P&, const P&).
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <utility>

#include "pc/video/video_adapter.h"

namespace kvo {

// What a key source needs of a publisher, whatever its picture type.
class FramePublishing {
 public:
  using HostClock = std::chrono::steady_clock;

  virtual ~FramePublishing() = default;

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
  virtual void publish() = 0;

 protected:
  bool owed_ = true;
  HostClock::time_point next_{};
};

// The hand-off itself: one slot, swapped in and out.
template <class Picture>
class FrameExchange {
 public:
  // Interpreter side: puts `picture` in and gives back a spare buffer in
  // it. True when nothing was waiting, so the front end needs waking.
  bool publish(Picture& picture) {
    std::lock_guard lock(mutex_);
    std::swap(slot_, picture);
    const bool was_fresh = fresh_;
    fresh_ = true;
    return !was_fresh;
  }
  // Front-end side: takes the newest picture (giving `picture`'s buffer in
  // exchange). False, and nothing changed, when none came since the last take.
  bool take(Picture& picture) {
    std::lock_guard lock(mutex_);
    if (!fresh_) return false;
    std::swap(slot_, picture);
    fresh_ = false;
    return true;
  }

 private:
  std::mutex mutex_;
  Picture slot_;
  bool fresh_ = false;
};

template <class Picture>
class FramePublisher : public FramePublishing {
 public:
  // `wake` is called (on the interpreter thread) when a picture is waiting;
  // it may be empty.
  FramePublisher(const VideoAdapter& video, FrameExchange<Picture>& exchange, std::function<void()> wake)
      : video_(video), exchange_(exchange), wake_(std::move(wake)) {}

  void publish() override {
    owed_ = false;
    const auto interval = capture_picture(video_, work_);
    next_ = HostClock::now() + interval;
    if (have_last_ && same_picture(work_, last_)) return;
    last_ = work_;
    have_last_ = true;
    if (exchange_.publish(work_) && wake_) wake_();
  }

 private:
  const VideoAdapter& video_;
  FrameExchange<Picture>& exchange_;
  std::function<void()> wake_;
  Picture work_;
  Picture last_;
  bool have_last_ = false;
};

}  // namespace kvo
