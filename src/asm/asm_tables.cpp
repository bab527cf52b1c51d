/*
 * Builds, at compile time, the table that maps a mnemonic and two operand classes to an encoding
 * recipe, and searches it. Builder's group methods append forms, finish() regroups them by
 * mnemonic and records where each group starts, and static assertions check the name list and that
 * no class pair occurs twice. find_form() then searches one mnemonic's group, exact classes before
 * wildcards, so a short accumulator form wins over the general one. The table is constant, so the
 * pointers handed out stay valid while the program runs.
 */
#include "asm/asm_tables.h"

namespace kvo::assembler {

namespace {

// A name missing from the list leaves an empty slot or moves REP from the last place, and either
// stops the build.
constexpr bool names_complete() {
  for (std::string_view n : kMnemonicNames)
    if (n.empty()) return false;
  return kMnemonicNames[kMnemonicCount - 1] == "REP";
}
static_assert(names_complete(), "kMnemonicNames must follow Mn");

using namespace cls;

// A capacity, not the number of forms. add() has no check of its own, but the table is built in a
// constant expression, where writing past the array fails to compile.
constexpr unsigned kMaxForms = 640;

struct FormTable {
  std::array<Form, kMaxForms> forms{};
  unsigned count = 0;
  // forms of mnemonic m: [first[m], first[m + 1])
  std::array<uint16_t, kMnemonicCount + 1> first{};
};

// Builds the table from the instruction groups. "m" operands are entered
// twice, as the memory forms' wildcard (23) and as a direct address (30).
class Builder {
 public:
  // ext is the ModRM reg field for kFixed and the second byte for kSecondByte. With sized set, the
  // opcode is entered in its byte version and encode() sets bit 0 for words, or signals "Size
  // needed" when neither operand has a size.
  constexpr void add(Mn m, uint8_t c1, uint8_t c2, uint8_t opcode, ModRm modrm, Imm imm = Imm::kNone,
                     uint8_t ext = 0, bool sized = false) {
    t.forms[t.count++] = Form{m, c1, c2, opcode, ext, modrm, imm, sized};
  }
  // The same form with operand 1 (mem1) and/or operand 2 (mem2) memory.
  constexpr void add_m(Mn m, uint8_t c1, uint8_t c2, uint8_t opcode, ModRm modrm, Imm imm = Imm::kNone,
                       uint8_t ext = 0, bool sized = false) {
    // The direct-address twin carries the same recipe, because emit_modrm() tells the two apart by
    // the operand's class. No caller passes memory on both sides, so a direct/direct pair is not
    // entered.
    const bool mem1 = c1 == kAnyMem, mem2 = c2 == kAnyMem;
    add(m, c1, c2, opcode, modrm, imm, ext, sized);
    if (mem1) add(m, kDirect, c2, opcode, modrm, imm, ext, sized);
    if (mem2) add(m, c1, kDirect, opcode, modrm, imm, ext, sized);
  }

  constexpr void arithmetic() {
    // The order is part of the encoding: the index gives bits 3 to 5 of the base opcode and also
    // the reg field of the &80 and &81 forms. SUB is number 5, so its base is &28, SUB AL,n is
    // &2C, and SUB BL,n is &80 with reg 5.
    constexpr Mn kGroup[] = {Mn::ADD, Mn::OR, Mn::ADC, Mn::SBB, Mn::AND, Mn::SUB, Mn::XOR, Mn::CMP};
    for (uint8_t n = 0; n < 8; ++n) {
      const Mn m = kGroup[n];
      // OR, AND and XOR keep a full word immediate: AND BX,1 is &81 with two immediate bytes,
      // while ADD BX,1 becomes &83 with one.
      const bool extends = m != Mn::OR && m != Mn::AND && m != Mn::XOR;
      const auto base = uint8_t(8 * n);
      // The exact classes AL and AX are found before the wildcards, so ADD AX,1 uses &05 with a
      // word and does not reach the sign-extending form below.
      add(m, kAL, kImmediate, uint8_t(base + 4), ModRm::kNone, Imm::kIb);
      add(m, kAX, kImmediate, uint8_t(base + 5), ModRm::kNone, Imm::kIw);
      add(m, kAnyR8, kAnyR8, uint8_t(base + 2), ModRm::kRegFirst);
      add_m(m, kAnyR8, kAnyMem, uint8_t(base + 2), ModRm::kRegFirst);
      add(m, kAnyR16, kAnyR16, uint8_t(base + 3), ModRm::kRegFirst);
      add_m(m, kAnyR16, kAnyMem, uint8_t(base + 3), ModRm::kRegFirst);
      add(m, kAnyR8, kImmediate, 0x80, ModRm::kFixed, Imm::kIb, n);
      add(m, kAnyR16, kImmediate, 0x81, ModRm::kFixed, extends ? Imm::kIwSx : Imm::kIw, n);
      add_m(m, kAnyMem, kAnyR8, base, ModRm::kMemFirst);
      add_m(m, kAnyMem, kAnyR16, uint8_t(base + 1), ModRm::kMemFirst);
      // WORD PTR makes this &81, and a value that fits a signed byte then makes it &83 for the
      // operations that extend.
      add_m(m, kAnyMem, kImmediate, 0x80, ModRm::kFixed, extends ? Imm::kSizedSx : Imm::kSized, n, true);
    }
  }

