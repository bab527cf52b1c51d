// Long runs of random keys: whatever is typed, the program stays a valid
// sequence of ascending lines and the cursor stays on the current line's
// text.
#include "editor/editor_fixture.h"

#include <random>

#include "editor/editor_state.h"

namespace kvo::test {
namespace {

// Every key of the editor's table, some text, and keys it ignores.
const KeyEvent kKeys[] = {
    {0x08, 0x0E}, {0x7F, 0x0E}, {0, 0x53}, {0, 0x4B}, {0, 0x4D}, {0, 0x73}, {0, 0x74}, {0, 0x48},
    {0, 0x50},    {0x0D, 0x1C}, {0x09, 0x0F}, {0x0A, 0x1C}, {0x15, 0x16}, {0, 0x47}, {0, 0x4F}, {0, 0x49},
    {0, 0x51},    {0, 0x52},    {'P', 0x19}, {'.', 0x34}, {'"', 0x28}, {' ', 0x39}, {'1', 0x02}, {'G', 0x22},
    {'O', 0x18},  {'T', 0x14},  {'X', 0x2D}, {':', 0x27}, {'9', 0x0A}, {0x07, 0}, {0, 0x3B}, {0xC8, 0},
};

// The program walked from PAGE: lengths that end in a CR, numbers going up,
// the end marker where TOP says.
void expect_sound_program(const Interpreter& in) {
  uint16_t p = in.ws.page();
  int previous = -1;
  for (int lines = 0; in.mem.byte(p) != 0; ++lines) {
    ASSERT_LT(lines, 10000);
    const uint8_t length = in.mem.byte(p);
    ASSERT_GE(length, 4);
    ASSERT_EQ(in.mem.byte(uint16_t(p + length - 1)), kCR);
    const int number = line_number_at(in.mem, p);
    ASSERT_GT(number, previous);
    previous = number;
    p = uint16_t(p + length);
  }
  EXPECT_EQ(in.ws.top(), uint16_t(p + 3));
}

TEST_F(EditorTest, RandomKeysKeepTheProgramSound) {
  for (uint8_t mode : {uint8_t(0x03), uint8_t(0x01)}) {
    SCOPED_TRACE(int(mode));
    std::mt19937 random(mode);
    new_program(in);
    std::vector<std::string> program;
    for (int i = 1; i <= 40; ++i) {
      std::string text = i % 3 == 0 ? "GOTO " + std::to_string(i * 7) : "PRINT " + std::string(size_t(i * 5 % 90), 'Q');
      program.push_back(std::to_string(i * 10) + " " + text);
    }
    type_program(program);
    set_mode(mode);
    feed.keys.clear();
    for (int i = 0; i < 4000; ++i) feed.keys.push_back(kKeys[random() % std::size(kKeys)]);
    EXPECT_FALSE(edit(""));
    expect_sound_program(in);
    const EditorState state(in.mem);
    const int width = state.width();
    const int position = state.cursor_index() + kEditPrefixLength;
    EXPECT_EQ(cursor().row, state.line_row() + position / width);
    EXPECT_EQ(cursor().column, position % width);
    EXPECT_LE(state.line_row() + (state.text_length() + kEditPrefixLength) / width, kEditRows - 1);
  }
}

}  // namespace
}  // namespace kvo::test
