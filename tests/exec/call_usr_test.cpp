// CALL, USR, PUT and GET( against machine code poked into BASIC memory, and
// the far calls through replaced vectors.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "asm/call_statements.h"
#include "asm/machine_call.h"
#include "asm/os_entries.h"
#include "asm/os_vectors.h"
#include "core/errors.h"
#include "os/char_output.h"
#include "os/key_input.h"
#include "os/star_commands.h"
#include "values/basic_text_fixture.h"

namespace kvo::test {
namespace {

constexpr uint16_t kCode = 0x3000;      // machine code under test
constexpr uint16_t kHook = 0x3100;      // a vector replacement
constexpr uint16_t kCapture = 0x3200;   // what the replacement records
constexpr uint16_t kCapturePtr = 0x31F0;
constexpr uint16_t kCallText = 0xE000;  // CALL's text, away from the block
constexpr uint8_t kRetf = 0xCB;

class CallUsrTest : public BasicTextTest {
 protected:
  CallUsrTest() { install_default_vectors(in); }

  void poke(uint16_t at, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) mem().set_byte(at++, b);
  }
  void set_static(char name, uint32_t v) { mem().set_dword(in.ws.static_integer_address(name - '@'), v); }
  void replace_vector(uint16_t vector, uint16_t offset) {
    mem().set_word(vector, offset);
    mem().set_word(uint16_t(vector + 2), kBasicSegment);
  }
  int32_t usr(uint32_t address) { return call_address(in, int32_t(address)); }