  constexpr void test() {
    add(Mn::TEST, kAL, kImmediate, 0xA8, ModRm::kNone, Imm::kIb);
    add(Mn::TEST, kAX, kImmediate, 0xA9, ModRm::kNone, Imm::kIw);
    // TEST gives the same result either way round, so both orders share &84 and &85. kRegFirst and
    // kMemFirst only say which operand fills the reg field.
    add(Mn::TEST, kAnyR8, kAnyR8, 0x84, ModRm::kRegFirst);
    add_m(Mn::TEST, kAnyR8, kAnyMem, 0x84, ModRm::kRegFirst);
    add(Mn::TEST, kAnyR16, kAnyR16, 0x85, ModRm::kRegFirst);
    add_m(Mn::TEST, kAnyR16, kAnyMem, 0x85, ModRm::kRegFirst);
    add(Mn::TEST, kAnyR8, kImmediate, 0xF6, ModRm::kFixed, Imm::kIb, 0);
    add(Mn::TEST, kAnyR16, kImmediate, 0xF7, ModRm::kFixed, Imm::kIw, 0);
    add_m(Mn::TEST, kAnyMem, kAnyR8, 0x84, ModRm::kMemFirst);
    add_m(Mn::TEST, kAnyMem, kAnyR16, 0x85, ModRm::kMemFirst);
    add_m(Mn::TEST, kAnyMem, kImmediate, 0xF6, ModRm::kFixed, Imm::kSized, 0, true);
  }

  constexpr void mov() {
    // Short accumulator forms: the address follows the opcode without a ModRM byte, so MOV
    // AL,[&1234] is A0 34 12. MOV AL,[BX] has another class and takes the general form &8A.
    add(Mn::MOV, kAL, kDirect, 0xA0, ModRm::kNone, Imm::kAddr2);
    add(Mn::MOV, kAX, kDirect, 0xA1, ModRm::kNone, Imm::kAddr2);
    add(Mn::MOV, kDirect, kAL, 0xA2, ModRm::kNone, Imm::kAddr1);
    add(Mn::MOV, kDirect, kAX, 0xA3, ModRm::kNone, Imm::kAddr1);
    add(Mn::MOV, kAnyR8, kAnyR8, 0x8A, ModRm::kRegFirst);
    add_m(Mn::MOV, kAnyR8, kAnyMem, 0x8A, ModRm::kRegFirst);
    add(Mn::MOV, kAnyR16, kAnyR16, 0x8B, ModRm::kRegFirst);
    add_m(Mn::MOV, kAnyR16, kAnyMem, 0x8B, ModRm::kRegFirst);
    add_m(Mn::MOV, kAnyMem, kAnyR8, 0x88, ModRm::kMemFirst);
    add_m(Mn::MOV, kAnyMem, kAnyR16, 0x89, ModRm::kMemFirst);
    add(Mn::MOV, kAnyR8, kImmediate, 0xB0, ModRm::kRegInOp1, Imm::kIb);
    add(Mn::MOV, kAnyR16, kImmediate, 0xB8, ModRm::kRegInOp1, Imm::kIw);
    add_m(Mn::MOV, kAnyMem, kImmediate, 0xC6, ModRm::kFixed, Imm::kSized, 0, true);
    for (uint8_t s = kES; s <= kDS; ++s) {
      // kMemFirst although operand 1 is a register: the segment register belongs in the reg field
      // and the general register in r/m.
      add(Mn::MOV, kAnyR16, s, 0x8C, ModRm::kMemFirst);
      add_m(Mn::MOV, kAnyMem, s, 0x8C, ModRm::kMemFirst);
      if (s == kCS) continue;  // CS cannot be loaded
      add(Mn::MOV, s, kAnyR16, 0x8E, ModRm::kRegFirst);
      add_m(Mn::MOV, s, kAnyMem, 0x8E, ModRm::kRegFirst);
    }
  }

