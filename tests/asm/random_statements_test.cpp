// Several hundred random statements, assembled and read back by the
// independent disassembler: the text it gives must be the statement meant
// and the length the one the encoding rules give (short accumulator
// forms, sign-extended immediates, the displacement size).
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "asm/assembler_fixture.h"
#include "asm/disassembler.h"

namespace kvo::test {
namespace {

// Each statement comes with its source text, its expected disassembly and its expected length, all
// built from the same random choices, so the assembler's own output never feeds the expectation.
// next() picks an instruction family; the family method draws operands, calling memory() and
// number() for varied spellings, and returns a Generated. The first test assembles that text at a
// fixed address, checks the byte count, then has the bytes disassembled and compares the result.
// The second test builds no expectation and only checks how assembly ends on jumbled input.
const char* const kR8[] = {"AL", "CL", "DL", "BL", "AH", "CH", "DH", "BH"};
// The position of a name is its register number in the encoding. Index 0 must stay the accumulator
// in both register lists, because the length rules below test r1 == 0 for the short forms.
const char* const kR16[] = {"AX", "CX", "DX", "BX", "SP", "BP", "SI", "DI"};
const char* const kSegs[] = {"ES", "CS", "SS", "DS"};
// Index 6 has to be BP alone: memory() tests for that number when it sizes the displacement.
const char* const kForms[] = {"BX+SI", "BX+DI", "BP+SI", "BP+DI", "SI", "DI", "BP", "BX"};

struct Generated {
  std::string text;       // what is assembled
  std::string canonical;  // what the disassembler must give
  unsigned length = 0;    // the bytes it must take
};

// An operand: its text, its canonical form and the bytes it adds after
// the opcode (ModRM and displacement) or before it (overrides).
struct Mem {
  std::string text, canonical;
  // Ranges from 1, a ModRM byte alone, to 3, a ModRM byte with a 16-bit displacement or address.
  unsigned extra = 0;     // ModRM + displacement
  unsigned prefixes = 0;  // segment override
  // Set for a bare address without base or index registers. MOV needs it, since the accumulator
  // has a shorter encoding for exactly that operand.
  bool direct = false;
};

class Generator {
 public:
  explicit Generator(uint32_t seed) : rng_(seed) {}

  // Gives 0 to n - 1, so n must be positive.
  int pick(int n) { return int(rng_() % unsigned(n)); }
  // Both ends are included: range(-128, 127) picks among 256 values.
  int range(int lo, int hi) { return lo + pick(hi - lo + 1); }
  template <size_t N> const char* one(const char* const (&names)[N]) { return names[pick(int(N))]; }

  // A 16-bit immediate, often near the sign-extension boundary.
  int imm16() {
    // The last range spans the signed and the unsigned spelling of a word, so -1 and 65535 can
    // both turn up; they assemble to the same bits and are both expected back as 65535.
    switch (pick(3)) {
      case 0: return range(-128, 127);
      case 1: return range(-300, 300);
      default: return range(-32768, 65535);
    }
  }

  std::string number(int v) {
    char b[16];
    // Only values from zero up may take the hexadecimal form, so 255 becomes &FF or 255 while -5
    // stays decimal. The choice affects the source text alone; canonical text is decimal.
    if (v >= 0 && pick(2)) {
      std::snprintf(b, sizeof b, "&%X", unsigned(v));
    } else {
      std::snprintf(b, sizeof b, "%d", v);
    }
    return b;
  }

