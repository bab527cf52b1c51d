// Arbitrary register values, port writes and display-memory accesses in
// every mode stay inside the adapter's memory (run under the sanitizers).
#include <gtest/gtest.h>

#include "pc/address_space.h"
#include "pc/video/bios_video.h"
#include "pc/video/render.h"

namespace kvo {
namespace {

struct Lcg {
  uint32_t state = 12345;
  uint16_t next() {
    state = state * 1103515245u + 12345u;
    return uint16_t(state >> 8);
  }
};

TEST(VideoRobustness, RandomServicesPortsAndMemoryInEveryMode) {
  AddressSpace memory;
  VideoAdapter video(memory);
  Frame frame;
  Lcg rng;
  for (const VideoMode& m : kVideoModes) {
    SCOPED_TRACE(int(m.number));
    ASSERT_TRUE(video.set_mode(m.number));
    for (int i = 0; i < 3000; ++i) {
      VideoRegisters r;
      r.ax = rng.next();
      r.bx = rng.next();
      r.cx = uint16_t(rng.next() % 300);
      r.dx = rng.next();
      r.bp = rng.next();
      r.es = rng.next();
      if (r.ah() == 0x00) r.set_al(m.number);  // stay in the mode under test
      bios_video_service(video, r);
      const uint16_t port = uint16_t(0x3B0 + rng.next() % 0x30);
      video.io_write(port, uint8_t(rng.next()));
      video.io_read(uint16_t(0x3B0 + rng.next() % 0x30));
      const uint32_t offset = rng.next() % 0x20000u;
      video.write_display(offset, uint8_t(rng.next()));
      video.read_display(rng.next() % 0x20000u);
    }
    render_frame(video, frame, RenderOptions{false, true});
    EXPECT_EQ(frame.pixels.size(), size_t(frame.width) * frame.height);
    EXPECT_EQ(video.text_rows().size(), video.mode().rows);
  }
}

// VDU 23,0 programs the controller directly; a later cursor move must not
// undo a cursor switched off that way.
TEST(VideoRobustness, CursorMovesKeepProgrammedShapeRegisters) {
  AddressSpace memory;
  VideoAdapter video(memory);
  video.io_write(0x3D4, 0x0A);
  video.io_write(0x3D5, 0x20);
  video.set_cursor(0, 10, 10);
  EXPECT_EQ(video.crtc_register(0x0A), 0x20);
  EXPECT_EQ(video.cursor_address(), 810);
}

}  // namespace
}  // namespace kvo