  constexpr void xchg() {
    // One-byte exchanges with AX, in either order: the other register's number is added to &90, so
    // XCHG AX,BX and XCHG BX,AX are both &93.
    add(Mn::XCHG, kAX, kAnyR16, 0x90, ModRm::kRegInOp2);
    add(Mn::XCHG, kAnyR16, kAX, 0x90, ModRm::kRegInOp1);
    add(Mn::XCHG, kAnyR8, kAnyR8, 0x86, ModRm::kRegFirst);
    add_m(Mn::XCHG, kAnyR8, kAnyMem, 0x86, ModRm::kRegFirst);
    add(Mn::XCHG, kAnyR16, kAnyR16, 0x87, ModRm::kRegFirst);
    add_m(Mn::XCHG, kAnyR16, kAnyMem, 0x87, ModRm::kRegFirst);
    add_m(Mn::XCHG, kAnyMem, kAnyR8, 0x86, ModRm::kMemFirst);
    add_m(Mn::XCHG, kAnyMem, kAnyR16, 0x87, ModRm::kMemFirst);
  }

  // INC DEC, NOT NEG MUL IMUL DIV IDIV: one operand.
  constexpr void unary() {
    add(Mn::INC, kAnyR8, kNone, 0xFE, ModRm::kFixed, Imm::kNone, 0);
    add(Mn::DEC, kAnyR8, kNone, 0xFE, ModRm::kFixed, Imm::kNone, 1);
    // A word register has a one-byte form, with its number added to the opcode; byte registers and
    // memory need &FE and a ModRM byte.
    add(Mn::INC, kAnyR16, kNone, 0x40, ModRm::kRegInOp1);
    add(Mn::DEC, kAnyR16, kNone, 0x48, ModRm::kRegInOp1);
    add_m(Mn::INC, kAnyMem, kNone, 0xFE, ModRm::kFixed, Imm::kNone, 0, true);
    add_m(Mn::DEC, kAnyMem, kNone, 0xFE, ModRm::kFixed, Imm::kNone, 1, true);
    constexpr Mn kGroup[] = {Mn::NOT, Mn::NEG, Mn::MUL, Mn::IMUL, Mn::DIV, Mn::IDIV};
    for (uint8_t k = 0; k < 6; ++k) {
      // Reg fields 2 to 7 follow the order of kGroup: MUL is k = 2 and so gets 4. Field 0 of the
      // same opcodes is TEST with an immediate.
      const auto n = uint8_t(k + 2);
      add(kGroup[k], kAnyR8, kNone, 0xF6, ModRm::kFixed, Imm::kNone, n);
      add(kGroup[k], kAnyR16, kNone, 0xF7, ModRm::kFixed, Imm::kNone, n);
      add_m(kGroup[k], kAnyMem, kNone, 0xF6, ModRm::kFixed, Imm::kNone, n, true);
    }
  }

  constexpr void shifts() {
    constexpr Mn kGroup[] = {Mn::ROL, Mn::ROR, Mn::RCL, Mn::RCR, Mn::SHL, Mn::SAL, Mn::SHR, Mn::SAR};
    // Parallel to kGroup. SHL and SAL are two names for 4, and 6 is left out, so the index alone
    // would not do.
    constexpr uint8_t kReg[] = {0, 1, 2, 3, 4, 4, 5, 7};
    for (unsigned k = 0; k < 8; ++k) {
      const Mn m = kGroup[k];
      const uint8_t n = kReg[k];
      // kShiftOne emits no immediate byte, as the opcode itself implies the count; encode() only
      // checks that the operand is 1.
      add(m, kAnyR8, kImmediate, 0xD0, ModRm::kFixed, Imm::kShiftOne, n);
      add(m, kAnyR8, kCL, 0xD2, ModRm::kFixed, Imm::kNone, n);
      add(m, kAnyR16, kImmediate, 0xD1, ModRm::kFixed, Imm::kShiftOne, n);
      add(m, kAnyR16, kCL, 0xD3, ModRm::kFixed, Imm::kNone, n);
      add_m(m, kAnyMem, kImmediate, 0xD0, ModRm::kFixed, Imm::kShiftOne, n, true);
      add_m(m, kAnyMem, kCL, 0xD2, ModRm::kFixed, Imm::kNone, n, true);
    }
  }