  Mem memory() {
    Mem m;
    std::string seg_text, seg_canon;
    // One operand in six gets a segment override. It costs one byte before the opcode and is kept
    // apart from extra, so callers must add both counts.
    if (pick(6) == 0) {
      const char* s = one(kSegs);
      seg_text = std::string(s) + ":";
      seg_canon = seg_text;
      m.prefixes = 1;
    }
    if (pick(6) == 0) {
      const int a = range(0, 0xFFFF);
      m.text = seg_text + "[" + number(a) + "]";
      m.canonical = seg_canon + "[" + std::to_string(a) + "]";
      // A direct address takes a ModRM byte and always two address bytes, however small the
      // address is: [5] still counts 3.
      m.extra = 3;
      m.direct = true;
      return m;
    }
    const int form = pick(8);
    int d = 0;
    // The five ranges meet at the points where the encoding changes size: zero, the signed byte
    // limits 127 and -128, and the first values beyond them, 128 and -129.
    switch (pick(5)) {
      case 0: d = 0; break;
      case 1: d = range(1, 127); break;
      case 2: d = range(-128, -1); break;
      case 3: d = range(128, 32767); break;
      default: d = range(-32768, -129); break;
    }
    const std::string base = kForms[form];
    const std::string sign = d < 0 ? "-" : "+";
    // The sign is held separately so that the number can be placed before or after the brackets.
    // Negating is safe for -32768, because d is an int and 32768 fits.
    const std::string magnitude = std::to_string(d < 0 ? -d : d);
    if (d == 0) {
      m.text = pick(2) ? "[" + base + "]" : "[" + spaced(base) + "]";
    } else {
      // Three spellings of one operand: for BX and -5 they are [BX-5], [BX]-5 and -5[BX]. All must
      // read back as [BX-5].
      switch (pick(3)) {
        case 0: m.text = "[" + base + sign + magnitude + "]"; break;
        case 1: m.text = "[" + base + "]" + sign + magnitude; break;
        default: m.text = (d < 0 ? "-" : "") + magnitude + "[" + base + "]"; break;
      }
    }
    m.text = seg_text + m.text;
    m.canonical = seg_canon + "[" + base + (d == 0 ? "" : sign + magnitude) + "]";
    // BP without a displacement has no encoding of its own, as its slot in the ModRM byte means a
    // direct address. It therefore carries a zero displacement byte: [BP] counts 2 where [BX]
    // counts 1, and [BX+200] counts 3.
    const bool bp_alone = form == 6;
    m.extra = 1 + (d == 0 && !bp_alone ? 0 : (d >= -128 && d <= 127) ? 1 : 2);
    return m;
  }

  // Puts blanks round the plus sign, turning BX+SI into BX + SI, to check that blanks inside the
  // brackets do not matter. A single register name comes back unchanged.
  static std::string spaced(const std::string& base) {
    std::string r;
    for (char c : base) r += c == '+' ? std::string(" + ") : std::string(1, c);
    return r;
  }

  // Arithmetic holds two of the twelve draws, so it comes up twice as often as any other family.
  Generated next() {
    switch (pick(12)) {
      case 0: case 1: return arithmetic();
      case 2: return mov();
      case 3: return test_or_xchg();
      case 4: return unary();
      case 5: return shift();
      case 6: return stack_and_addresses();
      case 7: return short_jump();
      case 8: return transfer();
      case 9: return ports_and_interrupts();
      case 10: return plain();
      default: return prefixed();
    }
  }

 private:
  // The disassembler shows immediates unsigned, so a negative value is masked to its width first:
  // -1 becomes 65535 here and 255 in u8.
  static std::string u16(int v) { return std::to_string(unsigned(v) & 0xFFFF); }
  static std::string u8(int v) { return std::to_string(unsigned(v) & 0xFF); }
  // The value is narrowed to 16 bits before the comparison, because what matters is the word the
  // processor sees. 65535 is -1 and fits a sign-extended byte; 255 does not, as extending FF would
  // give FFFF.
  static bool fits8(int v) { return int16_t(v) >= -128 && int16_t(v) <= 127; }

  // One mnemonic in four is put in lower case to check that case is ignored. Setting bit 0x20 does
  // this for capital letters only, so names passed in must consist of those. Expected text uses
  // the unchanged name.
  std::string mnemonic(const std::string& m) {
    if (pick(4) != 0) return m;
    std::string r = m;
    for (char& c : r) c = char(c | 0x20);
    return r;
  }

