// The BIOS and DOS services behind the interrupt vectors, called from
// machine code: registers in and out, the vectors' defaults, the end of
// the program through INT 21h 4Ch.
#include "asm/interrupt_services.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "asm/machine_call.h"
#include "asm/os_vectors.h"
#include "core/errors.h"
#include "os/channels.h"
#include "pc/dos/dos.h"
#include "pc/dos_test_dir.h"
#include "values/basic_text_fixture.h"
#include "vdu/screen_platform.h"
#include "vdu/vdu_driver.h"
#include "vdu/vdu_state.h"

namespace kvo::test {
namespace {

constexpr uint16_t kCode = 0x3000;

class InterruptServicesTest : public BasicTextTest {
 protected:
  InterruptServicesTest() { install_default_vectors(in); }

  // Runs `code` (then RETF) with AX = ax and returns DX:AX.
  int32_t run(std::initializer_list<uint8_t> code, uint16_t ax = 0) {
    uint16_t at = kCode;
    for (uint8_t b : code) mem().set_byte(at++, b);
    mem().set_byte(at, 0xCB);
    mem().set_dword(in.ws.static_integer_address('A' - '@'), ax);
    return call_address(in, kCode);
  }
  uint32_t vector(unsigned v) { return uint32_t(pc.memory.read16(4 * v + 2)) << 16 | pc.memory.read16(4 * v); }
};

// CLC; INT n; SBB AX,AX: -1 when the service set the carry flag.
TEST_F(InterruptServicesTest, EveryEmptyVectorReturnsAtOnce) {
  for (unsigned v = 0; v < 256; ++v) {
    if (v == 0x10 || v == 0x16 || v == 0x1A || v == 0x21) continue;
    if (v == 0x1D || v == 0x1E || v == 0x1F || v == 0x41 || v == 0x43 || v == 0x46) continue;
    const bool quiet = (v >= 8 && v <= 0x0F) || v == 0x1B || v == 0x1C || v == 0x23 || v == 0x24 || v == 0x28 ||
                       (v >= 0x70 && v <= 0x77);
    const int32_t carry = run({0xF8, 0xCD, uint8_t(v), 0x19, 0xC0}) & 0xFFFF;
    EXPECT_EQ(carry, quiet ? 0 : 0xFFFF) << "INT " << v;
  }
  // The table pointers the video adapter set stay as they were.
  EXPECT_EQ(vector(0x1F) >> 16, 0xC000u);
}

TEST_F(InterruptServicesTest, ServicesSitBehindTheirVectors) {
  EXPECT_EQ(vector(0x10), 0xF000u << 16 | service::kVideo);
  EXPECT_EQ(vector(0x16), 0xF000u << 16 | service::kKeyboard);
  EXPECT_EQ(vector(0x1A), 0xF000u << 16 | service::kTime);
  EXPECT_EQ(vector(0x21), 0xF000u << 16 | service::kDos);
}

TEST_F(InterruptServicesTest, DosVectorsVersionAndUnknownFunctions) {
  // 25h sets vector 60h to DS:DX, 35h reads it back into ES:BX.
  // MOV DX,&1234; MOV AX,&2560; INT 21h; MOV AX,&3560; INT 21h; MOV AX,BX; MOV DX,ES
  EXPECT_EQ(run({0xBA, 0x34, 0x12, 0xB8, 0x60, 0x25, 0xCD, 0x21, 0xB8, 0x60, 0x35, 0xCD, 0x21, 0x8B, 0xC3,
                 0x8C, 0xC2}),
            int32_t(uint32_t(kBasicSegment) << 16 | 0x1234));
  EXPECT_EQ(run({0xCD, 0x21}, 0x3000) & 0xFFFF, 0x1E03);  // DOS 3.30
  // An unknown function: carry set, AX 1.  INT 21h; SBB DX,DX
  EXPECT_EQ(run({0xCD, 0x21, 0x19, 0xD2}, 0x7700), int32_t(0xFFFF0001));
}

TEST_F(InterruptServicesTest, DateTimeAndTicks) {
  pc.clock.set_source(ClockSource::kVirtual);
  // 2Ah: CX year; DH month, DL day.  INT 21h; MOV AX,CX
  EXPECT_EQ(run({0xCD, 0x21, 0x8B, 0xC1}, 0x2A00), int32_t(0x0101u << 16 | 2000));
  // 2Ch at midnight: all zero.
  EXPECT_EQ(run({0xCD, 0x21, 0x8B, 0xC1}, 0x2C00), 0);
  // 1Ah 00h: CX:DX the tick count of the BIOS data area.
  pc.memory.write16(Clock::kBdaTickCount, 0x5678);
  pc.memory.write16(Clock::kBdaTickCount + 2, 0x0012);
  EXPECT_EQ(run({0xCD, 0x1A, 0x8B, 0xC1}, 0x0000), int32_t(0x56780012));
}

TEST_F(InterruptServicesTest, TerminateEndsWithTheStatusInAL) {
  int status = -1;
  try {
    run({0xCD, 0x21}, 0x4C2A);
  } catch (const InterpreterExit& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 0x2A);
  EXPECT_FALSE(pc.running_machine_code.load());
}

TEST_F(InterruptServicesTest, VectorsSavedAtStartAreRestoredAtTheEnd) {
  EXPECT_EQ(mem().dword(ws::kSavedFontVector), vector(0x1F));
  EXPECT_EQ(mem().dword(ws::kSavedTickVector), uint32_t(0xF000u << 16 | service::kIgnore));
  const uint32_t font = vector(0x1F);
  pc.memory.write16(4 * 0x1F, 0x1234);  // as VDU 23 and a tick handler would
  pc.memory.write16(4 * 0x1C, 0x5678);
  EXPECT_THROW(run({0xCD, 0x21}, 0x4C00), InterpreterExit);
  EXPECT_EQ(vector(0x1F), font);
  EXPECT_EQ(vector(0x1C), uint32_t(0xF000u << 16 | service::kIgnore));
}

// A service printing through a replaced output vector runs that machine
// code inside its own and still returns to its caller with its results.
TEST_F(InterruptServicesTest, OutputThroughAReplacedVectorNests) {
  constexpr uint16_t kHook = 0x3100, kSeen = 0x3180;
  // MOV [kSeen],AL; MOV AX,&FFFF; MOV BX,AX; RETF
  const uint8_t hook[] = {0xA2, uint8_t(kSeen), uint8_t(kSeen >> 8), 0xB8, 0xFF, 0xFF, 0x8B, 0xD8, 0xCB};
  for (unsigned i = 0; i < sizeof hook; ++i) mem().set_byte(uint16_t(kHook + i), hook[i]);
  mem().set_word(ws::kOutputVector, kHook);
  mem().set_word(ws::kOutputVector + 2, kBasicSegment);
  // MOV BX,7; MOV DL,'Z'; INT 21h (AH 2); ADD AX,BX: AL is 'Z' after 02h, BX kept.
  EXPECT_EQ(run({0xBB, 0x07, 0x00, 0xB2, 'Z', 0xCD, 0x21, 0x03, 0xC3}, 0x0200) & 0xFFFF, 0x0200 + 'Z' + 7);
  EXPECT_EQ(mem().byte(kSeen), 'Z');
}

TEST_F(InterruptServicesTest, KeyboardServices) {
  pc.keyboard.type_key({'a', 0x1E});
  // 01h: ZF clear and the key, left in the buffer.  INT 16h; MOV DX,AX; LAHF; MOV DL,AH
  const int32_t peeked = run({0xCD, 0x16, 0x8B, 0xD0, 0x9F, 0x88, 0xE2}, 0x0100);
  EXPECT_EQ((peeked >> 24) & 0xFF, 0x1E);
  EXPECT_EQ((peeked >> 16) & 0x40, 0);
  EXPECT_TRUE(pc.keyboard.has_key());
  EXPECT_EQ(run({0xCD, 0x16}, 0x0000) & 0xFFFF, 0x1E61);  // 00h takes it
  EXPECT_FALSE(pc.keyboard.has_key());
  // 01h with nothing typed: ZF set.  INT 16h; LAHF; MOV AL,AH
  EXPECT_EQ(run({0xCD, 0x16, 0x9F, 0x88, 0xE0}, 0x0100) & 0x40, 0x40);
  pc.keyboard.set_shift_state(shift_bits::kLeftShift);
  EXPECT_EQ(run({0xCD, 0x16}, 0x0200) & 0xFF, shift_bits::kLeftShift);
  // DOS 0Bh: no key waiting.
  EXPECT_EQ(run({0xCD, 0x21}, 0x0B00) & 0xFF, 0);
  pc.keyboard.type_key({'b', 0x30});
  EXPECT_EQ(run({0xCD, 0x21}, 0x0B00) & 0xFF, 0xFF);
  // DOS 06h with DL FFh takes it without waiting.  MOV DL,FF; INT 21h
  EXPECT_EQ(run({0xB2, 0xFF, 0xCD, 0x21}, 0x0600) & 0xFF, 'b');
}

// Extended keys reach machine code as DOS gives them: 0, then the
// extended code at the next call of any console-input function.
TEST_F(InterruptServicesTest, ConsoleInputGivesExtendedKeysAsZeroThenTheirCode) {
  constexpr uint8_t kUp = 0x48, kF1 = 0x3B, kLeft = 0x4B;
  std::string shown;
  pc.teletype.connect([&shown](uint8_t b) { shown += char(b); });
  struct Case {
    uint16_t first, second;  // AX of the two calls
    uint8_t scan;
  };
  const Case cases[] = {{0x0700, 0x0700, kUp}, {0x0800, 0x0800, kF1}, {0x0100, 0x0100, kLeft}, {0x0700, 0x0100, kF1}};
  for (const Case& c : cases) {
    pc.keyboard.type_key({0, c.scan});
    pc.keyboard.type_key({'q', 0x10});
    EXPECT_EQ(run({0xCD, 0x21}, c.first) & 0xFF, 0) << std::hex << c.first;
    EXPECT_EQ(run({0xCD, 0x21}, c.second) & 0xFF, c.scan) << std::hex << c.second;
    EXPECT_EQ(run({0xCD, 0x21}, 0x0800) & 0xFF, 'q');
  }
  EXPECT_EQ(shown, "");  // 01h echoes neither half of an extended key
  pc.keyboard.type_key({'e', 0x12});
  EXPECT_EQ(run({0xCD, 0x21}, 0x0100) & 0xFF, 'e');
  EXPECT_EQ(shown, "e");

  // 06h: AL 0 with ZF clear, then the code, then ZF set when nothing waits.
  // MOV DL,FF; INT 21h; LAHF; MOV DL,AH (DL the flags)
  const auto direct = [this] { return run({0xB2, 0xFF, 0xCD, 0x21, 0x9F, 0x88, 0xE2}, 0x0600); };
  pc.keyboard.type_key({0, kUp});
  int32_t r = direct();
  EXPECT_EQ(r & 0xFF, 0);
  EXPECT_EQ((r >> 16) & 0x40, 0);
  r = direct();
  EXPECT_EQ(r & 0xFF, kUp);
  EXPECT_EQ((r >> 16) & 0x40, 0);
  EXPECT_EQ((direct() >> 16) & 0x40, 0x40);
}

// Interrupt 1Ch runs on every timer tick once machine code hooks it, from
// BASIC's waits and inside machine code that runs with interrupts enabled.
TEST_F(InterruptServicesTest, HookedTimerVectorRunsOnEveryTick) {
  constexpr uint16_t kHook = 0x3100, kCount = 0x3180;
  pc.clock.set_source(ClockSource::kVirtual);
  // INC WORD [kCount]; IRET
  const uint8_t hook[] = {0xFF, 0x06, uint8_t(kCount), uint8_t(kCount >> 8), 0xCF};
  for (unsigned i = 0; i < sizeof hook; ++i) mem().set_byte(uint16_t(kHook + i), hook[i]);
  mem().set_word(kCount, 0);
  const uint32_t sp = in.sp;
  // MOV DX,kHook; INT 21h (AX 251Ch)
  run({0xBA, uint8_t(kHook), uint8_t(kHook >> 8), 0xCD, 0x21}, 0x251C);
  EXPECT_EQ(vector(0x1C), uint32_t(kBasicSegment) << 16 | kHook);

  const uint64_t before = pc.clock.ticks_delivered();
  pc.clock.wait_until(pc.clock.now() + Clock::centiseconds(100));
  const uint64_t ticks = pc.clock.ticks_delivered() - before;
  EXPECT_GE(ticks, 18u);
  EXPECT_EQ(mem().word(kCount), ticks);
  EXPECT_EQ(in.sp, sp);

  // Machine code waiting for two more ticks: STI; CMP WORD [kCount],n; JB back
  const auto target = uint16_t(ticks + 2);
  run({0xFB, 0x81, 0x3E, uint8_t(kCount), uint8_t(kCount >> 8), uint8_t(target), uint8_t(target >> 8), 0x72, 0xF8});
  EXPECT_EQ(mem().word(kCount), target);

  // Back to the default: ticks call nothing.
  pc.memory.write16(4 * 0x1C, service::kIgnore);
  pc.memory.write16(4 * 0x1C + 2, kNativeSegment);
  pc.clock.wait_until(pc.clock.now() + Clock::centiseconds(100));
  EXPECT_EQ(mem().word(kCount), target);
}

// INT 10h 0Eh draws in colour BL in graphics modes, leaving the text
// colour as it was; in text modes the cell takes the text attribute.
TEST_F(InterruptServicesTest, TeletypeUsesTheColourInBLInGraphicsModes) {
  constexpr uint8_t kColour = 12;
  for (uint8_t b : {22, 8}) vdu_write(in, b);  // MODE 8: 640 x 200, 16 colours
  const uint8_t attribute = VduState(in).text_attribute();
  ASSERT_NE(attribute & 15, kColour);
  // MOV BX,kColour; INT 10h (AX 0E00h + 'M')
  run({0xBB, kColour, 0x00, 0xCD, 0x10}, 0x0E00 + 'M');
  bool drawn = false;
  for (uint16_t y = 0; y < 8; ++y) {
    for (uint16_t x = 0; x < 8; ++x) {
      const uint8_t p = pc.video.read_pixel(0, x, y);
      EXPECT_TRUE(p == 0 || p == kColour) << x << "," << y << ": " << int(p);
      drawn |= p == kColour;
    }
  }
  EXPECT_TRUE(drawn);
  EXPECT_EQ(VduState(in).text_attribute(), attribute);
  EXPECT_EQ(read_text_cursor(in).column, 1);

  // A byte that completes a VDU sequence is a parameter, not a character:
  // VDU 17,1 through teletype sets the text colour for good.
  run({0xBB, kColour, 0x00, 0xCD, 0x10}, 0x0E00 + 17);
  run({0xBB, kColour, 0x00, 0xCD, 0x10}, 0x0E00 + 1);
  EXPECT_EQ(VduState(in).text_attribute() & 15, 1);

  for (uint8_t b : {22, 3}) vdu_write(in, b);  // MODE 3: text
  run({0xBB, kColour, 0x00, 0xCD, 0x10}, 0x0E00 + 'M');
  set_text_cursor(in, 0, 0);
  EXPECT_EQ(pc.video.read_cell(0).character, 'M');
  EXPECT_EQ(pc.video.read_cell(0).attribute, VduState(in).text_attribute());
}

// 3Fh and 40h: handles 1 and 2 reach the console device, files the DOS
// layer, in order with what BASIC's channel buffers hold.
class HandleServicesTest : public InterruptServicesTest {
 protected:
  static constexpr uint16_t kBuffer = 0x3200, kName = 0x3400;