  constexpr void stack() {
    add(Mn::PUSH, kAnyR16, kNone, 0x50, ModRm::kRegInOp1);
    // Not sized, since the stack moves words: PUSH [BX] needs no WORD PTR.
    add_m(Mn::PUSH, kAnyMem, kNone, 0xFF, ModRm::kFixed, Imm::kNone, 6);
    add(Mn::POP, kAnyR16, kNone, 0x58, ModRm::kRegInOp1);
    add_m(Mn::POP, kAnyMem, kNone, 0x8F, ModRm::kFixed, Imm::kNone, 0);
    for (uint8_t s = kES; s <= kDS; ++s) {
      // The codes are 8 apart: ES &06, CS &0E, SS &16, DS &1E. POP is one higher, and CS gets no
      // POP.
      const auto code = uint8_t(0x06 + 8 * (s - kES));
      add(Mn::PUSH, s, kNone, code, ModRm::kNone);
      if (s != kCS) add(Mn::POP, s, kNone, uint8_t(code + 1), ModRm::kNone);
    }
  }

  constexpr void transfers() {
    add_m(Mn::LEA, kAnyR16, kAnyMem, 0x8D, ModRm::kRegFirst);
    add_m(Mn::LDS, kAnyR16, kAnyMem, 0xC5, ModRm::kRegFirst);
    add_m(Mn::LES, kAnyR16, kAnyMem, 0xC4, ModRm::kRegFirst);
    add(Mn::CALL, kImmediate, kNone, 0xE8, ModRm::kNone, Imm::kRel16);
    // Opcode &FF is shared and the reg field selects the operation: 2 CALL, 3 CALLF, 4 JMP, 5
    // JMPF, and 6 for PUSH in stack().
    add(Mn::CALL, kAnyR16, kNone, 0xFF, ModRm::kFixed, Imm::kNone, 2);
    add_m(Mn::CALL, kAnyMem, kNone, 0xFF, ModRm::kFixed, Imm::kNone, 2);
    add(Mn::CALLF, kImmediate, kNone, 0x9A, ModRm::kNone, Imm::kFar32);
    add_m(Mn::CALLF, kAnyMem, kNone, 0xFF, ModRm::kFixed, Imm::kNone, 3);
    // JMP to a number takes three bytes however near the target is, so its length does not change
    // between passes. The two-byte jump has to be written as JMPS.
    add(Mn::JMP, kImmediate, kNone, 0xE9, ModRm::kNone, Imm::kRel16);
    add(Mn::JMP, kAnyR16, kNone, 0xFF, ModRm::kFixed, Imm::kNone, 4);
    add_m(Mn::JMP, kAnyMem, kNone, 0xFF, ModRm::kFixed, Imm::kNone, 4);
    add(Mn::JMPS, kImmediate, kNone, 0xEB, ModRm::kNone, Imm::kRel8);
    add(Mn::JMPF, kImmediate, kNone, 0xEA, ModRm::kNone, Imm::kFar32);
    add_m(Mn::JMPF, kAnyMem, kNone, 0xFF, ModRm::kFixed, Imm::kNone, 5);
    struct Short {
      Mn m;
      uint8_t opcode;
    };
    // Synonyms share an opcode: JB, JC and JNAE are all &72. Every entry has only a one-byte
    // displacement, the loops and JCXZ included.
    constexpr Short kShort[] = {
        {Mn::JO, 0x70},    {Mn::JNO, 0x71},  {Mn::JB, 0x72},    {Mn::JC, 0x72},    {Mn::JNAE, 0x72},
        {Mn::JAE, 0x73},   {Mn::JNB, 0x73},  {Mn::JNC, 0x73},   {Mn::JE, 0x74},    {Mn::JZ, 0x74},
        {Mn::JNE, 0x75},   {Mn::JNZ, 0x75},  {Mn::JBE, 0x76},   {Mn::JNA, 0x76},   {Mn::JA, 0x77},
        {Mn::JNBE, 0x77},  {Mn::JS, 0x78},   {Mn::JNS, 0x79},   {Mn::JP, 0x7A},    {Mn::JPE, 0x7A},
        {Mn::JNP, 0x7B},   {Mn::JPO, 0x7B},  {Mn::JL, 0x7C},    {Mn::JNGE, 0x7C},  {Mn::JGE, 0x7D},
        {Mn::JNL, 0x7D},   {Mn::JLE, 0x7E},  {Mn::JNG, 0x7E},   {Mn::JG, 0x7F},    {Mn::JNLE, 0x7F},
        {Mn::LOOPNE, 0xE0}, {Mn::LOOPNZ, 0xE0}, {Mn::LOOPE, 0xE1}, {Mn::LOOPZ, 0xE1}, {Mn::LOOP, 0xE2},
        {Mn::JCXZ, 0xE3},
    };
    for (const Short& s : kShort) add(s.m, kImmediate, kNone, s.opcode, ModRm::kNone, Imm::kRel8);
    add(Mn::RET, kNone, kNone, 0xC3, ModRm::kNone);
    add(Mn::RETF, kNone, kNone, 0xCB, ModRm::kNone);
    add(Mn::RET, kImmediate, kNone, 0xC2, ModRm::kNone, Imm::kIw1);
    add(Mn::RETF, kImmediate, kNone, 0xCA, ModRm::kNone, Imm::kIw1);
    // INT 3 finds this form as well, but encode_special() then emits the single byte &CC in its
    // place.
    add(Mn::INT, kImmediate, kNone, 0xCD, ModRm::kNone, Imm::kIb1);
  }