  Generated arithmetic() {
    static const char* const kOps[] = {"ADD", "OR", "ADC", "SBB", "AND", "SUB", "XOR", "CMP"};
    const std::string op = one(kOps);
    // The three logical operations are expected with a full word immediate even when the value is
    // small; the other five may use the sign-extended byte.
    const bool extends = op != "OR" && op != "AND" && op != "XOR";
    const std::string m = mnemonic(op) + " ";
    const int r1 = pick(8), r2 = pick(8);
    switch (pick(7)) {
      case 0: return {m + kR8[r1] + "," + kR8[r2], op + " " + kR8[r1] + "," + kR8[r2], 2};
      case 1: return {m + kR16[r1] + "," + kR16[r2], op + " " + kR16[r1] + "," + kR16[r2], 2};
      case 2: {
        const Mem x = memory();
        const bool wide = pick(2);
        const std::string r = wide ? kR16[r1] : kR8[r1];
        // Either operand order costs the same, since the direction is a bit of the opcode. The sum
        // of prefixes, one opcode byte and extra recurs wherever a memory operand is used.
        if (pick(2)) return {m + r + "," + x.text, op + " " + r + "," + x.canonical, x.prefixes + 1 + x.extra};
        return {m + x.text + "," + r, op + " " + x.canonical + "," + r, x.prefixes + 1 + x.extra};
      }
      case 3: {
        const int v = range(-128, 255);
        // AL has an opcode without a ModRM byte, which saves one byte over the other byte
        // registers.
        if (r1 == 0) return {m + "AL," + number(v), op + " AL," + u8(v), 2};
        return {m + kR8[r1] + "," + number(v), op + " " + kR8[r1] + "," + u8(v), 3};
      }
      case 4: {
        const int v = imm16();
        // The short AX form always holds a full word, so it is 3 bytes for any value. For another
        // register, ADD BX,5 takes 3 bytes, ADD BX,300 takes 4, and OR BX,5 also takes 4.
        if (r1 == 0) return {m + "AX," + number(v), op + " AX," + u16(v), 3};
        return {m + kR16[r1] + "," + number(v), op + " " + kR16[r1] + "," + u16(v), extends && fits8(v) ? 3u : 4u};
      }
      default: {
        const Mem x = memory();
        // The size must be written out here, as neither a memory operand nor a number says how
        // wide the operation is.
        if (pick(2)) {
          const int v = range(-128, 255);
          return {m + "BYTE PTR " + x.text + "," + number(v), op + " BYTE PTR " + x.canonical + "," + u8(v),
                  x.prefixes + 1 + x.extra + 1};
        }
        const int v = imm16();
        // For example, ADD WORD PTR [BX],-1 is opcode, ModRM and one immediate byte, 3 in all;
        // with 300 the immediate needs two bytes and the total is 4.
        return {m + "WORD PTR " + x.text + "," + number(v), op + " WORD PTR " + x.canonical + "," + u16(v),
                x.prefixes + 1 + x.extra + (extends && fits8(v) ? 1 : 2)};
      }
    }
  }