  HandleServicesTest() {
    EXPECT_EQ(pc.dos.set_sandbox(dir.path()), dos::kOk);
    reset_channels(in);
    pc.dos.set_device_output(dos::kStandardOutput,
                             [this](const uint8_t* b, size_t n) { console.append((const char*)b, n); });
  }

  uint16_t open(const std::string& name, OpenMode mode) { return channel_open(in, put(name, kName), mode); }
  void put_buffer(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) mem().set_byte(uint16_t(kBuffer + i), uint8_t(text[i]));
  }
  std::string buffer(unsigned n) {
    std::string r;
    for (unsigned i = 0; i < n; ++i) r += char(mem().byte(uint16_t(kBuffer + i)));
    return r;
  }
  // MOV BX,handle; MOV CX,count; MOV DX,kBuffer; MOV AH,function; INT 21h;
  // SBB DX,DX: DX FFFFh when the carry was set, AX the count or the error.
  int32_t transfer(uint8_t function, uint16_t handle, uint16_t count) {
    return run({0xBB, uint8_t(handle), uint8_t(handle >> 8), 0xB9, uint8_t(count), uint8_t(count >> 8), 0xBA,
                uint8_t(kBuffer), uint8_t(kBuffer >> 8), 0xB4, function, 0xCD, 0x21, 0x19, 0xD2});
  }
  static constexpr int32_t failed(uint16_t error) { return int32_t(0xFFFF0000u | error); }

