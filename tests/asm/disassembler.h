// A small 8086 disassembler for the assembler's tests: written from the
// processor's opcode map, independently of the assembler's own tables, so
// that assembled bytes can be read back and compared with what was meant.
//
// Output is one canonical line per instruction: upper-case mnemonic
// (REP/REPNE/LOCK first), operands separated by commas without spaces;
// registers by name; memory as [BX+SI+d] with d signed decimal (left out
// when 0), or [a] for a direct address, with a segment override as ES:[..]
// and BYTE PTR / WORD PTR only where no register gives the width;
// immediates and targets as unsigned decimal masked to their width; far
// pointers as one 32-bit decimal value (segment in the high half).
#pragma once

#include <cstdint>
#include <string>

namespace kvo::test {

// Turns the bytes of one instruction back into a line of text and a length. The entry point wraps
// the bytes in a Reader and hands it to decode, which gathers prefixes in a loop, then tries
// opcodes that stand alone or carry plain operands, and last those followed by a ModRM byte. The
// Reader is the shared state: its position moves with each byte taken, so fields must be read in
// the order they are stored, and its failure flag stays set once input runs out. Unknown or
// cut-off input gives empty text and length 0.
struct Disassembly {
  std::string text;
  unsigned length = 0;  // bytes consumed; 0 for an opcode it does not know
};


namespace disassembler_detail {

// The order of these names is the processor's numbering, since three-bit fields of the opcode or
// ModRM byte index them directly. Reordering an entry would silently misname operands.
inline const char* const kReg8[] = {"AL", "CL", "DL", "BL", "AH", "CH", "DH", "BH"};
inline const char* const kReg16[] = {"AX", "CX", "DX", "BX", "SP", "BP", "SI", "DI"};
inline const char* const kSeg[] = {"ES", "CS", "SS", "DS"};
// Indexed by the r/m field. BP alone is reached only with a displacement, because mod 0 with r/m 6
// means a direct address.
inline const char* const kBase[] = {"BX+SI", "BX+DI", "BP+SI", "BP+DI", "SI", "DI", "BP", "BX"};
// Indexed by bits 3 to 5 of the opcode for opcodes below 40h, and by the reg field for the
// immediate forms 80h, 81h and 83h.
inline const char* const kAlu[] = {"ADD", "OR", "ADC", "SBB", "AND", "SUB", "XOR", "CMP"};
inline const char* const kShift[] = {"ROL", "ROR", "RCL", "RCR", "SHL", "SHR", "SETMO", "SAR"};
inline const char* const kGroup3[] = {"TEST", "TEST", "NOT", "NEG", "MUL", "IMUL", "DIV", "IDIV"};
// Indexed by the low four bits of the opcode. There is one name per condition, so code assembled
// from JZ reads back as JE, and a comparison has to allow for such synonyms.
inline const char* const kJcc[] = {"JO", "JNO", "JB", "JAE", "JE", "JNE", "JBE", "JA",
                            "JS", "JNS", "JP", "JNP", "JL", "JGE", "JLE", "JG"};

// Keeps a pointer to the caller's bytes, not a copy, so they must outlive it.
class Reader {
 public:
  Reader(const uint8_t* b, unsigned size, uint16_t address) : b_(b), size_(size), address_(address) {}
  bool ok() const { return ok_; }
  unsigned used() const { return at_; }
  uint8_t u8() {
    // Running out returns 0 and leaves the position alone, so callers may finish building their
    // text and the flag need only be checked at the end.
    if (at_ >= size_) {
      ok_ = false;
      return 0;
    }
    return b_[at_++];
  }
  uint16_t u16() {
    // The low byte is read in its own statement because C++ does not fix the order in which the
    // operands of | are evaluated.
    const uint8_t lo = u8();
    return uint16_t(lo | u8() << 8);
  }
  // This is the base for relative jumps only after the displacement has been read. It wraps at 64K
  // as IP does.
  uint16_t next_address() const { return uint16_t(address_ + at_); }