  Generated mov() {
    const std::string m = mnemonic("MOV") + " ";
    const int r1 = pick(8), r2 = pick(8);
    switch (pick(6)) {
      case 0: {
        const bool wide = pick(2);
        const std::string a = wide ? kR16[r1] : kR8[r1], b = wide ? kR16[r2] : kR8[r2];
        return {m + a + "," + b, "MOV " + a + "," + b, 2};
      }
      case 1: {
        const Mem x = memory();
        const bool wide = pick(2);
        const std::string r = wide ? kR16[r1] : kR8[r1];
        // Moving AL or AX to or from a direct address needs no ModRM byte: MOV AL,[100] is 3 bytes
        // and MOV CL,[100] is 4. An override adds its byte in both cases.
        const unsigned length = x.prefixes + (x.direct && r1 == 0 ? 3 : 1 + x.extra);
        if (pick(2)) return {m + r + "," + x.text, "MOV " + r + "," + x.canonical, length};
        return {m + x.text + "," + r, "MOV " + x.canonical + "," + r, length};
      }
      case 2: {
        if (pick(2)) {
          const int v = range(-128, 255);
          // The register number sits in the opcode, so there is no ModRM byte. Unlike arithmetic,
          // MOV has no sign-extended form, and a word immediate always takes two bytes.
          return {m + kR8[r1] + "," + number(v), "MOV " + std::string(kR8[r1]) + "," + u8(v), 2};
        }
        const int v = imm16();
        return {m + kR16[r1] + "," + number(v), "MOV " + std::string(kR16[r1]) + "," + u16(v), 3};
      }
      case 3: {
        const Mem x = memory();
        const bool wide = pick(2);
        const int v = wide ? imm16() : range(-128, 255);
        const std::string size = wide ? "WORD PTR " : "BYTE PTR ";
        return {m + size + x.text + "," + number(v), "MOV " + size + x.canonical + "," + (wide ? u16(v) : u8(v)),
                x.prefixes + 1 + x.extra + (wide ? 2 : 1)};
      }
      case 4: {
        const char* s = one(kSegs);
        if (pick(2)) return {m + kR16[r1] + "," + s, "MOV " + std::string(kR16[r1]) + "," + s, 2};
        const Mem x = memory();
        return {m + x.text + "," + s, "MOV " + x.canonical + "," + s, x.prefixes + 1 + x.extra};
      }
      default: {
        // CS may be stored but not loaded, so the destinations have a list of their own instead of
        // kSegs.
        static const char* const kLoadable[] = {"ES", "SS", "DS"};
        const char* s = one(kLoadable);
        if (pick(2)) return {m + s + "," + kR16[r1], "MOV " + std::string(s) + "," + kR16[r1], 2};
        const Mem x = memory();
        return {m + s + "," + x.text, "MOV " + std::string(s) + "," + x.canonical, x.prefixes + 1 + x.extra};
      }
    }
  }

  Generated test_or_xchg() {
    const int r1 = pick(8), r2 = pick(8);
    const bool wide = pick(2);
    const std::string a = wide ? kR16[r1] : kR8[r1], b = wide ? kR16[r2] : kR8[r2];
    if (pick(2)) {
      const std::string m = mnemonic("TEST") + " ";
      switch (pick(4)) {
        case 0: return {m + a + "," + b, "TEST " + b + "," + a, 2};  // reg = first, shown as r/m,reg
        case 1: {
          const Mem x = memory();
          // TEST gives the same result in either order and has one encoding for it, so both
          // spellings must read back with the memory operand first.
          if (pick(2)) return {m + a + "," + x.text, "TEST " + x.canonical + "," + a, x.prefixes + 1 + x.extra};
          return {m + x.text + "," + a, "TEST " + x.canonical + "," + a, x.prefixes + 1 + x.extra};
        }
        case 2: {
          const int v = wide ? imm16() : range(-128, 255);
          const unsigned imm = wide ? 2 : 1;
          // The accumulator form drops the ModRM byte. TEST has no sign-extended immediate, so
          // TEST AX,5 is 3 bytes and TEST BX,5 is 4.
          return {m + a + "," + number(v), "TEST " + a + "," + (wide ? u16(v) : u8(v)), (r1 == 0 ? 1 : 2) + imm};
        }
        default: {
          const Mem x = memory();
          const int v = wide ? imm16() : range(-128, 255);
          const std::string size = wide ? "WORD PTR " : "BYTE PTR ";
          return {m + size + x.text + "," + number(v), "TEST " + size + x.canonical + "," + (wide ? u16(v) : u8(v)),
                  x.prefixes + 1 + x.extra + (wide ? 2 : 1)};
        }
      }
    }
    const std::string m = mnemonic("XCHG") + " ";
    if (pick(2)) {
      const Mem x = memory();
      // Exchanging is symmetric, so the register is shown first whichever way round it was
      // written.
      if (pick(2)) return {m + a + "," + x.text, "XCHG " + a + "," + x.canonical, x.prefixes + 1 + x.extra};
      return {m + x.text + "," + a, "XCHG " + a + "," + x.canonical, x.prefixes + 1 + x.extra};
    }
    // This must come before the next check, which would also accept two zeros. Exchanging AX with
    // itself gives the very byte that is NOP, and the disassembler can only show it as such.
    if (wide && r1 == 0 && r2 == 0) return {m + "AX,AX", "NOP", 1};
    // One index is zero here, so the sum is the index of the other register: AX with BX gives 0 +
    // 3, which is BX. The short form exists for words only, so AL falls through to 2 bytes.
    if (wide && (r1 == 0 || r2 == 0)) return {m + a + "," + b, "XCHG AX," + std::string(kR16[r1 + r2]), 1};
    return {m + a + "," + b, "XCHG " + a + "," + b, 2};
  }

