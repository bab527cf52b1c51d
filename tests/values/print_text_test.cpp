// Printing a run of text at once leaves exactly what printing it a byte at
// a time leaves: BASIC memory (COUNT, the VDU workspace, paged mode), the
// display memory, the cursor, the teletype channel and the printer echo.
// Each case sets two machines up alike and prints the text both ways.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/interpreter.h"
#include "os/key_workspace.h"
#include "pc/dos/dos_types.h"
#include "pc/pc_model.h"
#include "values/print_char.h"
#include "vdu/vdu_driver.h"
#include "vdu/vdu_state.h"

namespace kvo::test {
namespace {

// The members are built in declaration order, so pc exists before in is constructed from it. The
// constructor body runs after tapped and printed exist, and both callbacks append to them through
// this, so a Machine must stay at the address where it was constructed. They are connected after
// vdu_reset, so the strings hold only what comes later.
struct Machine {
  Machine() : in(pc) {
    vdu_reset(in);
    pc.teletype.connect([this](uint8_t b) { tapped.push_back(char(b)); });
    pc.dos.set_device_output(dos::kPrinter, [this](const uint8_t* b, size_t n) { printed.append((const char*)b, n); });
  }
  void send(const std::vector<int>& bytes) {
    for (int b : bytes) vdu_write(in, uint8_t(b));
  }

  PcModel pc;
  Interpreter in;
  std::string tapped, printed;
};

struct Case {
  const char* name;
  std::vector<int> setup;  // VDU bytes sent first
  uint8_t width, count;    // WIDTH and COUNT before the text
  std::string text;
};

// Being longer than 255 bytes, this run takes an eight-bit count past its range. It must be
// defined before kCases, which copies it while the file's globals are initialised in order.
const std::string kLong(300, 'x');

// Some literals are split, as in "\x7F" "E", because a hex escape takes every hex digit that
// follows it. With setup {17} the colour code still lacks its parameter, so the text's first byte,
// 2, completes it and only ABC is left to print. COUNT 250 plus 12 characters makes 262, more than
// its byte can hold.
const Case kCases[] = {
    {"plain", {}, 0, 0, "HELLO WORLD"},
    {"wraps and scrolls at the bottom right", {31, 70, 24}, 0, 0, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {"narrow window", {28, 10, 20, 30, 5, 31, 15, 3}, 0, 0, "a window narrower than the text wraps in it"},
    {"one-column window", {28, 5, 10, 5, 2}, 0, 0, "ABCDEFGHIJKL"},
    {"cursor left of the window", {28, 10, 20, 30, 5}, 0, 0, "outside"},
    {"WIDTH reached inside the text", {}, 8, 5, "twenty characters..."},
    {"COUNT past WIDTH", {}, 3, 200, "ABCDEFGH"},
    {"COUNT wrapping round", {}, 0, 250, "ABCDEFGHIJKL"},
    {"long text", {}, 0, 0, kLong},
    {"control codes and top-bit bytes", {}, 0, 0, "AB\r\nCD\x7F" "E\x01Z\xB0\xDB\xFF\x07!\x08\x09."},
    {"a VDU sequence being collected", {17}, 0, 0, "\x02" "ABC"},
    {"paged mode", {14, 28, 0, 20, 39, 2, 31, 0, 10}, 0, 0, std::string(90, 'p')},
    {"printer echo", {2}, 0, 0, "to the printer"},
    {"output disabled", {21}, 0, 0, "unseen\x06seen"},
    {"four-colour graphics", {22, 1, 31, 35, 3}, 0, 0, "GRAPHICS TEXT WRAPS"},
    {"graphics text colour exclusive-or", {22, 1, 17, 0x11}, 0, 0, "XOR"},
    {"graphics background", {22, 8, 17, 129}, 0, 0, "on a background"},
    {"sixteen-colour graphics", {22, 8, 17, 12}, 0, 0, "colour twelve"},
    {"VDU 5 text", {22, 1, 5, 25, 4, 0, 1, 0, 1}, 0, 0, "AT THE GRAPHICS CURSOR"},
    {"forty columns", {22, 6, 31, 30, 0}, 0, 0, "past the fortieth column"},
};

void expect_same(Machine& run, Machine& bytes) {
  // The whole 64K address space is compared, so a difference in any workspace byte fails the case.
  // memcmp gives only a verdict, not the offset where the two differ.
  EXPECT_EQ(std::memcmp(run.in.mem.base(), bytes.in.mem.base(), 0x10000), 0) << "BASIC memory";
  EXPECT_EQ(std::memcmp(run.pc.video.text_memory(), bytes.pc.video.text_memory(), kTextMemoryBytes), 0)
      << "text and CGA memory";
  // Sixteen-colour modes keep their pixels in four planes, which need their own comparison besides
  // the text and CGA memory.
  for (unsigned p = 0; p < 4; ++p)
    EXPECT_EQ(std::memcmp(run.pc.video.plane(p), bytes.pc.video.plane(p), kPlaneBytes), 0) << "plane " << p;
  for (uint8_t page = 0; page < 8; ++page) {
    EXPECT_EQ(run.pc.video.cursor(page).column, bytes.pc.video.cursor(page).column);
    EXPECT_EQ(run.pc.video.cursor(page).row, bytes.pc.video.cursor(page).row);
  }
  EXPECT_EQ(std::memcmp(run.pc.memory.ram() + 0x400, bytes.pc.memory.ram() + 0x400, 0x100), 0) << "BIOS data area";
  EXPECT_EQ(run.tapped, bytes.tapped);
  EXPECT_EQ(run.printed, bytes.printed);
}

TEST(PrintText, RunsLeaveWhatSingleBytesLeave) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // New machines for each case keep modes, windows and scrolled text from leaking into the next
    // one.
    Machine run, bytes;
    for (Machine* m : {&run, &bytes}) {
      m->send(c.setup);
      // WIDTH and COUNT are set last so that nothing in the setup bytes can alter the values the
      // text starts with.
      m->in.ws.set_width(c.width);
      m->in.ws.set_count(c.count);
    }
    const auto* text = reinterpret_cast<const uint8_t*>(c.text.data());
    print_text(run.in, text, c.text.size());
    // Taking each char as uint8_t keeps top-bit bytes such as 0xB0 at 176 where char is signed,
    // matching the pointer cast used for the run.
    for (uint8_t b : c.text) print_char(bytes.in, b);
    expect_same(run, bytes);
  }
}

// Spooling, *OPT and capture mode send every byte its own way.
TEST(PrintText, OtherDestinationsTakeEveryByte) {
  Machine m;
  m.in.ws.set_status_flags(uint8_t(m.in.ws.status_flags() | status::kCapture));
  m.in.mem.set_word(ws::kCapturePointer, 0x7000);
  const std::string text = "CAPTURED\r\n";
  print_text(m.in, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.in.mem.base() + 0x7000), 8), "CAPTURED");
  // Ten bytes were sent but the pointer moves on by eight: CR and LF take no room in the captured
  // text.
  EXPECT_EQ(m.in.mem.word(ws::kCapturePointer), 0x7008);
  EXPECT_EQ(m.tapped, "");
}

}  // namespace
}  // namespace kvo::test
