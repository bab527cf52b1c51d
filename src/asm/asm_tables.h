// The assembler's tables: mnemonics and operand words in matching order,
// the operand classes, and the encoding forms.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kvo::assembler {

// Operand classes (5 bits). A register's class is its 8086 number plus 0
// (8-bit), 8 (16-bit) or 24 (segment); a memory form's class minus 16 is
// its r/m code.
namespace cls {
constexpr uint8_t kAL = 0, kCL = 1, kBH = 7;
constexpr uint8_t kAX = 8, kDX = 10, kDI = 15;
constexpr uint8_t kMemFirst = 16, kMemBP = 22, kMemBX = 23;
constexpr uint8_t kES = 24, kCS = 25, kSS = 26, kDS = 27;
constexpr uint8_t kNone = 28;
constexpr uint8_t kImmediate = 29;
constexpr uint8_t kDirect = 30;
// Wildcards: a group's class OR 7.
constexpr uint8_t kAnyR8 = 7, kAnyR16 = 15, kAnyMem = 23;
constexpr uint8_t wildcard(uint8_t c) { return uint8_t(c | 7); }
constexpr bool is_r8(uint8_t c) { return c < 8; }
constexpr bool is_register(uint8_t c) { return c < 16; }
constexpr bool is_memory_form(uint8_t c) { return c >= kMemFirst && c <= kMemBX; }
constexpr bool is_memory(uint8_t c) { return is_memory_form(c) || c == kDirect; }
constexpr bool is_segment(uint8_t c) { return c >= kES && c <= kDS; }
}  // namespace cls

// Mnemonics in matching order (the first match wins). TABLE ORDER: kMnemonicNames.
enum class Mn : uint8_t {
  AAA, AAD, AAM, AAS, ADC, ADD, AND, BOUND, CALLF, CALL, CBW, CLC, CLD, CLI, CMC, CMPSB, CMPSW, CMP,
  CWD, DAA, DAS, DB, DD, DW, DEC, DIV, ENTER, ESC, HLT, IDIV, IMUL, INC, INSB, INSW, INTO, INT, IN,
  IRET, JAE, JA, JBE, JB, JCXZ, JC, JE, JGE, JG, JLE, JL, JMPF, JMPS, JMP, JNAE, JNA, JNBE, JNB, JNC,
  JNE, JNGE, JNG, JNLE, JNL, JNO, JNP, JNS, JNZ, JO, JPE, JPO, JP, JS, JZ, LAHF, LDS, LEAVE, LEA, LES,
  LODSB, LODSW, LOOPE, LOOPNE, LOOPNZ, LOOPZ, LOOP, MOVSB, MOVSW, MOV, MUL, NEG, NOP, NOT, OR, OUTSB,
  OUTSW, OUT, POPA, POPF, POP, PUSHA, PUSHF, PUSH, RCL, RCR, RETF, RET, ROL, ROR, SAHF, SAL, SAR, SBB,
  SCASB, SCASW, SHL, SHR, STC, STD, STI, STOSB, STOSW, SUB, TEST, WAIT, XCHG, XLAT, XOR, OPT, LOCK,
  REPE, REPNE, REPZ, REPNZ, REP,
  kCount
};
constexpr unsigned kMnemonicCount = unsigned(Mn::kCount);

// TABLE ORDER: Mn.
constexpr std::array<std::string_view, kMnemonicCount> kMnemonicNames = {
    "AAA",   "AAD",   "AAM",    "AAS",    "ADC",   "ADD",   "AND",   "BOUND", "CALLF", "CALL",
    "CBW",   "CLC",   "CLD",    "CLI",    "CMC",   "CMPSB", "CMPSW", "CMP",   "CWD",   "DAA",
    "DAS",   "DB",    "DD",     "DW",     "DEC",   "DIV",   "ENTER", "ESC",   "HLT",   "IDIV",
    "IMUL",  "INC",   "INSB",   "INSW",   "INTO",  "INT",   "IN",    "IRET",  "JAE",   "JA",
    "JBE",   "JB",    "JCXZ",   "JC",     "JE",    "JGE",   "JG",    "JLE",   "JL",    "JMPF",
    "JMPS",  "JMP",   "JNAE",   "JNA",    "JNBE",  "JNB",   "JNC",   "JNE",   "JNGE",  "JNG",
    "JNLE",  "JNL",   "JNO",    "JNP",    "JNS",   "JNZ",   "JO",    "JPE",   "JPO",   "JP",
    "JS",    "JZ",    "LAHF",   "LDS",    "LEAVE", "LEA",   "LES",   "LODSB", "LODSW", "LOOPE",
    "LOOPNE", "LOOPNZ", "LOOPZ", "LOOP",  "MOVSB", "MOVSW", "MOV",   "MUL",   "NEG",   "NOP",
    "NOT",   "OR",    "OUTSB",  "OUTSW",  "OUT",   "POPA",  "POPF",  "POP",   "PUSHA", "PUSHF",
    "PUSH",  "RCL",   "RCR",    "RETF",   "RET",   "ROL",   "ROR",   "SAHF",  "SAL",   "SAR",
    "SBB",   "SCASB", "SCASW",  "SHL",    "SHR",   "STC",   "STD",   "STI",   "STOSB", "STOSW",
    "SUB",   "TEST",  "WAIT",   "XCHG",   "XLAT",  "XOR",   "OPT",   "LOCK",  "REPE",  "REPNE",
    "REPZ",  "REPNZ", "REP",
};