  Generated unary() {
    static const char* const kOps[] = {"INC", "DEC", "NOT", "NEG", "MUL", "IMUL", "DIV", "IDIV"};
    const std::string op = one(kOps);
    const std::string m = mnemonic(op) + " ";
    const int r = pick(8);
    switch (pick(3)) {
      case 0: return {m + kR8[r], op + " " + kR8[r], 2};
      // Only INC and DEC have one-byte opcodes for word registers; their byte forms need a ModRM
      // byte like the rest.
      case 1: return {m + kR16[r], op + " " + kR16[r], op == "INC" || op == "DEC" ? 1u : 2u};
      default: {
        const Mem x = memory();
        const std::string size = pick(2) ? "WORD PTR " : "BYTE PTR ";
        return {m + size + x.text, op + " " + size + x.canonical, x.prefixes + 1 + x.extra};
      }
    }
  }

  Generated shift() {
    static const char* const kOps[] = {"ROL", "ROR", "RCL", "RCR", "SHL", "SAL", "SHR", "SAR"};
    const std::string op = one(kOps);
    // SAL and SHL are two names for one encoding, so the name written cannot be recovered from the
    // bytes.
    const std::string shown = op == "SAL" ? "SHL" : op;
    // The count is a bit of the opcode, not an operand byte, so it does not change the length.
    const std::string count = pick(2) ? "1" : "CL";
    const std::string m = mnemonic(op) + " ";
    const int r = pick(8);
    switch (pick(3)) {
      case 0: return {m + kR8[r] + "," + count, shown + " " + kR8[r] + "," + count, 2};
      case 1: return {m + kR16[r] + "," + count, shown + " " + kR16[r] + "," + count, 2};
      default: {
        const Mem x = memory();
        const std::string size = pick(2) ? "WORD PTR " : "BYTE PTR ";
        return {m + size + x.text + "," + count, shown + " " + size + x.canonical + "," + count,
                x.prefixes + 1 + x.extra};
      }
    }
  }

  Generated stack_and_addresses() {
    const int r = pick(8);
    switch (pick(4)) {
      case 0: {
        const std::string op = pick(2) ? "PUSH" : "POP";
        return {mnemonic(op) + " " + kR16[r], op + " " + kR16[r], 1};
      }
      case 1: {
        // POP leaves out CS, while PUSH draws from all four segment registers.
        static const char* const kPoppable[] = {"ES", "SS", "DS"};
        if (pick(2)) {
          const char* s = one(kSegs);
          return {"PUSH " + std::string(s), "PUSH " + std::string(s), 1};
        }
        const char* s = one(kPoppable);
        return {"POP " + std::string(s), "POP " + std::string(s), 1};
      }
      case 2: {
        const std::string op = pick(2) ? "PUSH" : "POP";
        const Mem x = memory();
        // No size is written, since stack operations on memory always move a word.
        return {mnemonic(op) + " " + x.text, op + " " + x.canonical, x.prefixes + 1 + x.extra};
      }
      default: {
        static const char* const kOps[] = {"LEA", "LDS", "LES"};
        const std::string op = one(kOps);
        const Mem x = memory();
        return {mnemonic(op) + " " + kR16[r] + "," + x.text, op + " " + kR16[r] + "," + x.canonical,
                x.prefixes + 1 + x.extra};
      }
    }
  }

