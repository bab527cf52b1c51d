/*
 * Turns the adapter's state into a picture that can be shown without reading the adapter again.
 * capture_picture renders the frame without its cursor, adds a second frame only if page_blinks
 * finds a blinking cell, and collects the cursor box and the text; same_picture compares two such
 * results. The text helpers count cells from the start address and wrap at the end of text memory.
 */
#include "front/window_picture.h"

namespace kvo {

namespace {

constexpr uint8_t kCursorHidden = 0x20;

// The cursor as the CRT controller shows it (so that programs writing its
// registers directly are seen too), in the ink of the cell under it.
CursorBox text_cursor(const VideoAdapter& video) {
  const VideoMode& m = video.mode();
  CursorBox box;
  const uint8_t start = video.crtc_register(0x0A);
  const uint8_t first = start & 0x1F;
  const uint8_t last = video.crtc_register(0x0B) & 0x1F;
  // Cut to 16 bits, a cursor just before the page start becomes a large cell number, 99 - 100
  // giving 65535, and fails the range test below.
  const unsigned cell = uint16_t(video.cursor_address() - video.start_address());
  const unsigned cells = unsigned(m.columns) * m.rows;
  if ((start & kCursorHidden) != 0 || first > last || cell >= cells || first >= m.cell_height) return box;
  const unsigned bottom = last < m.cell_height ? last : m.cell_height - 1u;
  // Cells take two bytes, character then attribute, so + 1 reaches the attribute, whose low four
  // bits are the ink.
  const uint32_t at = (uint32_t(video.start_address()) * 2 + cell * 2 + 1) % kTextMemoryBytes;
  box.visible = true;
  box.x = uint16_t((cell % m.columns) * 8);
  box.y = uint16_t((cell / m.columns) * m.cell_height + first);
  box.width = 8;
  box.height = uint16_t(bottom - first + 1);
  box.rgb = video.pixel_rgb(video.text_memory()[at] & 0x0F);
  return box;
}

// Whether some cell of the page shows a blinking character.
bool page_blinks(const VideoAdapter& video) {
  const VideoMode& m = video.mode();
  if (!m.is_text() || !video.blink_enabled()) return false;
  const uint8_t* memory = video.text_memory();
  const uint32_t start = uint32_t(video.start_address()) * 2;
  const unsigned cells = unsigned(m.columns) * m.rows;
  for (unsigned cell = 0; cell < cells; ++cell)
    if (memory[(start + cell * 2 + 1) % kTextMemoryBytes] & 0x80) return true;
  return false;
}

// The characters of the text page, row by row, reusing out's strings.
void copy_text(const VideoAdapter& video, std::vector<std::string>& out) {
  const VideoMode& m = video.mode();
  const uint8_t* memory = video.text_memory();
  const uint32_t start = uint32_t(video.start_address()) * 2;
  out.resize(m.rows);
  for (unsigned row = 0; row < m.rows; ++row) {
    std::string& line = out[row];
    line.resize(m.columns);
    for (unsigned column = 0; column < m.columns; ++column)
      line[column] = char(memory[(start + (row * m.columns + column) * 2) % kTextMemoryBytes]);
  }
}

}  // namespace

FramePublishing::HostClock::duration capture_picture(const VideoAdapter& video, WindowPicture& out) {
  const VideoMode& m = video.mode();
  out.mode = m.number;
  out.columns = m.columns;
  out.rows = m.rows;
  render_frame(video, out.frame, RenderOptions{true, false});
  if (page_blinks(video)) {
    render_frame(video, out.blink_off, RenderOptions{false, false});
  } else {
    // Empty pixels are what blinks() tests, so a frame left from an earlier capture must go when
    // nothing blinks any more.
    out.blink_off.pixels.clear();
  }
  if (m.is_text()) {
    out.cursor = text_cursor(video);
    copy_text(video, out.text);
  } else {
    out.cursor = CursorBox{};
    out.text = video.text_rows();  // characters recognised from the pixels
  }
  return kWindowCaptureInterval;
}

bool same_picture(const WindowPicture& a, const WindowPicture& b) {
  return a.mode == b.mode && a.frame.width == b.frame.width && a.frame.height == b.frame.height &&
         a.frame.scale_x == b.frame.scale_x && a.frame.scale_y == b.frame.scale_y && a.cursor == b.cursor &&
         a.frame.pixels == b.frame.pixels && a.blink_off.pixels == b.blink_off.pixels && a.text == b.text;
}

}  // namespace kvo