  constexpr void ports_and_misc() {
    add(Mn::IN, kAL, kImmediate, 0xE4, ModRm::kNone, Imm::kIb);
    add(Mn::IN, kAX, kImmediate, 0xE5, ModRm::kNone, Imm::kIb);
    add(Mn::IN, kAL, kDX, 0xEC, ModRm::kNone);
    add(Mn::IN, kAX, kDX, 0xED, ModRm::kNone);
    // The port is operand 1 here, hence kIb1 where IN uses kIb.
    add(Mn::OUT, kImmediate, kAL, 0xE6, ModRm::kNone, Imm::kIb1);
    add(Mn::OUT, kImmediate, kAX, 0xE7, ModRm::kNone, Imm::kIb1);
    add(Mn::OUT, kDX, kAL, 0xEE, ModRm::kNone);
    add(Mn::OUT, kDX, kAX, 0xEF, ModRm::kNone);
    add(Mn::ESC, kImmediate, kAnyR8, 0xD8, ModRm::kEsc);
    add(Mn::ESC, kImmediate, kAnyR16, 0xD8, ModRm::kEsc);
    add_m(Mn::ESC, kImmediate, kAnyMem, 0xD8, ModRm::kEsc);
    add(Mn::AAD, kNone, kNone, 0xD5, ModRm::kSecondByte, Imm::kNone, 0x0A);
    add(Mn::AAM, kNone, kNone, 0xD4, ModRm::kSecondByte, Imm::kNone, 0x0A);
    // The address only selects the form: just &D7 is emitted, though a segment override written
    // before it has already put out its prefix.
    add(Mn::XLAT, kDirect, kNone, 0xD7, ModRm::kNone);
    struct Plain {
      Mn m;
      uint8_t opcode;
    };
    constexpr Plain kPlain[] = {
        {Mn::AAA, 0x37},   {Mn::AAS, 0x3F},   {Mn::CBW, 0x98},   {Mn::CLC, 0xF8},   {Mn::CLD, 0xFC},
        {Mn::CLI, 0xFA},   {Mn::CMC, 0xF5},   {Mn::CMPSB, 0xA6}, {Mn::CMPSW, 0xA7}, {Mn::CWD, 0x99},
        {Mn::DAA, 0x27},   {Mn::DAS, 0x2F},   {Mn::HLT, 0xF4},   {Mn::INTO, 0xCE},  {Mn::IRET, 0xCF},
        {Mn::LAHF, 0x9F},  {Mn::LODSB, 0xAC}, {Mn::LODSW, 0xAD}, {Mn::MOVSB, 0xA4}, {Mn::MOVSW, 0xA5},
        {Mn::NOP, 0x90},   {Mn::POPF, 0x9D},  {Mn::PUSHF, 0x9C}, {Mn::SAHF, 0x9E},  {Mn::SCASB, 0xAE},
        {Mn::SCASW, 0xAF}, {Mn::STC, 0xF9},   {Mn::STD, 0xFD},   {Mn::STI, 0xFB},   {Mn::STOSB, 0xAA},
        {Mn::STOSW, 0xAB}, {Mn::WAIT, 0x9B},
    };
    for (const Plain& p : kPlain) add(p.m, kNone, kNone, p.opcode, ModRm::kNone);
    // The opcode 0 in these four is a filler, which has_opcode() keeps out of the output.
    add(Mn::DB, kImmediate, kNone, 0, ModRm::kNone, Imm::kDb);
    add(Mn::DW, kImmediate, kNone, 0, ModRm::kNone, Imm::kDw);
    add(Mn::DD, kImmediate, kNone, 0, ModRm::kNone, Imm::kDd);
    add(Mn::OPT, kImmediate, kNone, 0, ModRm::kNone, Imm::kOpt);
  }

