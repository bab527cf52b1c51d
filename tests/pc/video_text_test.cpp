// Text modes: cells in display memory, pages and cursors, scrolling,
// teletype output, the memory windows of each mode.
#include <gtest/gtest.h>

#include <string>

#include "pc/address_space.h"
#include "pc/video/video_adapter.h"

namespace kvo {
namespace {

// Checks the text modes through display memory, the BIOS data area in low memory, the CRT
// controller's ports and the adapter's own calls, which have to agree. A cell is a character byte
// followed by its attribute byte, and at() reads them through the address space, so a window that
// the mode doesn't decode reads as FFh. char_at() and attr_at() take page 0 of an 80-column mode
// at B800h for granted. The adapter writes and reads cells at a page's cursor, so a test places
// the cursor first when it wants a cell other than the top left one.
class VideoText : public ::testing::Test {
 protected:
  uint8_t at(uint16_t segment, uint16_t offset) { return memory.read8(linear_address(segment, offset)); }

  // Fills the page with rows of letters: row r holds 'A' + r in attribute r.
  void fill_rows() {
    // Eighty characters from column 0 cover the row, so no blank cells remain and a space found
    // later must come from a scroll.
    for (uint8_t r = 0; r < 25; ++r) {
      video.set_cursor(0, 0, r);
      video.write_chars(0, uint8_t('A' + r), r, 80, false);
    }
  }
  char char_at(unsigned col, unsigned row) {
    return char(at(0xB800, uint16_t((row * 80 + col) * 2)));
  }
  uint8_t attr_at(unsigned col, unsigned row) {
    return at(0xB800, uint16_t((row * 80 + col) * 2 + 1));
  }

  AddressSpace memory;
  VideoAdapter video{memory};
};

TEST_F(VideoText, StartsInMode03WithBlankScreenAndBiosDataArea) {
  EXPECT_EQ(video.mode_number(), 0x03);
  // The BIOS data area has the mode at 449h, the column count at 44Ah and the last row's number,
  // not the row count, at 484h.
  EXPECT_EQ(memory.read8(0x449), 0x03);
  EXPECT_EQ(memory.read16(0x44A), 80);
  EXPECT_EQ(memory.read8(0x484), 24);
  EXPECT_EQ(at(0xB800, 0), 0x20);
  EXPECT_EQ(at(0xB800, 1), 0x07);
  // The last byte of the 32 KB window: clearing goes on past the visible page.
  EXPECT_EQ(at(0xB800, 0x7FFF), 0x07);
  EXPECT_EQ(video.cursor_start(), 6);
  EXPECT_EQ(video.cursor_end(), 7);
}

TEST_F(VideoText, CharactersAtTheCursorLandInDisplayMemory) {
  video.set_cursor(0, 5, 2);
  video.write_chars(0, 'X', 0x1E, 3, false);
  const uint16_t cell = (2 * 80 + 5) * 2;
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_EQ(at(0xB800, uint16_t(cell + 2 * i)), 'X');
    EXPECT_EQ(at(0xB800, uint16_t(cell + 2 * i + 1)), 0x1E);
  }
  EXPECT_EQ(at(0xB800, cell + 6), 0x20);
  EXPECT_EQ(video.cursor(0).column, 5);  // writing does not move the cursor

