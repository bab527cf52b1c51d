#include "front/terminal_screen_exchange.h"

#include <utility>

namespace kvo {

bool ScreenExchange::publish(ScreenSnapshot& snapshot) {
  std::lock_guard lock(mutex_);
  std::swap(slot_, snapshot);
  const bool was_fresh = fresh_;
  fresh_ = true;
  return !was_fresh;
}

bool ScreenExchange::take(ScreenSnapshot& snapshot) {
  std::lock_guard lock(mutex_);
  if (!fresh_) return false;
  std::swap(slot_, snapshot);
  fresh_ = false;
  return true;
}

ScreenPublisher::ScreenPublisher(const VideoAdapter& video, ScreenExchange& exchange, std::function<void()> wake)
    : video_(video), exchange_(exchange), wake_(std::move(wake)) {}

void ScreenPublisher::publish() {
  owed_ = false;
  capture_screen(video_, work_);
  next_ = HostClock::now() + (work_.graphics ? kGraphicsInterval : kTextInterval);
  if (have_last_ && same_screen(work_, last_)) return;
  last_ = work_;
  have_last_ = true;
  if (exchange_.publish(work_) && wake_) wake_();
}

}  // namespace kvo