  // Groups the forms by mnemonic, keeping their order within each.
  constexpr FormTable finish() {
    FormTable sorted;
    for (unsigned m = 0; m < kMnemonicCount; ++m) {
      sorted.first[m] = uint16_t(sorted.count);
      // One pass over all the forms for each mnemonic; the cost falls on the compiler, since
      // kTable is constexpr.
      for (unsigned i = 0; i < t.count; ++i)
        if (unsigned(t.forms[i].mnemonic) == m) sorted.forms[sorted.count++] = t.forms[i];
    }
    sorted.first[kMnemonicCount] = uint16_t(sorted.count);
    return sorted;
  }

  FormTable t;
};

constexpr FormTable build() {
  Builder b;
  b.arithmetic();
  b.test();
  b.mov();
  b.xchg();
  b.unary();
  b.shifts();
  b.stack();
  b.transfers();
  b.ports_and_misc();
  return b.finish();
}

constexpr FormTable kTable = build();

// No two forms of a mnemonic share their classes: the first would hide the other.
constexpr bool forms_unique() {
  // An exact class and its wildcard, such as AL and any byte register, count as different here;
  // find_form() settles that overlap by its order of search.
  for (unsigned m = 0; m < kMnemonicCount; ++m)
    for (unsigned i = kTable.first[m]; i < kTable.first[m + 1]; ++i)
      for (unsigned j = i + 1; j < kTable.first[m + 1]; ++j)
        if (kTable.forms[i].class1 == kTable.forms[j].class1 && kTable.forms[i].class2 == kTable.forms[j].class2)
          return false;
  return true;
}
static_assert(forms_unique());

const Form* exact_form(Mn mnemonic, uint8_t class1, uint8_t class2) {
  const unsigned m = unsigned(mnemonic);
  for (unsigned i = kTable.first[m]; i < kTable.first[m + 1]; ++i) {
    const Form& f = kTable.forms[i];
    if (f.class1 == class1 && f.class2 == class2) return &f;
  }
  return nullptr;
}

}  // namespace

// Returns nullptr when the mnemonic does not take these operands. SHL AL,CL shows the order: AL
// with CL has no entry, nor has AL with a wildcard, but any byte register with CL matches on the
// third try. ADD BL,DL gets as far as the last, with both classes widened.
const Form* find_form(Mn mnemonic, uint8_t class1, uint8_t class2) {
  if (unsigned(mnemonic) >= kMnemonicCount) return nullptr;
  if (const Form* f = exact_form(mnemonic, class1, class2)) return f;
  if (const Form* f = exact_form(mnemonic, class1, wildcard(class2))) return f;
  if (const Form* f = exact_form(mnemonic, wildcard(class1), class2)) return f;
  return exact_form(mnemonic, wildcard(class1), wildcard(class2));
}

const Form* forms_begin() { return kTable.forms.data(); }
// The end follows count and not the array's size, so the unused slots stay out of the range.
const Form* forms_end() { return kTable.forms.data() + kTable.count; }

}  // namespace kvo::assembler