  video.write_chars(0, 'Y', 0x70, 1, true);  // keeps the attribute
  EXPECT_EQ(at(0xB800, cell), 'Y');
  EXPECT_EQ(at(0xB800, cell + 1), 0x1E);
}

TEST_F(VideoText, MachineCodeWritesAreReadAtTheCursor) {
  memory.write8(linear_address(0xB800, (3 * 80 + 4) * 2), 'Q');
  memory.write8(linear_address(0xB800, (3 * 80 + 4) * 2 + 1), 0x4F);
  video.set_cursor(0, 4, 3);
  TextCell cell = video.read_cell(0);
  EXPECT_EQ(cell.character, 'Q');
  EXPECT_EQ(cell.attribute, 0x4F);
}

TEST_F(VideoText, WritesStopAtTheEndOfThePage) {
  // Two cells are left here for ten characters, so eight have to be dropped.
  video.set_cursor(0, 78, 24);
  video.write_chars(0, 'Z', 0x07, 10, false);
  EXPECT_EQ(char_at(79, 24), 'Z');
  EXPECT_EQ(at(0xB800, 0x1000), 0x20);  // page 1 untouched
}

TEST_F(VideoText, EachPageHasItsCursorAndMemory) {
  video.set_cursor(0, 1, 2);
  video.set_cursor(3, 10, 20);
  EXPECT_EQ(video.cursor(0).column, 1);
  EXPECT_EQ(video.cursor(0).row, 2);
  EXPECT_EQ(video.cursor(3).column, 10);
  EXPECT_EQ(video.cursor(3).row, 20);
  // The cursor table at 450h has two bytes a page, column first, so page 3 is at 456h.
  EXPECT_EQ(memory.read8(0x450 + 6), 10);
  EXPECT_EQ(memory.read8(0x450 + 7), 20);

  video.write_chars(3, 'P', 0x07, 1, false);
  EXPECT_EQ(at(0xB800, uint16_t(3 * 0x1000 + (20 * 80 + 10) * 2)), 'P');

  video.set_active_page(3);
  EXPECT_EQ(video.active_page(), 3);
  EXPECT_EQ(memory.read8(0x462), 3);
  EXPECT_EQ(memory.read16(0x44E), 0x3000);
  // Two bytes make a cell, so byte offset 3000h in the BIOS data area becomes 1800h in the
  // controller.
  EXPECT_EQ(video.start_address(), 0x1800);  // in character cells
  EXPECT_EQ(video.cursor_address(), 0x1800 + 20 * 80 + 10);

  video.set_active_page(8);  // no such page: ignored
  EXPECT_EQ(video.active_page(), 3);
}

TEST_F(VideoText, FortyColumnModeHasSmallerPages) {
  ASSERT_TRUE(video.set_mode(0x01));
  EXPECT_EQ(video.mode().columns, 40);
  video.set_cursor(1, 39, 24);
  video.write_chars(1, 'E', 0x07, 1, false);
  EXPECT_EQ(at(0xB800, uint16_t(0x800 + (24 * 40 + 39) * 2)), 'E');
}

// One scroll and the look of a single column after it. In UpTwoInsideRect rows 2 to 6 hold C to G;
// moving up two leaves E, F, G in rows 2 to 4 and blanks in rows 5 and 6, which gives ABEFG..H and
// on. The case after it probes column 9, just beside the same rectangle. A count of 0, or one
// larger than the rectangle's height, blanks the whole rectangle.
struct ScrollCase {
  const char* name;
  bool up;
  uint8_t lines, top, left, bottom, right;
  // Expected first letter of rows 0..24 at column `probe`, '.' for blank.
  const char* column_probe;
  unsigned probe;
};

// Rows hold 'A'.. 'Y'; the probe column shows what each row holds after.
const ScrollCase kScrollCases[] = {
    {"UpOneWholeScreen", true, 1, 0, 0, 24, 79, "BCDEFGHIJKLMNOPQRSTUVWXY.", 0},
    {"UpTwoInsideRect", true, 2, 2, 10, 6, 20, "ABEFG..HIJKLMNOPQRSTUVWXY", 15},
    {"UpOutsideRectUntouched", true, 2, 2, 10, 6, 20, "ABCDEFGHIJKLMNOPQRSTUVWXY", 9},
    {"DownOneInsideRect", false, 1, 20, 0, 24, 5, "ABCDEFGHIJKLMNOPQRST.UVWX", 0},
    {"DownTwoWholeRows", false, 2, 3, 0, 10, 79, "ABC..DEFGHILMNOPQRSTUVWXY", 79},
    {"UpThreeWholeRows", true, 3, 3, 0, 10, 79, "ABCGHIJK...LMNOPQRSTUVWXY", 0},
    {"ZeroLinesBlanks", true, 0, 1, 0, 3, 79, "A...EFGHIJKLMNOPQRSTUVWXY", 40},
    {"TooManyLinesBlanks", false, 9, 1, 0, 3, 79, "A...EFGHIJKLMNOPQRSTUVWXY", 40},
    {"CornersClippedToScreen", true, 1, 23, 0, 200, 200, "ABCDEFGHIJKLMNOPQRSTUVWY.", 79},
    {"InvertedRectDoesNothing", true, 1, 5, 0, 4, 79, "ABCDEFGHIJKLMNOPQRSTUVWXY", 0},
};

TEST_F(VideoText, ScrollsRectanglesAndFills) {
  for (const ScrollCase& c : kScrollCases) {
    SCOPED_TRACE(c.name);
    fill_rows();
    if (c.up) {
      video.scroll_up(c.lines, c.top, c.left, c.bottom, c.right, 0x5A);
    } else {
      video.scroll_down(c.lines, c.top, c.left, c.bottom, c.right, 0x5A);
    }
    std::string got;
    for (unsigned r = 0; r < 25; ++r) {
      char ch = char_at(c.probe, r);
      if (ch == ' ') {
        EXPECT_EQ(attr_at(c.probe, r), 0x5A) << "row " << r;
        ch = '.';
      } else {
        // Row r was written in attribute r, so E must still carry 4 wherever it has gone.
        EXPECT_EQ(attr_at(c.probe, r), ch - 'A') << "row " << r;  // attributes move along
      }
      got += ch;
    }
    EXPECT_EQ(got, c.column_probe);
  }
}

TEST_F(VideoText, TeletypeWrapsScrollsAndRingsTheBell) {
  video.set_cursor(0, 0, 24);
  // Just this cell gets 1Fh; the other 79 of the row keep 07h, which lets the checks tell a kept
  // attribute from a newly written one.
  memory.write8(linear_address(0xB800, (24 * 80) * 2 + 1), 0x1F);
  for (int i = 0; i < 80; ++i) video.teletype('x', 0);
  // The 80th character wrapped the cursor to the next line, scrolling.
  EXPECT_EQ(video.cursor(0).column, 0);
  EXPECT_EQ(video.cursor(0).row, 24);
  EXPECT_EQ(char_at(0, 23), 'x');
  EXPECT_EQ(attr_at(1, 23), 0x07);  // teletype keeps the cells' attributes
  EXPECT_EQ(attr_at(0, 23), 0x1F);
  EXPECT_EQ(char_at(0, 24), ' ');
  EXPECT_EQ(attr_at(0, 24), 0x1F);  // the new line takes the cursor cell's attribute

  video.teletype('a', 0);
  video.teletype('b', 0);
  video.teletype(8, 0);
  EXPECT_EQ(video.cursor(0).column, 1);
  video.teletype(13, 0);
  EXPECT_EQ(video.cursor(0).column, 0);
  video.set_cursor(0, 3, 5);
  video.teletype(10, 0);
  EXPECT_EQ(video.cursor(0).row, 6);
  EXPECT_EQ(video.cursor(0).column, 3);

  const uint32_t bells = video.bell_count();
  video.teletype(7, 0);
  EXPECT_EQ(video.bell_count(), bells + 1);
  EXPECT_EQ(video.cursor(0).column, 3);
}

TEST_F(VideoText, CursorShapeReachesTheCrtController) {
  // start and end are the lines asked for, and cursor_start() and the byte at 461h go on reporting
  // start as given; crtc_start and crtc_end are what the controller's registers then hold. A shape
  // meant for shorter cells is fitted to the real one, so 6 and 7 become 14 and 15, while the
  // block 0 to 7 becomes 0 to 15.
  struct Case {
    uint8_t mode, start, end, crtc_start, crtc_end;
  } cases[] = {
      {0x03, 6, 7, 14, 15},       // underline, moved to the bottom of 16-line cells
      {0x03, 0, 7, 0, 15},        // block
      {0x03, 0x2F, 7, 0x2F, 7},   // hidden keeps bit 5
      {0x07, 11, 12, 13, 14},     // the monochrome convention of 14 lines
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.start));
    video.set_mode(c.mode);
    video.set_cursor_shape(c.start, c.end);
    EXPECT_EQ(video.cursor_start(), c.start);
    EXPECT_EQ(memory.read8(0x461), c.start);
    // The monochrome mode has its controller at 3B4h and 3B5h, the colour modes at 3D4h and 3D5h.
    uint16_t index = c.mode == 0x07 ? 0x3B4 : 0x3D4;
    video.io_write(index, 0x0A);
    EXPECT_EQ(video.io_read(index + 1), c.crtc_start);
    video.io_write(index, 0x0B);
    EXPECT_EQ(video.io_read(index + 1), c.crtc_end);
  }
}

