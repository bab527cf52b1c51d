/*
 * Captures a screen snapshot and picks the pause before the next, longer in graphics modes.
 */
#include "front/terminal_screen_exchange.h"

namespace kvo {

FramePublishing::HostClock::duration capture_picture(const VideoAdapter& video, ScreenSnapshot& out) {
  capture_screen(video, out);
  if (out.graphics) return ScreenPublisher::kGraphicsInterval;
  return ScreenPublisher::kTextInterval;
}

}  // namespace kvo