  testing::TestDir dir;
  std::string console;
};

TEST_F(HandleServicesTest, WritesToStandardOutputAndErrorReachTheConsole) {
  put_buffer("out");
  EXPECT_EQ(transfer(0x40, dos::kStandardOutput, 3), 3);
  put_buffer("err");
  EXPECT_EQ(transfer(0x40, dos::kStandardError, 3), 3);
  EXPECT_EQ(transfer(0x40, dos::kStandardOutput, 0), 0);
  EXPECT_EQ(console, "outerr");
}

TEST_F(HandleServicesTest, FileTransfersKeepOrderWithChannelBuffers) {
  const uint16_t h = open("MIXED.DAT", OpenMode::kCreate);
  channel_write_byte(in, h, 'A');
  channel_write_byte(in, h, 'B');
  put_buffer("CD");
  EXPECT_EQ(transfer(0x40, h, 2), 2);
  channel_write_byte(in, h, 'E');
  EXPECT_EQ(channel_ptr(in, h), 5u);
  // Back to the start: a read into BASIC memory is noted as a write there.
  channel_set_ptr(in, h, 1);
  EXPECT_EQ(channel_read_byte(in, h).value, 'B');
  put_buffer("......");
  WriteTracker& writes = pc.memory.basic_writes();
  const uint32_t epoch = writes.epoch();
  writes.watch(kBuffer + 2, 1);
  EXPECT_EQ(transfer(0x3F, h, 6), 3);  // short at the end of the file
  EXPECT_EQ(buffer(6), "CDE...");
  EXPECT_FALSE(writes.epoch_is(epoch));
  EXPECT_EQ(transfer(0x3F, h, 6), 0);
  EXPECT_TRUE(channel_eof(in, h));
  channel_close(in, h);
  EXPECT_EQ(dir.read("MIXED.DAT"), "ABCDE");
}

TEST_F(HandleServicesTest, LongTransfersGoThroughInChunks) {
  // 2000 bytes from kBuffer: more than one chunk of the transfer buffer.
  const uint16_t h = open("LONG.DAT", OpenMode::kCreate);
  for (unsigned i = 0; i < 2000; ++i) mem().set_byte(uint16_t(kBuffer + i), uint8_t(i));
  EXPECT_EQ(transfer(0x40, h, 2000), 2000);
  channel_close(in, h);
  const std::string file = dir.read("LONG.DAT");
  ASSERT_EQ(file.size(), 2000u);
  for (unsigned i = 0; i < 2000; ++i) ASSERT_EQ(uint8_t(file[i]), uint8_t(i)) << i;
}

TEST_F(HandleServicesTest, FailuresSetCarryAndTheErrorCode) {
  EXPECT_EQ(transfer(0x40, 9, 1), failed(dos::kInvalidHandle));
  EXPECT_EQ(transfer(0x3F, 9, 1), failed(dos::kInvalidHandle));
  dir.write("RO.DAT", "x");
  const uint16_t h = open("RO.DAT", OpenMode::kRead);
  ASSERT_NE(h, 0);
  EXPECT_EQ(transfer(0x40, h, 1), failed(dos::kAccessDenied));
  EXPECT_EQ(dir.read("RO.DAT"), "x");
}

}  // namespace
}  // namespace kvo::test