TEST_F(VideoText, CrtControllerCursorLocationFollowsTheActivePage) {
  video.set_cursor(0, 7, 1);
  video.io_write(0x3D4, 0x0E);
  uint8_t high = video.io_read(0x3D5);
  video.io_write(0x3D4, 0x0F);
  uint8_t low = video.io_read(0x3D5);
  // 80 + 7 = 87, in cells, split over register 0Eh for the high byte and 0Fh for the low one.
  EXPECT_EQ(high << 8 | low, 87);
  video.set_cursor(1, 0, 0);  // another page: no change
  EXPECT_EQ(video.cursor_address(), 87);
}

TEST_F(VideoText, MonochromeModeDecodesB000Only) {
  ASSERT_TRUE(video.set_mode(0x07));
  EXPECT_EQ(video.cursor_start(), 11);
  EXPECT_EQ(video.cursor_end(), 12);
  memory.write8(linear_address(0xB000, 2 * 81), 'M');
  video.set_cursor(0, 1, 1);
  EXPECT_EQ(video.read_cell(0).character, 'M');
  EXPECT_EQ(at(0xB800, 0), 0xFF);  // not decoded in mode 07h
  memory.write8(linear_address(0xB800, 0), 0x12);
  // Still the blank from the mode set, so the write to B800h didn't land in the monochrome memory.
  EXPECT_EQ(at(0xB000, 0), 0x20);

  ASSERT_TRUE(video.set_mode(0x03));
  EXPECT_EQ(at(0xB000, 0), 0xFF);
  EXPECT_EQ(at(0xA000, 0), 0xFF);
}

