// The terminal front end's use of the PC-side frame exchange
// (pc/frame_exchange.h): its pictures are screen snapshots.
#pragma once

#include <chrono>

#include "front/terminal_snapshot.h"
#include "pc/frame_exchange.h"

namespace kvo {

// Captures a snapshot; the next may follow after kTextInterval, or after
// kGraphicsInterval in graphics modes, where a frame render is dearer.
FramePublishing::HostClock::duration capture_picture(const VideoAdapter& video, ScreenSnapshot& out);
inline bool same_picture(const ScreenSnapshot& a, const ScreenSnapshot& b) { return same_screen(a, b); }

using ScreenExchange = FrameExchange<ScreenSnapshot>;

class ScreenPublisher : public FramePublisher<ScreenSnapshot> {
 public:
  static constexpr auto kTextInterval = std::chrono::milliseconds(20);
  static constexpr auto kGraphicsInterval = std::chrono::milliseconds(50);
  using FramePublisher::FramePublisher;
};

}  // namespace kvo
