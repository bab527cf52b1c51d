// The inline assembler: encodings, operand syntax, labels, OPT bits,
// errors and what they leave behind.
#include "asm/assembler.h"

#include <gtest/gtest.h>

#include "asm/assembler_fixture.h"

namespace kvo::test {
namespace {

// Assembles short pieces of source text through the fixture and compares what results: bytes as
// spaced hex, a BASIC error number, the values of P%, O% and labels, or single bytes of memory.
// Tables of cases run in loops cover encodings and errors, while the later tests set P%, O% or OPT
// first and then look at the state left behind. Jump rows count on assembly starting at &5000, so
// another origin would change their displacements. A number passed after the text is the OPT value
// of the pass: bit 1 reports range errors and undefined names, bit 2 stores at O%.
struct Encoding {
  const char* text;
  const char* bytes;
};

// Relative targets are measured from the end of the instruction. With P% at &5000, JMP &5003 is
// three bytes long and gets displacement 0, while JMP &5000 gets -3, stored as FD FF. JNZ &5081
// and JCXZ &4F82 sit on the two limits of a short jump, +127 and -128 from &5002.
TEST_F(AssemblerTest, Encodings) {
  // Many rows pin one choice among several legal encodings, so equivalent machine code still
  // fails. SUB DX,-128 fits a signed byte and takes the 83 form; SBB DX,-129 does not and needs 81
  // with a full word. ADC SI,&FFFF is short again, because the byte FF extends to &FFFF.
  const Encoding cases[] = {
      // register first; the short AL/AX forms; sign extension only for ADD ADC SBB SUB CMP
      {"MOV AX,BX", "8B C3"},
      {"ADD BL,CL", "02 D9"},
      {"ADD CX,5", "83 C1 05"},
      {"AND CX,5", "81 E1 05 00"},
      {"ADD AX,5", "05 05 00"},
      {"ADD AL,5", "04 05"},
      {"CMP AX,-1", "3D FF FF"},
      {"SUB DX,-128", "83 EA 80"},
      {"SBB DX,-129", "81 DA 7F FF"},
      {"ADC SI,&FFFF", "83 D6 FF"},
      {"XOR DI,&7F", "81 F7 7F 00"},
      {"OR BH,&FF", "80 CF FF"},
      {"OR AL,-1", "0C FF"},
      {"ADD BYTE PTR [BX],1", "80 07 01"},
      {"ADD WORD PTR [BX],1", "83 07 01"},
      {"ADD WORD PTR [BX],300", "81 07 2C 01"},
      {"AND WORD PTR [BX],1", "81 27 01 00"},
      {"CMP [DI],AL", "38 05"},
      {"SUB [SI],CX", "29 0C"},
      {"ADD AL,[&1234]", "02 06 34 12"},
      // MOV
      {"MOV AL,[&1234]", "A0 34 12"},
      {"MOV AX,[&1234]", "A1 34 12"},
      {"MOV [&1234],AL", "A2 34 12"},
      {"MOV [&1234],AX", "A3 34 12"},
      {"MOV CL,[&1234]", "8A 0E 34 12"},
      {"MOV [&1234],DX", "89 16 34 12"},
      {"MOV [BX],AX", "89 07"},
      {"MOV [BP],AX", "89 46 00"},
      {"MOV [BX+SI+&80],AL", "88 80 80 00"},
      {"MOV [BX+SI-1],AL", "88 40 FF"},
      {"MOV [BX+SI]+6,AL", "88 40 06"},
      {"MOV [BX+6],AL", "88 47 06"},
      {"MOV 6[BX],AL", "88 47 06"},
      {"MOV [BX + SI],AL", "88 00"},
      {"MOV [BP+DI+&1234],SP", "89 A3 34 12"},
      {"MOV CH,5", "B5 05"},
      {"MOV SI,&1234", "BE 34 12"},
      {"MOV BYTE PTR [BX],5", "C6 07 05"},
      {"MOV WORD PTR [BX],5", "C7 07 05 00"},
      {"MOV BYTEPTR [SI],5", "C6 04 05"},
      {"MOV WORD PTR [&10],5", "C7 06 10 00 05 00"},
      {"MOV AX,ES", "8C C0"},
      {"MOV [BX],DS", "8C 1F"},
      {"MOV ES,AX", "8E C0"},
      {"MOV DS,[BX]", "8E 1F"},
      {"MOV AX,ES:[&10]", "26 A1 10 00"},
      {"MOV CS:[BX],AL", "2E 88 07"},
      // TEST, XCHG
      {"TEST AL,1", "A8 01"},
      {"TEST AX,1", "A9 01 00"},
      {"TEST BL,1", "F6 C3 01"},
      {"TEST BX,1", "F7 C3 01 00"},
      {"TEST CL,DL", "84 CA"},
      {"TEST [BX],AX", "85 07"},
      {"TEST WORD PTR [BX],1", "F7 07 01 00"},
      {"XCHG AX,CX", "91"},
      {"XCHG CX,AX", "91"},
      {"XCHG AX,AX", "90"},
      {"XCHG BX,CX", "87 D9"},
      {"XCHG AL,CL", "86 C1"},
      {"XCHG [BX],AL", "86 07"},
      // one operand
      {"INC WORD PTR [BX]", "FF 07"},
      {"INC BYTE PTR ES:[BX]", "26 FE 07"},
      {"INC CX", "41"},
      {"DEC DI", "4F"},
      {"INC AL", "FE C0"},
      {"DEC BYTE PTR [&1234]", "FE 0E 34 12"},
      {"NOT AX", "F7 D0"},
      {"NEG BL", "F6 DB"},
      {"MUL CX", "F7 E1"},
      {"IMUL BYTE PTR [SI]", "F6 2C"},
      {"DIV BX", "F7 F3"},
      {"IDIV WORD PTR [BP+2]", "F7 7E 02"},
      // shifts
      {"SHL AX,1", "D1 E0"},
      {"SHL AX,CL", "D3 E0"},
      {"SAL AL,1", "D0 E0"},
      {"SAR DX,CL", "D3 FA"},
      {"ROL BYTE PTR [BX],1", "D0 07"},
      {"RCR WORD PTR [BX],CL", "D3 1F"},
      // stack, addresses
      {"PUSH AX", "50"},
      {"PUSH ES", "06"},
      {"PUSH CS", "0E"},
      {"PUSH WORD PTR [BX]", "FF 37"},
      {"PUSH [BX]", "FF 37"},
      {"POP DS", "1F"},
      {"POP SS", "17"},
      {"POP [&1234]", "8F 06 34 12"},
      {"LEA SI,[BX+DI+4]", "8D 71 04"},
      {"LDS SI,[BX]", "C5 37"},
      {"LES DI,[&100]", "C4 3E 00 01"},
      // transfers (P% = &5000)
      {"JMP &5003", "E9 00 00"},
      {"JMP &5000", "E9 FD FF"},
      {"CALL &6000", "E8 FD 0F"},
      {"CALL BX", "FF D3"},
      {"CALL [BX]", "FF 17"},
      {"JMP [&1234]", "FF 26 34 12"},
      {"JMPS &5002", "EB 00"},
      {"JE &5000", "74 FE"},
      {"JNZ &5081", "75 7F"},
      {"JCXZ &4F82", "E3 80"},
      {"LOOP &5000", "E2 FE"},
      {"LOOPNZ &5000", "E0 FE"},
      {"JMPF &F000E05B", "EA 5B E0 00 F0"},
      {"CALLF &12345678", "9A 78 56 34 12"},
      {"JMPF [BX]", "FF 2F"},
      {"CALLF [BX]", "FF 1F"},
      {"RET", "C3"},
      {"RETF", "CB"},
      {"RET 4", "C2 04 00"},
      {"RETF 2", "CA 02 00"},
      {"INT 3", "CC"},
      {"INT &21", "CD 21"},
      {"INTO", "CE"},
      {"IRET", "CF"},
      // ports and the rest
      {"IN AL,&60", "E4 60"},
      {"IN AX,&60", "E5 60"},
      {"IN AL,DX", "EC"},
      {"IN AX,DX", "ED"},
      {"OUT &61,AL", "E6 61"},
      {"OUT &61,AX", "E7 61"},
      {"OUT DX,AL", "EE"},
      {"OUT DX,AX", "EF"},
      {"ESC 9,[BX]", "D9 0F"},
      {"ESC &3F,AX", "DF F8"},
      {"AAD", "D5 0A"},
      {"AAM", "D4 0A"},
      {"XLAT [0]", "D7"},
      {"XLAT ES:[0]", "26 D7"},
      {"REP MOVSB", "F3 A4"},
      {"REPNE SCASB", "F2 AE"},
      {"REPZ CMPSW", "F3 A7"},
      {"LOCK XCHG AX,[BX]", "F0 87 07"},
      {"CBW", "98"},
      {"CWD", "99"},
      {"WAIT", "9B"},
      {"NOP", "90"},
      // data
      {"DB \"AB\"", "41 42"},
      {"DB 255", "FF"},
      {"DB -1", "FF"},
      {"DB \"\"", ""},
      {"DW &1234", "34 12"},
      {"DD &12345678", "78 56 34 12"},
      {"DD -2", "FE FF FF FF"},
  };
  for (const Encoding& c : cases) {
    // The byte comparison runs inside error_of, so an error raised while assembling becomes a
    // number to compare. The failure then names its source text.
    EXPECT_EQ(error_of([&] { EXPECT_EQ(bytes_of(c.text), c.bytes) << c.text; }), kNoError) << c.text;
  }
}

TEST_F(AssemblerTest, WordsMatchAcrossSpacesCaseAndTokens) {
  // The row with AND, + and OR checks precedence inside an operand: 1+4 is 5, 3 AND 5 is 1, and 1
  // OR 8 is 9, hence B8 09 00.
  const Encoding cases[] = {
      {"mov ax,bx", "8B C3"},
      {"MOV AX , BX", "8B C3"},
      {"INC BYTE  PTR [BX]", "FE 07"},
      {"LOOP NE &5000", "E0 FE"},   // read as LOOPNE
      {"JMP S &5002", "EB 00"},     // read as JMPS
      {"CALL F &12345678", "9A 78 56 34 12"},
      {"AND AL,1", "24 01"},        // AND, OR, NOT, DIV, INT, CALL arrive as tokens
      {"OR AX,AX", "0B C0"},
      {"NOT CL", "F6 D1"},
      {"DIV CL", "F6 F1"},
      {"CALL &5000", "E8 FD FF"},
      {"MOV AX,3 AND 1+4 OR 8", "B8 09 00"},
      {"MOV AX,ABS-2", "B8 02 00"},
      {"MOV AL,ALPHA%", "B0 07"},   // ALPHA% is no register
      {"RET ; comment, MOV AX,BX:", "C3"},
      {"RET \\ comment ] not the end:", "C3"},
      {"RET:RET", "C3 C3"},
      {"RET ; a comment: RET", "C3 C3"},  // a colon ends the comment
      {"  ,,RET", "C3"},
  };
  set_static('A', 0);
  for (const Encoding& c : cases) {
    // Gives MOV AL,ALPHA% a value to find. If the operand were matched on its first two letters,
    // it would be taken for the register AL and not for the number 7.
    let("ALPHA%=7");
    EXPECT_EQ(error_of([&] { EXPECT_EQ(bytes_of(c.text), c.bytes) << c.text; }), kNoError) << c.text;
  }
}

TEST_F(AssemblerTest, Errors) {
  struct Case {
    const char* text;
    int error;
  };
  // The range rows are well formed and fail on the value alone: JE &5100 would need a displacement
  // of &5100 - &5002 = 254, and a short jump reaches only 127 forward.
  const Case cases[] = {
      {"INC [BX]", 2},            // Size needed
      {"ADD [BX],1", 2},
      {"SHL AX,2", 16},           // only 1 or CL
      {"SHL AX,DL", 16},
      {"DB 1,2", 16},
      {"MOV CS,AX", 16},          // CS is no destination
      {"POP CS", 16},
      {"MOV AX,BX CX", 16},       // text left over
      {"FOO AX", 16},             // no mnemonic
      {"PUSHA", 16},              // recognised, no forms
      {"ENTER 4,0", 16},
      {"MOV AX,BL", 16},          // no such form
      {"XLAT [BX]", 16},
      {"BYTE PTR AX", 16},
      {"INC BYTE PTR AX", 16},
      {"MOV AX,\"A\"", 6},        // a string only in DB
      {"DW \"AB\"", 6},
      {"JE &5100", 1},            // Out of range with OPT bit 1
      {"MOV AL,256", 1},
      {"INT 300", 1},
      {"DB 256", 1},
      {"MOV AX,nowhere", 26},     // No such variable with OPT bit 1
  };
  for (const Case& c : cases) EXPECT_EQ(error_assembling(c.text), c.error) << c.text;
}

// In a first pass a forward reference has no value yet, but its instruction must still take up its
// full length, or the labels after it would get wrong addresses.
TEST_F(AssemblerTest, FirstPassForgivesRangeAndUndefinedNames) {
  // The displacement 254 is kept as its low byte FE. Read as a signed byte that is -2, so the
  // bytes hold the place but do not reach &5100.
  EXPECT_EQ(bytes_of("JE &5100", 0), "74 FE");      // truncated
  EXPECT_EQ(bytes_of("MOV AL,256", 0), "B0 00");
  // P% is the start of the instruction here, so the result is that of JMP &5000: &5000 - &5003 =
  // -3.
  EXPECT_EQ(bytes_of("JMP nowhere", 0), "E9 FD FF");  // an undefined name is P%
  EXPECT_EQ(bytes_of("JE later", 0), "74 FE");
}

// Output is not rolled back on an error, so these rows fix the order in which an instruction is
// read, stored and checked.
TEST_F(AssemblerTest, BytesBeforeAnErrorStay) {
  struct Case {
    const char* text;
    const char* kept;
  };
  // Prefixes go out before the rest of the instruction is accepted, which is why F3, 26 and F0 26
  // remain. MOV AL,256 has stored its opcode when the range check fails, whereas MOV AX,"A" fails
  // on the type before storing anything, leaving just the C3 of the statement before it.
  const Case cases[] = {
      {"REP FOO", "F3"},
      {"INC ES:[BX]", "26"},
      {"LOCK INC BYTE PTR ES:[BX+nowhere]", "F0 26"},
      {"JE &5100", "74"},            // the opcode, then the range check
      {"MOV AL,256", "B0"},
      {"RET:MOV AX,\"A\"", "C3"},
  };
  for (const Case& c : cases) {
    // Starts each case at the same address instead of where the failing case before it stopped.
    set_p(kOrigin);
    EXPECT_NE(error_of([&] { assemble_text(c.text); }), kNoError) << c.text;
    EXPECT_EQ(hex(emitted()), c.kept) << c.text;
  }
}

TEST_F(AssemblerTest, LabelsAreVariablesHoldingP) {
  // NOP and RET are one byte each, so the three labels fall on &5000, &5001 and &5002. A label may
  // carry a % suffix or none, and it takes the address before its own instruction is stored.
  assemble_text(".start NOP:.later% RET:.r NOP", 0);
  EXPECT_EQ(number("start").word, 0x5000u);
  EXPECT_EQ(number("later%").word, 0x5001u);
  EXPECT_EQ(number("r").word, 0x5002u);
  // Defined again: a first pass refuses, a reporting pass lets the second win.
  set_p(0x6000);
  EXPECT_EQ(error_of([&] { assemble_text(".start NOP", 0); }), 3);
  // The refused definition must leave the old value alone.
  EXPECT_EQ(number("start").word, 0x5000u);
  // P% is not set again after the error, so getting &6000 also shows that the refused statement
  // stored nothing before it failed.
  assemble_text(".start NOP", 2);
  EXPECT_EQ(number("start").word, 0x6000u);
  // Only the low 16 bits of P%, as a positive number.
  set_p(0x1FFFF);
  // A label may stand without an instruction. From &1FFFF it takes &FFFF, neither the full value
  // nor -1.
  assemble_text(".top", 2);
  EXPECT_EQ(number("top").word, 0xFFFFu);
}

TEST_F(AssemblerTest, OptBitTwoStoresAtOButAddressesFollowP) {
  set_static('O', 0x7000);
  set_p(kOrigin);
  // The displacement is 0 because it is worked out from P%: &5003 - (&5000 + 3). Taken from O% it
  // would be &5003 - &7003, which is &E000 in 16 bits.
  assemble_text("JMP &5003:.here NOP", 4 | 2);
  // P% and O% both advance by the four bytes stored, three for JMP and one for NOP.
  EXPECT_EQ(get_static('P'), 0x5004u);
  EXPECT_EQ(get_static('O'), 0x7004u);
  EXPECT_EQ(mem().byte(0x7000), 0xE9);
  EXPECT_EQ(mem().word(0x7001), 0x0000);
  EXPECT_EQ(mem().byte(0x7003), 0x90);
  // Nothing may be written at P% itself while bit 2 is set.
  EXPECT_EQ(mem().byte(0x5000), 0x00);
  EXPECT_EQ(number("here").word, 0x5003u);
}

TEST_F(AssemblerTest, OptStatementAndBlockEnd) {
  assemble_text("OPT 5:NOP", 2);
  EXPECT_EQ(opt(), 3);  // `]` sets 3
  set_p(kOrigin);
  set_static('O', 0x7000);
  put("[OPT 4:NOP:OPT 0:NOP]", 0x0100);
  // Builds the block by hand so that both brackets are part of the text: tokenise writes it to
  // kBlock and returns its end, where the closing carriage return goes.
  const uint16_t end = tokenise(mem(), 0x0100, kBlock, TokeniseState::kStatementStart);
  mem().set_byte(end, 0x0D);
  // Starts one byte in, just past the opening bracket.
  assemble(in, kBlock + 1);
  EXPECT_EQ(mem().byte(0x7000), 0x90);  // the first NOP at O%
  // The first NOP went to O% but moved P% on as well, so the second lands at &5001 and not at
  // &5000.
  EXPECT_EQ(mem().byte(0x5001), 0x90);  // the second at P%
}

// Left by an error, the block ends as at `]`: OPT 3, so that undefined
// names are errors again for the BASIC that handles it.
TEST_F(AssemblerTest, AnErrorLeavesTheBlockWithOptThree) {
  // Both the pass and the OPT statement ask for 0, so the 3 found afterwards can only come from
  // leaving the block.
  EXPECT_EQ(error_assembling("OPT 0:FOO", 0), 16);
  EXPECT_EQ(opt(), 3);
  // Had OPT stayed 0, the undefined name would have been forgiven, as in the first-pass test.
  EXPECT_EQ(eval_error("undefined"), 26);
}

TEST_F(AssemblerTest, PAndOWrapInTheirLowHalf) {
  // The NOP is stored at offset &FFFF. Adding 1 wraps the low half to 0 without a carry, so P%
  // becomes &20000 and not &30000.
  set_p(0x2FFFF);
  assemble_text("NOP", 2);
  EXPECT_EQ(get_static('P'), 0x20000u);
  EXPECT_EQ(mem().byte(0xFFFF), 0x90);
}

}  // namespace
}  // namespace kvo::test
