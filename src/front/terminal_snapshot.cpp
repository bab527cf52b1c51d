/*
 * Copies the adapter's visible state into a ScreenSnapshot and compares two such copies.
 * capture_screen() fills the fields common to both kinds of mode, then hands over to the text or
 * the graphics capture. Each of those fills its own picture and empties the other's, so a reused
 * snapshot carries nothing over from an earlier mode and same_screen() can compare both parts
 * without asking which is in use.
 */
#include "front/terminal_snapshot.h"

#include <cstring>

namespace kvo {

namespace {

constexpr uint8_t kCursorHidden = 0x20;

// The cursor as the display shows it: the CRT controller's location and
// shape, so that programs writing the registers directly are seen too.
CursorView text_cursor(const VideoAdapter& video) {
  const VideoMode& m = video.mode();
  CursorView c;
  const uint8_t start = video.crtc_register(0x0A);
  const uint8_t end = video.crtc_register(0x0B) & 0x1F;
  // The 16-bit difference makes a cursor before the page start come out huge: start 2048 and
  // cursor 2047 give 65535, which fails the test against 2000 cells.
  const unsigned cell = uint16_t(video.cursor_address() - video.start_address());
  const unsigned cells = unsigned(m.columns) * m.rows;
  c.visible = (start & kCursorHidden) == 0 && (start & 0x1F) <= end && cell < cells;
  c.block = (end - (start & 0x1F) + 1) * 2 >= m.cell_height;
  if (cell < cells) {
    c.column = uint8_t(cell % m.columns);
    c.row = uint8_t(cell / m.columns);
  }
  return c;
}

void capture_text(const VideoAdapter& video, ScreenSnapshot& out) {
  const VideoMode& m = video.mode();
  const uint8_t* memory = video.text_memory();
  const uint32_t start = uint32_t(video.start_address()) * 2;
  out.cells.resize(size_t(m.columns) * m.rows);
  for (size_t i = 0; i < out.cells.size(); ++i) {
    // Addresses count cells of two bytes, hence the doubling; a page that runs past the end of
    // text memory continues at its beginning.
    const uint32_t at = (start + uint32_t(i) * 2) % kTextMemoryBytes;
    out.cells[i] = TextCell{memory[at], memory[(at + 1) % kTextMemoryBytes]};
  }
  out.frame.pixels.clear();
  out.cursor = text_cursor(video);
}

// Graphics modes have no hardware cursor in the frame; the terminal shows
// its own at the text cursor, in the shape the cursor registers give,
// unless they hide it.
void capture_graphics(const VideoAdapter& video, ScreenSnapshot& out) {
  render_frame(video, out.frame, RenderOptions{true, false});
  out.cells.clear();
  const VideoMode& m = video.mode();
  const CursorPosition at = video.cursor(video.active_page());
  const uint8_t start = video.crtc_register(0x0A);
  const uint8_t end = video.crtc_register(0x0B) & 0x1F;
  const bool inside = at.column < m.columns && at.row < m.rows;
  const bool visible = inside && (start & kCursorHidden) == 0 && (start & 0x1F) <= end;
  out.cursor = CursorView{visible, (end - (start & 0x1F) + 1) * 2 >= m.cell_height, at.column, at.row};
}

}  // namespace

void capture_screen(const VideoAdapter& video, ScreenSnapshot& out) {
  const VideoMode& m = video.mode();
  out.mode = m.number;
  out.columns = m.columns;
  out.rows = m.rows;
  out.graphics = !m.is_text();
  out.monochrome = m.monochrome;
  out.blink_enabled = video.blink_enabled();
  out.bells = video.bell_count();
  // Taken every time, so a palette change alone makes two snapshots differ although their cells
  // are equal.
  for (unsigned i = 0; i < 16; ++i) out.colours[i] = video.pixel_rgb(uint8_t(i));
  if (out.graphics) {
    capture_graphics(video, out);
  } else {
    capture_text(video, out);
  }
}

bool same_screen(const ScreenSnapshot& a, const ScreenSnapshot& b) {
  if (a.mode != b.mode || a.columns != b.columns || a.rows != b.rows || a.graphics != b.graphics ||
      a.blink_enabled != b.blink_enabled || a.bells != b.bells || a.colours != b.colours || !(a.cursor == b.cursor))
    return false;
  if (a.cells.size() != b.cells.size() || a.frame.pixels != b.frame.pixels) return false;
  // Empty vectors may have a null data(), so memcmp is reached only with cells to compare.
  return a.cells.empty() ||
         std::memcmp(a.cells.data(), b.cells.data(), a.cells.size() * sizeof(TextCell)) == 0;
}

}  // namespace kvo