 private:
  const uint8_t* b_;
  unsigned size_;
  uint16_t address_;
  unsigned at_ = 0;
  bool ok_ = true;
};

inline std::string dec(uint32_t v) { return std::to_string(v); }

struct ModRm {
  unsigned mod, reg, rm;
  std::string memory;  // the r/m operand when it is memory
};

// Takes the displacement along with the ModRM byte, which leaves the reader at the immediate, if
// there is one. For mod 3 the operand is a register and memory stays empty.
inline ModRm read_modrm(Reader& r, const std::string& segment) {
  const uint8_t m = r.u8();
  ModRm x{unsigned(m >> 6), unsigned((m >> 3) & 7), unsigned(m & 7), ""};
  if (x.mod == 3) return x;
  std::string inside;
  // This encoding is a 16-bit address without a base register, so a plain [BP] has to be stored
  // with a zero displacement: 89 46 00 reads back as MOV [BP],AX.
  if (x.mod == 0 && x.rm == 6) {
    inside = dec(r.u16());
  } else {
    inside = kBase[x.rm];
    int d = 0;
    // Displacements are signed: 88 40 FF has d = -1 and gives [BX+SI-1], while the word form 80 00
    // gives +128.
    if (x.mod == 1) d = int8_t(r.u8());
    if (x.mod == 2) d = int16_t(r.u16());
    if (d > 0) inside += "+" + dec(unsigned(d));
    if (d < 0) inside += "-" + dec(unsigned(-d));
  }
  x.memory = segment + "[" + inside + "]";
  return x;
}

// The caller sets sized when no other operand shows the width. A register operand ignores it, as
// its name already does.
inline std::string rm_text(const ModRm& x, bool wide, bool sized) {
  if (x.mod == 3) return wide ? kReg16[x.rm] : kReg8[x.rm];
  return (sized ? (wide ? "WORD PTR " : "BYTE PTR ") : "") + x.memory;
}

inline std::string reg_text(unsigned reg, bool wide) { return wide ? kReg16[reg] : kReg8[reg]; }

inline std::string rel8(Reader& r) {
  // The displacement must be taken before next_address is asked. For 74 FE at 5000h, d is -2 and
  // the next address is 5002h, so the target is 5000h, printed as 20480.
  const auto d = int8_t(r.u8());
  return dec(uint16_t(r.next_address() + d));
}

// Returns an empty string for an opcode it does not know. Repeat and lock prefixes go into prefix
// and not the result, so that an empty result still means failure.
inline std::string decode(Reader& r, std::string& prefix) {
  std::string segment;
  for (;;) {
    const uint8_t op = r.u8();
    if (!r.ok()) return "";
    const bool w = op & 1;
    switch (op) {
      // Bits 3 and 4 of the prefix number the segment register: 2Eh >> 3 is 5, and 5 & 3 is 1, CS.
      // The continue goes on with the loop to the next byte; a later override replaces an earlier
      // one.
      case 0x26: case 0x2E: case 0x36: case 0x3E: segment = std::string(kSeg[(op >> 3) & 3]) + ":"; continue;
      case 0xF0: prefix += "LOCK "; continue;
      case 0xF2: prefix += "REPNE "; continue;
      case 0xF3: prefix += "REP "; continue;
      default: break;
    }
    // Each of the eight operations has six forms in its low three bits. 3Dh gives operation 7 and
    // form 5: CMP AX with a word. Values 6 and 7 are segment pushes and pops, prefixes or decimal
    // adjustments.
    if (op < 0x40 && (op & 7) < 6) {
      const char* name = kAlu[op >> 3];
      if ((op & 7) == 4) return std::string(name) + " AL," + dec(r.u8());
      if ((op & 7) == 5) return std::string(name) + " AX," + dec(r.u16());
      const ModRm x = read_modrm(r, segment);
      // Bit 1 is the direction. In 02 D9 it is set, so the reg field 3 comes first and r/m 1
      // second: ADD BL,CL.
      if (op & 2) return std::string(name) + " " + reg_text(x.reg, w) + "," + rm_text(x, w, false);
      return std::string(name) + " " + rm_text(x, w, false) + "," + reg_text(x.reg, w);
    }
    switch (op) {
      case 0x06: case 0x0E: case 0x16: case 0x1E: return std::string("PUSH ") + kSeg[(op >> 3) & 3];
      case 0x07: case 0x17: case 0x1F: return std::string("POP ") + kSeg[(op >> 3) & 3];
      case 0x27: return "DAA";
      case 0x2F: return "DAS";
      case 0x37: return "AAA";
      case 0x3F: return "AAS";
      case 0x90: return "NOP";
      case 0x98: return "CBW";
      case 0x99: return "CWD";
      // The offset is stored before the segment, hence the separate read: 9A 78 56 34 12 becomes
      // 12345678h, printed in decimal.
      case 0x9A: { const uint16_t off = r.u16(); return "CALLF " + dec(uint32_t(r.u16()) << 16 | off); }
      case 0x9B: return "WAIT";
      case 0x9C: return "PUSHF";
      case 0x9D: return "POPF";
      case 0x9E: return "SAHF";
      case 0x9F: return "LAHF";
      case 0xA0: return "MOV AL," + segment + "[" + dec(r.u16()) + "]";
      case 0xA1: return "MOV AX," + segment + "[" + dec(r.u16()) + "]";
      case 0xA2: return "MOV " + segment + "[" + dec(r.u16()) + "],AL";
      case 0xA3: return "MOV " + segment + "[" + dec(r.u16()) + "],AX";
      case 0xA4: return "MOVSB";
      case 0xA5: return "MOVSW";
      case 0xA6: return "CMPSB";
      case 0xA7: return "CMPSW";
      case 0xA8: return "TEST AL," + dec(r.u8());
      case 0xA9: return "TEST AX," + dec(r.u16());
      case 0xAA: return "STOSB";
      case 0xAB: return "STOSW";
      case 0xAC: return "LODSB";
      case 0xAD: return "LODSW";
      case 0xAE: return "SCASB";
      case 0xAF: return "SCASW";
      case 0xC2: return "RET " + dec(r.u16());
      case 0xC3: return "RET";
      case 0xCA: return "RETF " + dec(r.u16());
      case 0xCB: return "RETF";
      case 0xCC: return "INT 3";
      case 0xCD: return "INT " + dec(r.u8());
      case 0xCE: return "INTO";
      case 0xCF: return "IRET";
      // Only the decimal base has a name here; another operand byte counts as unknown.
      case 0xD4: return r.u8() == 0x0A ? "AAM" : "";
      case 0xD5: return r.u8() == 0x0A ? "AAD" : "";
      case 0xD7: return "XLAT " + segment;
      case 0xE0: return "LOOPNE " + rel8(r);
      case 0xE1: return "LOOPE " + rel8(r);
      case 0xE2: return "LOOP " + rel8(r);
      case 0xE3: return "JCXZ " + rel8(r);
      case 0xE4: return "IN AL," + dec(r.u8());
      case 0xE5: return "IN AX," + dec(r.u8());
      case 0xE6: return "OUT " + dec(r.u8()) + ",AL";
      case 0xE7: return "OUT " + dec(r.u8()) + ",AX";
      // Adding the unsigned word modulo 65536 works for backward calls too: at 5000h, FFFDh +
      // 5003h wraps to 5000h.
      case 0xE8: { const uint16_t d = r.u16(); return "CALL " + dec(uint16_t(r.next_address() + d)); }
      case 0xE9: { const uint16_t d = r.u16(); return "JMP " + dec(uint16_t(r.next_address() + d)); }
      case 0xEA: { const uint16_t off = r.u16(); return "JMPF " + dec(uint32_t(r.u16()) << 16 | off); }
      case 0xEB: return "JMPS " + rel8(r);
      case 0xEC: return "IN AL,DX";
      case 0xED: return "IN AX,DX";
      case 0xEE: return "OUT DX,AL";
      case 0xEF: return "OUT DX,AX";
      case 0xF4: return "HLT";
      case 0xF5: return "CMC";
      case 0xF8: return "CLC";
      case 0xF9: return "STC";
      case 0xFA: return "CLI";
      case 0xFB: return "STI";
      case 0xFC: return "CLD";
      case 0xFD: return "STD";
      default: break;
    }
    if (op >= 0x40 && op < 0x60) {
      static const char* const kNames[] = {"INC", "DEC", "PUSH", "POP"};
      // Bits 3 and 4 choose the operation and the low three the register: 4Fh gives entry 1 and
      // register 7, DEC DI.
      return std::string(kNames[(op - 0x40) >> 3]) + " " + kReg16[op & 7];
    }
    if (op >= 0x70 && op < 0x80) return std::string(kJcc[op & 15]) + " " + rel8(r);
    if (op > 0x90 && op < 0x98) return std::string("XCHG AX,") + kReg16[op & 7];
    if (op >= 0xB0 && op < 0xB8) return std::string("MOV ") + kReg8[op & 7] + "," + dec(r.u8());
    if (op >= 0xB8 && op < 0xC0) return std::string("MOV ") + kReg16[op & 7] + "," + dec(r.u16());
    if (op >= 0xD8 && op <= 0xDF) {
      const ModRm x = read_modrm(r, segment);
      // ESC's operand may be any register: its width is not encoded, so a
      // register operand reads as the 16-bit name.
      return "ESC " + dec((op & 7) << 3 | x.reg) + "," + rm_text(x, true, false);
    }
    // Opcodes still left are read as having a ModRM byte, and any that are not listed below end in
    // the default. Reading it here, before the switch, puts immediates after the displacement, as
    // they are stored.
    const ModRm x = read_modrm(r, segment);
    switch (op) {
      case 0x80: case 0x81: case 0x83: {
        const bool wide = op != 0x80;
        uint16_t v = op == 0x81 ? r.u16() : r.u8();
        // The single byte stands for a word, so it is sign-extended before printing: 83 EA 80
        // reads as SUB DX,65408, which is -128 in 16 bits.
        if (op == 0x83) v = uint16_t(int16_t(int8_t(v)));
        return std::string(kAlu[x.reg]) + " " + rm_text(x, wide, true) + "," + dec(v);
      }
      case 0x84: case 0x85: return "TEST " + rm_text(x, w, false) + "," + reg_text(x.reg, w);
      case 0x86: case 0x87: return "XCHG " + reg_text(x.reg, w) + "," + rm_text(x, w, false);
      case 0x88: case 0x89: return "MOV " + rm_text(x, w, false) + "," + reg_text(x.reg, w);
      case 0x8A: case 0x8B: return "MOV " + reg_text(x.reg, w) + "," + rm_text(x, w, false);
      case 0x8C: return "MOV " + rm_text(x, true, false) + "," + kSeg[x.reg & 3];
      case 0x8D: return "LEA " + reg_text(x.reg, true) + "," + x.memory;
      case 0x8E: return std::string("MOV ") + kSeg[x.reg & 3] + "," + rm_text(x, true, false);
      case 0x8F: return "POP " + rm_text(x, true, false);
      case 0xC4: return "LES " + reg_text(x.reg, true) + "," + x.memory;
      case 0xC5: return "LDS " + reg_text(x.reg, true) + "," + x.memory;
      case 0xC6: return "MOV " + rm_text(x, false, true) + "," + dec(r.u8());
      case 0xC7: return "MOV " + rm_text(x, true, true) + "," + dec(r.u16());
      case 0xD0: case 0xD1: return std::string(kShift[x.reg]) + " " + rm_text(x, w, true) + ",1";
      case 0xD2: case 0xD3: return std::string(kShift[x.reg]) + " " + rm_text(x, w, true) + ",CL";
      case 0xF6: case 0xF7:
        // TEST alone in this group has an immediate, and just the branch chosen by w reads from
        // the input.
        if (x.reg < 2) return "TEST " + rm_text(x, w, true) + "," + dec(w ? r.u16() : r.u8());
        return std::string(kGroup3[x.reg]) + " " + rm_text(x, w, true);
      case 0xFE: case 0xFF: {
        static const char* const kNames[] = {"INC", "DEC", "CALL", "CALLF", "JMP", "JMPF", "PUSH", "?"};
        if (x.reg < 2) return std::string(kNames[x.reg]) + " " + rm_text(x, w, true);
        // The byte opcode FEh has only INC and DEC; the transfers and PUSH exist as words under
        // FFh.
        if (!w) return "";
        return std::string(kNames[x.reg]) + " " + rm_text(x, true, false);
      }
      default: return "";
    }
  }
}

}  // namespace disassembler_detail

// Disassembles the instruction in bytes[0..] (size bytes available), which
// sits at address `address` (for relative targets).
inline Disassembly disassemble(const uint8_t* bytes, unsigned size, uint16_t address) {
  using namespace disassembler_detail;
  Reader r(bytes, size, address);
  std::string prefix;
  const std::string text = decode(r, prefix);
  // Both checks are needed: cut-off input can still yield plausible text, because missing bytes
  // read as 0.
  if (!r.ok() || text.empty()) return {};
  // The length counts the prefix bytes too, so a caller can step straight to the next instruction.
  return {prefix + text, r.used()};
}

}  // namespace kvo::test