  // A replacement for the output vector that appends AL to kCapture and
  // far-returns: MOV BX,[ptr]; MOV [BX],AL; INC WORD [ptr]; RETF.
  void capture_output() {
    mem().set_word(kCapturePtr, kCapture);
    poke(kHook, {0x8B, 0x1E, uint8_t(kCapturePtr), uint8_t(kCapturePtr >> 8), 0x88, 0x07, 0xFF, 0x06,
                 uint8_t(kCapturePtr), uint8_t(kCapturePtr >> 8), kRetf});
    replace_vector(ws::kOutputVector, kHook);
  }
  std::string captured() {
    std::string r;
    for (uint16_t a = kCapture; a != mem().word(kCapturePtr); ++a) r += char(mem().byte(a));
    return r;
  }
};

TEST_F(CallUsrTest, UsrReturnsDxAxWithAToDInAxToDx) {
  poke(kCode, {0x89, 0xD8, 0x01, 0xC8, kRetf});  // MOV AX,BX; ADD AX,CX; RETF
  struct Case {
    uint32_t a, b, c, d;
    int32_t result;
  };
  const Case cases[] = {
      {1, 2, 3, 0, 5},
      {1, 2, 3, 1, 5 + 65536},
      {0, 0xFFFF, 1, 0, 0},                        // AX wraps; no carry into DX
      {7, 0x12340001, 0xFFFF0002, 0xFFFF, -65533},  // low 16 bits only; DX sign
  };
  for (const Case& c : cases) {
    set_static('A', c.a);
    set_static('B', c.b);
    set_static('C', c.c);
    set_static('D', c.d);
    EXPECT_EQ(usr(kCode), c.result) << c.b << "+" << c.c;
  }
}

TEST_F(CallUsrTest, EntryRegisters) {
  struct Case {
    std::initializer_list<uint8_t> code;
    uint32_t expected;
    const char* what;
  };
  in.sp = 0xF000;
  const Case cases[] = {
      {{0x89, 0xF0, 0x89, 0xEA, kRetf}, 0x0200u << 16 | kCode, "SI the address, BP the block"},
      {{0x8C, 0xC8, 0x8C, 0xD2, kRetf}, 0x10001000u, "CS and SS"},
      {{0x8C, 0xD8, 0x8C, 0xC2, kRetf}, 0x10001000u, "DS and ES"},
      {{0x89, 0xE0, 0x31, 0xD2, kRetf}, 0xF000u - 4, "SP below the far return"},
  };
  for (const Case& c : cases) {
    poke(kCode, c.code);
    EXPECT_EQ(uint32_t(usr(kCode)), c.expected) << c.what;
  }
}

TEST_F(CallUsrTest, FlagsComeFromFWithTrapClearAndInterruptsOn) {
  poke(kCode, {0x9C, 0x58, 0x31, 0xD2, kRetf});  // PUSHF; POP AX; XOR DX,DX; RETF
  struct Case {
    uint32_t f;
    uint16_t flags;
  };
  const Case cases[] = {{0, 0xF202}, {1, 0xF203}, {0x100, 0xF202}, {0xFFFFFFFF, 0xFED7}};
  for (const Case& c : cases) {
    set_static('F', c.f);
    EXPECT_EQ(usr(kCode), c.flags) << c.f;
  }
}

TEST_F(CallUsrTest, ParameterBlockNamesEachVariableType) {
  poke(kCode, {kRetf});
  set_static('Z', kCode);  // the address
  pos = put("Z%,A%,B$,?&70,!&80,$&90,r", kCallText);
  stmt_call(in, pos);
  uint16_t p = kCallText;
  const uint16_t b_descriptor = find_or_create_variable(in, p = put("B$", kCallText)).address;
  const uint16_t r_slot = find_or_create_variable(in, p = put("r", kCallText)).address;
  const uint8_t expected[] = {6,                                                         // count
                              4,    0x04, 0x00,                                          // A%
                              0x81, uint8_t(b_descriptor), uint8_t(b_descriptor >> 8),  // B$
                              0,    0x70, 0x00,                                          // ?&70
                              4,    0x80, 0x00,                                          // !&80
                              0x80, 0x90, 0x00,                                          // $&90
                              5,    uint8_t(r_slot), uint8_t(r_slot >> 8)};              // r, new
  for (size_t i = 0; i < std::size(expected); ++i)
    EXPECT_EQ(mem().byte(uint16_t(kCallParameterBlock + i)), expected[i]) << "byte " << i;
}

TEST_F(CallUsrTest, CallWithoutVariablesLeavesAnEmptyBlock) {
  poke(kCode, {kRetf});
  mem().set_byte(kCallParameterBlock, 9);
  pos = put("&3000", kCallText);
  stmt_call(in, pos);
  EXPECT_EQ(mem().byte(kCallParameterBlock), 0);
}

TEST_F(CallUsrTest, ReplacedOutputVectorSeesEveryCharacter) {
  capture_output();
  for (char c : std::string("HI\r")) print_entry(in, uint8_t(c));
  EXPECT_EQ(captured(), "HI\r");
}

TEST_F(CallUsrTest, OperatingSystemCallsWriteThroughTheVector) {
  capture_output();
  set_static('A', 'A');
  usr(0xFFEE);
  usr(0x7FFFFFE7);  // only bits 8 to 15 decide
  set_static('A', 13);
  usr(0xFFE3);
  set_static('A', 'B');
  usr(0xFFE3);
  EXPECT_EQ(captured(), "A\n\r\n\rB");
}

TEST_F(CallUsrTest, OperatingSystemCallRegisters) {
  set_static('A', 0x1234);
  set_static('X', 0x1FF);
  set_static('Y', 0x302);
  EXPECT_EQ(uint32_t(usr(0xFF00)), 0x02FF1234u) << "no routine: the entry registers";
  EXPECT_EQ(uint32_t(usr(0xFFF4)) >> 8 & 0xFF, uint32_t(' ')) << "blank cell: a space in AH";
}

TEST_F(CallUsrTest, ReadGlyphCopiesThePatternAfterTheCode) {
  const uint16_t at = 0x5000;
  set_static('X', at & 0xFF);
  set_static('Y', at >> 8);
  mem().set_byte(at, 'A');
  usr(0xFFF1);
  for (unsigned i = 0; i < 8; ++i)
    EXPECT_EQ(mem().byte(uint16_t(at + 1 + i)),
              pc.memory.read8(linear_address(kVideoRomSegment, uint16_t(kRomFont8x8Offset + 8 * 'A' + i))));
  // Characters from 128 come from the table that vector 1Fh points at.
  const uint8_t vector[] = {0x00, 0x60, 0x00, 0x10};  // 1000:6000, BASIC &6000
  for (unsigned i = 0; i < 4; ++i) pc.memory.write8(kVectorFont1F + i, vector[i]);
  for (unsigned i = 0; i < 8; ++i) mem().set_byte(uint16_t(0x6000 + 8 + i), uint8_t(0xA0 + i));
  mem().set_byte(at, 129);
  usr(0xFFF1);
  for (unsigned i = 0; i < 8; ++i) EXPECT_EQ(mem().byte(uint16_t(at + 1 + i)), 0xA0 + i);
}

TEST_F(CallUsrTest, ReplacedInputVectorsGiveTheirRegisters) {
  poke(kHook, {0xB8, 'q', 0, kRetf});  // MOV AX,'q' (AH 0: a special key)
  replace_vector(ws::kInputVector, kHook);
  const KeyCode key = call_input_vector(in);
  EXPECT_EQ(key.al, 'q');
  EXPECT_EQ(key.ah, 0);
  EXPECT_EQ(usr(0xFFE0) & 0xFFFF, 'q') << "&FFE0 reads through &0300";

  // MOV [kCapture],AX; MOV AX,'k'*257; STC; RETF. Then CLC for a time-out.
  poke(kCode, {0xA3, uint8_t(kCapture), uint8_t(kCapture >> 8), 0xB8, 'k', 'k', 0xF9, kRetf});
  replace_vector(ws::kTimedInputVector, kCode);
  KeyCode timed;
  EXPECT_TRUE(call_timed_input_vector(in, 250, timed));
  EXPECT_EQ(mem().word(kCapture), 250) << "AX the time limit";
  EXPECT_EQ(timed.al, 'k');
  mem().set_byte(kCode + 6, 0xF8);
  EXPECT_FALSE(call_timed_input_vector(in, 5, timed));
}

TEST_F(CallUsrTest, ReplacedCommandVectorGetsTheTextInDx) {
  poke(kHook, {0x89, 0x16, uint8_t(kCapture), uint8_t(kCapture >> 8), kRetf});  // MOV [kCapture],DX
  replace_vector(ws::kCommandVector, kHook);
  call_command_vector(in, 0x4321);
  EXPECT_EQ(mem().word(kCapture), 0x4321);
  set_static('X', 0x21);
  set_static('Y', 0x43);
  mem().set_word(kCapture, 0);
  usr(0xFFF7);
  EXPECT_EQ(mem().word(kCapture), 0x4321) << "&FFF7 runs through &030C";
}

TEST_F(CallUsrTest, DefaultRoutinesAreReachableAsFarCalls) {
  capture_output();
  // A replacement that jumps on to the default output routine after
  // counting: INC BYTE [count]; JMP F000:0104 - installed on a second
  // chain, so the default must be reached for the capture to see nothing.
  const uint16_t count = 0x31E0;
  poke(kCode, {0xFE, 0x06, uint8_t(count), uint8_t(count >> 8), 0xEA, 0x04, 0x01, 0x00, 0xF0});
  replace_vector(ws::kOutputVector, kCode);
  mem().set_byte(count, 0);
  mem().set_byte(kHook, kRetf);  // the capture routine is out of the chain
  EXPECT_FALSE(vector_is_default(in, ws::kOutputVector));
  // output_char with the workspace as NEW leaves it goes to the VDU driver.
  print_entry(in, 'x');
  print_entry(in, 'y');
  EXPECT_EQ(mem().byte(count), 2);
}

TEST_F(CallUsrTest, PutAndGetReachThePorts) {
  pos = put("&3D4,14", kCallText);
  stmt_put(in, pos);
  pos = put("&3D5,&1234", kCallText);  // the low byte goes out
  stmt_put(in, pos);
  struct Case {
    const char* port;
    int32_t value;
  };
  const Case cases[] = {{"(&3D5)", 0x34}, {"(&3D4)", 14}, {"(&201)", kGamePortIdle}, {"(&60)", 0xFF}};
  for (const Case& c : cases) {
    pos = put(c.port, kCallText);
    EXPECT_EQ(port_function(in, pos).number, int_value(c.value)) << c.port;
  }
}

TEST_F(CallUsrTest, StopRequestEndsCodeThatNeverReturns) {
  poke(kCode, {0xEB, 0xFE});  // JMP $
  pc.stop_request = true;
  try {
    usr(kCode);
    FAIL() << "returned";
  } catch (const InterpreterExit& exit) {
    EXPECT_EQ(exit.status, kStoppedStatus);
  }
  EXPECT_FALSE(pc.running_machine_code);
}

TEST_F(CallUsrTest, EscapeStopEndsCodeWithTheEscapeError) {
  // INC WORD [kCapture]; JMP back: busy, writing memory, never returning.
  mem().set_word(kCapture, 0);
  poke(kCode, {0xFF, 0x06, uint8_t(kCapture), uint8_t(kCapture >> 8), 0xEB, 0xFA});
  int slices = 0;
  pc.display_refresh = [&] {
    if (++slices == 3) {  // the front end's double Escape, seen mid-run
      pc.escape_stop = true;
      pc.stop_request = true;
    }
  };
  try {
    usr(kCode);
    FAIL() << "returned";
  } catch (const BasicError& e) {
    EXPECT_EQ(e.number, err::kEscape);
  }
  EXPECT_FALSE(pc.stop_request);  // the next CALL runs
  EXPECT_FALSE(pc.escape_stop);
  EXPECT_FALSE(pc.running_machine_code);
  EXPECT_GE(slices, 3);  // the picture was kept live meanwhile
  EXPECT_EQ(mem().byte(kCode), 0xFF);  // the code and what it wrote stay
  EXPECT_NE(mem().word(kCapture), 0);
  pc.display_refresh = nullptr;
  poke(kCode, {kRetf});
  EXPECT_NO_THROW(usr(kCode));
}

TEST_F(CallUsrTest, BasicErrorsFromNativeRoutinesPassOut) {
  // A command that fails raises its error through the machine code.
  poke(kCode, {0xBA, uint8_t(kCallText), uint8_t(kCallText >> 8), 0x9A, 0xF7, 0xFF, 0x00, 0xF0, kRetf});
  put("NOSUCHCOMMANDXYZ", kCallText);
  pc.dos.set_sandbox(".");
  EXPECT_THROW(usr(kCode), BasicError);
  EXPECT_FALSE(pc.running_machine_code);
}

}  // namespace
}  // namespace kvo::test