  Generated short_jump() {
    struct Alias {
      const char* written;
      const char* shown;
    };
    // Several conditions have synonyms that share one opcode; shown is the one name the
    // disassembler uses for it. JNAE, JC and JB, for instance, all read back as JB.
    static const Alias kJumps[] = {
        {"JO", "JO"},     {"JNO", "JNO"},   {"JB", "JB"},       {"JC", "JB"},      {"JNAE", "JB"},
        {"JAE", "JAE"},   {"JNB", "JAE"},   {"JNC", "JAE"},     {"JE", "JE"},      {"JZ", "JE"},
        {"JNE", "JNE"},   {"JNZ", "JNE"},   {"JBE", "JBE"},     {"JNA", "JBE"},    {"JA", "JA"},
        {"JNBE", "JA"},   {"JS", "JS"},     {"JNS", "JNS"},     {"JP", "JP"},      {"JPE", "JP"},
        {"JNP", "JNP"},   {"JPO", "JNP"},   {"JL", "JL"},       {"JNGE", "JL"},    {"JGE", "JGE"},
        {"JNL", "JGE"},   {"JLE", "JLE"},   {"JNG", "JLE"},     {"JG", "JG"},      {"JNLE", "JG"},
        {"LOOPNE", "LOOPNE"}, {"LOOPNZ", "LOOPNE"}, {"LOOPE", "LOOPE"}, {"LOOPZ", "LOOPE"},
        {"LOOP", "LOOP"}, {"JCXZ", "JCXZ"}, {"JMPS", "JMPS"},
    };
    const Alias& a = kJumps[pick(int(std::size(kJumps)))];
    // The displacement counts from the byte after the two-byte jump, so 0x5002 is the base for a
    // jump at 0x5000. Targets run from 0x4F82 to 0x5081, the exact reach of a signed byte.
    const int target = 0x5002 + range(-128, 127);
    return {mnemonic(a.written) + " " + number(target), std::string(a.shown) + " " + std::to_string(target), 2};
  }

  Generated transfer() {
    const int r = pick(8);
    switch (pick(6)) {
      case 0: case 1: {
        const std::string op = pick(2) ? "JMP" : "CALL";
        const int target = range(0, 0xFFFF);
        // These stay at 3 bytes even for a near target, because the short jump has its own
        // mnemonic, JMPS.
        return {mnemonic(op) + " " + number(target), op + " " + std::to_string(target), 3};
      }
      case 2: {
        const std::string op = pick(2) ? "JMP" : "CALL";
        return {mnemonic(op) + " " + kR16[r], op + " " + kR16[r], 2};
      }
      case 3: {
        static const char* const kOps[] = {"JMP", "CALL", "JMPF", "CALLF"};
        const std::string op = one(kOps);
        const Mem x = memory();
        return {mnemonic(op) + " " + x.text, op + " " + x.canonical, x.prefixes + 1 + x.extra};
      }
      case 4: {
        const std::string op = pick(2) ? "JMPF" : "CALLF";
        // A far target is a segment and an offset in one 32-bit number. It is formatted here
        // because number() takes an int, which cannot hold the upper half of the range. Opcode and
        // four bytes make 5.
        const uint32_t v = rng_();
        char b[16];
        std::snprintf(b, sizeof b, "&%X", v);
        return {mnemonic(op) + " " + b, op + " " + std::to_string(v), 5};
      }
      default: {
        const std::string op = pick(2) ? "RET" : "RETF";
        // Leaving out the operand selects a one-byte opcode. A written operand always takes two
        // more bytes, even when it is 0.
        if (pick(2)) return {mnemonic(op), op, 1};
        const int v = range(0, 0xFFFF);
        return {mnemonic(op) + " " + number(v), op + " " + std::to_string(v), 3};
      }
    }
  }