// The mode check of MODE: the first byte of the mode's segment holds its
// complement.
TEST_F(VideoText, EveryModeHoldsAWrittenByteInItsSegment) {
  for (const VideoMode& m : kVideoModes) {
    SCOPED_TRACE(int(m.number));
    ASSERT_TRUE(video.set_mode(m.number));
    uint16_t segment = m.number > 0x07 ? 0xA000 : m.number == 0x07 ? 0xB000 : 0xB800;
    uint32_t a = linear_address(segment, 0);
    uint8_t before = memory.read8(a);
    // The complement differs in all eight bits, so a window that ignores writes or isn't decoded
    // can't pass by chance.
    memory.write8(a, uint8_t(~before));
    EXPECT_EQ(memory.read8(a), uint8_t(~before));
    EXPECT_EQ(memory.read8(0x449), m.number);
  }
}

TEST_F(VideoText, UnknownModeChangesNothing) {
  video.set_cursor(0, 4, 4);
  EXPECT_FALSE(video.set_mode(0x13));
  EXPECT_EQ(video.mode_number(), 0x03);
  EXPECT_EQ(video.cursor(0).column, 4);
}

TEST_F(VideoText, ModeSetClearsUnlessBit7) {
  video.write_chars(0, 'K', 0x4E, 1, false);
  ASSERT_TRUE(video.set_mode(0x83));
  EXPECT_EQ(at(0xB800, 0), 'K');
  ASSERT_TRUE(video.set_mode(0x03));
  EXPECT_EQ(at(0xB800, 0), 0x20);
  EXPECT_EQ(at(0xB800, 1), 0x07);
}

TEST_F(VideoText, TextRowsShowTheActivePage) {
  video.set_cursor(0, 0, 0);
  video.write_chars(0, 'H', 7, 1, false);
  video.set_cursor(0, 1, 0);
  video.write_chars(0, 0, 7, 1, false);  // character 0 shows as a space
  video.set_cursor(0, 79, 24);
  video.write_chars(0, 'Z', 7, 1, false);
  auto rows = video.text_rows();
  ASSERT_EQ(rows.size(), 25u);
  // The first blank is the character 0 written above, and the second an untouched cell.
  EXPECT_EQ(rows[0].substr(0, 3), "H  ");
  EXPECT_EQ(rows[0].size(), 80u);
  EXPECT_EQ(rows[24][79], 'Z');
}

}  // namespace
}  // namespace kvo