// The prefix byte a mnemonic stands for, or 0 for an instruction.
constexpr uint8_t prefix_byte(Mn m) {
  switch (m) {
    case Mn::LOCK: return 0xF0;
    case Mn::REP: case Mn::REPE: case Mn::REPZ: return 0xF3;
    case Mn::REPNE: case Mn::REPNZ: return 0xF2;
    default: return 0;
  }
}

// Operand words in matching order: the registers, the memory forms up to
// their last register name, the segment registers, then the sizes (the
// space in BYTE PTR is not stored: matching skips spaces).
enum class Word : uint8_t {
  AL, CL, DL, BL, AH, CH, DH, BH, AX, CX, DX, BX, SP, BP, SI, DI,
  MemBXSI, MemBXDI, MemBPSI, MemBPDI, MemSI, MemDI, MemBP, MemBX,
  ES, CS, SS, DS, BytePtr, WordPtr,
  kCount
};
constexpr unsigned kWordCount = unsigned(Word::kCount);
// TABLE ORDER: Word. A word's index is its operand class up to DS.
constexpr std::array<std::string_view, kWordCount> kWordNames = {
    "AL",  "CL",  "DL",  "BL",  "AH",  "CH",  "DH",  "BH",  "AX",     "CX",     "DX",     "BX",
    "SP",  "BP",  "SI",  "DI",  "[BX+SI", "[BX+DI", "[BP+SI", "[BP+DI", "[SI", "[DI", "[BP", "[BX",
    "ES",  "CS",  "SS",  "DS",  "BYTEPTR", "WORDPTR",
};
static_assert(unsigned(Word::DS) == cls::kDS && unsigned(Word::MemBX) == cls::kMemBX);

// How the ModRM byte (or the register in the opcode) is formed.
enum class ModRm : uint8_t {
  kNone,
  kSecondByte,   // a fixed second byte: ext (AAD, AAM)
  kRegInOp1,     // opcode + register number of operand 1
  kRegInOp2,     // opcode + register number of operand 2
  kRegFirst,     // reg = operand 1, r/m = operand 2
  kMemFirst,     // r/m = operand 1, reg = operand 2
  kFixed,        // reg = ext, r/m = operand 1
  kEsc,          // opcode and reg from operand 1, r/m = operand 2
};

// What follows the ModRM byte and displacement.
enum class Imm : uint8_t {
  kNone,
  kIb,         // operand 2, one byte, range-checked
  kIw,         // operand 2, two bytes
  kIwSx,       // operand 2, two bytes or a sign-extended byte (81 -> 83)
  kSized,      // operand 2, one or two bytes by the operand size
  kSizedSx,    // kSized, with the sign-extended byte in the word form
  kIb1,        // operand 1, one byte, range-checked (INT, OUT port)
  kIw1,        // operand 1, two bytes (RET n)
  kShiftOne,   // operand 2 must be 1; nothing emitted
  kAddr1,      // operand 1's direct address (A2, A3)
  kAddr2,      // operand 2's direct address (A0, A1)
  kRel8,       // operand 1 as a short relative target
  kRel16,      // operand 1 as a near relative target
  kFar32,      // operand 1 as 32 bits: offset, then segment
  kDb,         // DB: a byte or a string's bytes (no opcode)
  kDw,         // DW: two bytes (no opcode)
  kDd,         // DD: four bytes (no opcode)
  kOpt,        // OPT: sets the OPT value (no opcode)
};

struct Form {
  Mn mnemonic;
  uint8_t class1;
  uint8_t class2;
  uint8_t opcode;
  uint8_t ext;     // the ModRM reg field for kFixed, the byte for kSecondByte
  ModRm modrm;
  Imm imm;
  bool sized;      // width from BYTE PTR or WORD PTR: bit 0 of the opcode
};

// The form for (mnemonic, class1, class2): exact, then class 2's wildcard,
// then class 1's, then both. nullptr when there is none.
const Form* find_form(Mn mnemonic, uint8_t class1, uint8_t class2);

// Every form, grouped by mnemonic (for tests that walk the table).
const Form* forms_begin();
const Form* forms_end();

}  // namespace kvo::assembler