  Generated ports_and_interrupts() {
    const int v = range(0, 255);
    switch (pick(5)) {
      // INT 3 has a one-byte opcode of its own; other interrupt numbers follow the opcode as a
      // byte.
      case 0: return {mnemonic("INT") + " " + number(v), "INT " + std::to_string(v), v == 3 ? 1u : 2u};
      case 1: {
        const std::string acc = pick(2) ? "AL" : "AX";
        if (pick(2)) return {"IN " + acc + "," + number(v), "IN " + acc + "," + std::to_string(v), 2};
        return {"IN " + acc + ",DX", "IN " + acc + ",DX", 1};
      }
      case 2: {
        const std::string acc = pick(2) ? "AL" : "AX";
        if (pick(2)) return {"OUT " + number(v) + "," + acc, "OUT " + std::to_string(v) + "," + acc, 2};
        return {"OUT DX," + acc, "OUT DX," + acc, 1};
      }
      case 3: {
        // The ESC number has six bits, split between the opcode and the middle field of the ModRM
        // byte, hence the limit of 63 and no extra byte.
        const int n = range(0, 63);
        if (pick(2)) {
          const int r = pick(8);
          const std::string reg = pick(2) ? kR8[r] : kR16[r];
          // Only the register number is encoded, not its width, so ESC 5,CL must read back as ESC
          // 5,CX.
          return {"ESC " + number(n) + "," + reg, "ESC " + std::to_string(n) + "," + kR16[r], 2};
        }
        const Mem x = memory();
        return {"ESC " + number(n) + "," + x.text, "ESC " + std::to_string(n) + "," + x.canonical,
                x.prefixes + 1 + x.extra};
      }
      default: {
        // The operand of XLAT yields no bytes apart from a segment override, so the address is
        // lost on reading back. The blank after the name is part of the expected text.
        if (pick(2)) return {"XLAT [0]", "XLAT ", 1};
        const char* s = one(kSegs);
        return {"XLAT " + std::string(s) + ":[" + number(range(0, 0xFFFF)) + "]", "XLAT " + std::string(s) + ":", 2};
      }
    }
  }

  Generated plain() {
    static const char* const kOps[] = {"AAA", "AAS", "CBW", "CLC", "CLD", "CLI", "CMC", "CMPSB", "CMPSW",
                                       "CWD", "DAA", "DAS", "HLT", "INTO", "IRET", "LAHF", "LODSB", "LODSW",
                                       "MOVSB", "MOVSW", "NOP", "POPF", "PUSHF", "SAHF", "SCASB", "SCASW",
                                       "STC", "STD", "STI", "STOSB", "STOSW", "WAIT", "AAD", "AAM"};
    const std::string op = one(kOps);
    // AAD and AAM carry a second byte, the number base; the others are single opcodes.
    return {mnemonic(op), op, op == "AAD" || op == "AAM" ? 2u : 1u};
  }

  Generated prefixed() {
    struct Prefix {
      const char* written;
      const char* shown;
    };
    static const Prefix kPrefixes[] = {{"REP", "REP"},     {"REPE", "REP"},     {"REPZ", "REP"},
                                       {"REPNE", "REPNE"}, {"REPNZ", "REPNE"}, {"LOCK", "LOCK"}};
    const Prefix& p = kPrefixes[pick(int(std::size(kPrefixes)))];
    // The prefix is put on any plain or arithmetic statement, sensible or not, because only the
    // bytes are checked and nothing is run. It precedes a segment override and adds one byte.
    Generated g = pick(2) ? plain() : arithmetic();
    return {std::string(p.written) + " " + g.text, std::string(p.shown) + " " + g.canonical, g.length + 1};
  }

