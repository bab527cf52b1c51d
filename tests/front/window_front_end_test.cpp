// The window under SDL's offscreen video driver: what it draws is the
// adapter's frame at the display's proportions.
#include "front/window_front_end.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "front/window_layout.h"
#include "front/sdl_library.h"
#include "pc/pc_model.h"
#include "pc/video/render.h"

namespace kvo {
namespace {

class WindowFrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!window_available()) GTEST_SKIP() << "no SDL2 in this build or on this machine";
#ifdef __SANITIZE_ADDRESS__
    // The drivers SDL loads and unloads leave allocations LeakSanitizer
    // cannot attribute (no code of ours); the plain build runs these.
    GTEST_SKIP() << "SDL's video drivers under the leak checker";
#endif
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);  // no GL driver to load
    std::string problem;
    if (!window.start(problem)) GTEST_SKIP() << problem;
    started = true;
  }
  void TearDown() override {
    if (started) window.finish();
  }

  // Lets the interpreter side publish (as its poll after work and its wait
  // for a key do) and the window draw it.
  void show() {
    pc.keyboard.poll();
    std::this_thread::sleep_for(kWindowCaptureInterval + std::chrono::milliseconds(5));
    pc.keyboard.wait_for_key_for(0);
    for (int i = 0; i < 3; ++i) window.pump(0);
  }

  // Output pixels that differ from the frame scaled into the picture's place.
  double mismatch(const Frame& shown) {
    Frame frame;
    render_frame(pc.video, frame, RenderOptions{true, false});
    const Rect r = fit_picture(display_size(frame.width, frame.height, frame.scale_x, frame.scale_y),
                               shown.width, shown.height, false);
    if (r.width <= 0) return 1;
    size_t wrong = 0;
    for (int y = 0; y < shown.height; ++y) {
      for (int x = 0; x < shown.width; ++x) {
        const bool inside = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
        const uint32_t expected =
            inside ? frame.at(unsigned((x - r.x) * frame.width / r.width), unsigned((y - r.y) * frame.height / r.height))
                   : 0;
        if ((shown.at(unsigned(x), unsigned(y)) & 0xFFFFFF) != expected) ++wrong;
      }
    }
    return double(wrong) / (double(shown.width) * shown.height);
  }

  PcModel pc;
  WindowFrontEnd window{pc, WindowOptions{}};
  bool started = false;
};

TEST_F(WindowFrontEndTest, ShowsTheFrameInTextAndGraphicsModes) {
  struct Case {
    uint8_t mode;
    // Scaled by a fraction (350 lines stretched to 480, or 480 lines in a
    // window opened for 400), pixel edges may round apart.
    double tolerance;
  };
  const Case cases[] = {{0x03, 0}, {0x01, 0}, {0x04, 0}, {0x06, 0}, {0x0D, 0}, {0x10, 0.02}, {0x12, 0.02}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << std::hex << int(c.mode));
    ASSERT_TRUE(pc.video.set_mode(c.mode));
    pc.video.set_cursor_shape(0x20, 0);  // hidden: the window blinks it on its own
    for (uint8_t ch = 'A'; ch <= 'Z'; ++ch) {
      pc.video.set_cursor(0, uint8_t(ch - 'A'), uint8_t((ch - 'A') % 7));
      pc.video.write_chars(0, ch, uint8_t(1 + ch % 15), 1, false);
    }
    show();
    Frame shown;
    ASSERT_TRUE(window.read_output(shown));
    EXPECT_LE(mismatch(shown), c.tolerance);
  }
}

#ifdef KVO_HAVE_SDL2
TEST_F(WindowFrontEndTest, ClosingTheWindowEndsTheKeysAndStopsMachineCode) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  sdl_library()->PushEvent(&quit);
  window.run();  // returns once closed
  EXPECT_TRUE(window.closed());
  EXPECT_TRUE(pc.stop_request.load());
  EXPECT_FALSE(pc.keyboard.wait_for_key()) << "the interpreter ends at its next wait";
}
#endif

}  // namespace
}  // namespace kvo