  std::mt19937 rng_;
};

TEST_F(AssemblerTest, RandomStatementsReadBackAsWritten) {
  // The fixed seed makes a failing statement come up again on the next run.
  Generator gen(20261226);
  constexpr int kStatements = 800;
  for (int i = 0; i < kStatements; ++i) {
    const Generated g = gen.next();
    // Clears away what the previous statement left, so old bytes cannot pass for output of this
    // one.
    for (uint16_t a = kOrigin; a < kOrigin + 16; ++a) mem().set_byte(a, 0xFF);
    set_p(kOrigin);
    const int error = error_of([&] { assemble_text(g.text); });
    ASSERT_EQ(error, kNoError) << g.text;
    const std::vector<uint8_t> bytes = emitted();
    // A wrong byte count ends the test, whereas differences in the disassembly below are recorded
    // and the loop goes on.
    ASSERT_EQ(bytes.size(), g.length) << g.text << " -> " << hex(bytes);
    // The origin is passed because relative jumps store a distance, and the expected text gives
    // absolute targets.
    const Disassembly d = disassemble(bytes.data(), unsigned(bytes.size()), kOrigin);
    EXPECT_EQ(d.length, g.length) << g.text << " -> " << hex(bytes);
    EXPECT_EQ(d.text, g.canonical) << g.text << " -> " << hex(bytes);
  }
}

// Soups of assembly fragments, punctuation and the keyword tokens the
// assembler accepts: each either assembles or raises a BASIC error, never
// anything worse (the sanitizer build watches for the worse).
TEST_F(AssemblerTest, GarbageEndsInAnErrorAtWorst) {
  // The pieces are joined without separators, so they can form whole operands, such as [BX with
  // +SI and ], as well as broken words.
  static const char* const kFragments[] = {
      "MOV", "ADD", "JMP", "CALL", "LOOP", "REP", "LOCK", "DB", "DW", "DD", "OPT", "ESC", "INT",
      "SHL", "XCHG", "AX", "AL", "CS", "ES:", "DS", "BYTE", "PTR", "WORD", "[", "]", "[BX", "+SI",
      "[BP", "+", "-", ",", " ", "  ", ":", ";", "\\", ".", ".lab", "lab", "P%", "\"A:]\"", "1",
      "&FFFF", "-129", "300", "6[", "(", ")", "\x80", "\x84", "\xAC", "\x81", "\xA8", "\x8F", "\xD6", "F"};
  std::mt19937 rng(7);
  for (int i = 0; i < 3000; ++i) {
    std::string text;
    const int parts = 1 + int(rng() % 9);
    for (int k = 0; k < parts; ++k) text += kFragments[rng() % std::size(kFragments)];
    set_p(kOrigin);
    set_static('O', 0x7000);
    static const uint8_t kOpts[] = {0, 2, 6, 3};
    // Successive texts cycle through the four option values, so each value meets 750 of the 3000
    // texts.
    set_opt(kOpts[i % 4]);
    // The 2 stands for the closing :] that is added to the text but not counted by text.size().
    const uint16_t end = uint16_t(put(text + ":]", kBlock) + text.size() + 2);
    mem().set_byte(uint16_t(end + 1), 0);  // then the end of the program
    // Both handlers are empty because either outcome is acceptable. An exception of another type
    // is not caught here and fails the test.
    try {
      assemble(in, kBlock);
    } catch (const BasicError&) {
    } catch (const PromptRestart&) {  // a comment ran on past the `]`, to the end of the text
    }
  }
}

}  // namespace
}  // namespace kvo::test
