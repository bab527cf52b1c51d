/*
 * Turns a chosen form and its two operands into machine code. encode() first rejects operands of
 * the wrong kind and hands the irregular cases to encode_special(). It then settles the opcode by
 * adding register numbers and the width and sign-extension bits. Last it emits opcode, ModRM with
 * displacement, and immediate, in that order, because a relative jump is measured from the
 * emitter's P%, which moves with every byte.
 */
#include "asm/asm_encoder.h"

#include "core/errors.h"

namespace kvo::assembler {

namespace {

constexpr uint8_t kInt3 = 0xCC;
constexpr uint8_t kDirectRm = 6;  // mod 00 r/m 110: a 16-bit address; with a base, [BP]

constexpr bool fits_signed_byte(uint16_t v) { return int16_t(v) >= -128 && int16_t(v) <= 127; }

bool reports_errors(const Emitter& out) { return (out.opt() & opt::kReportErrors) != 0; }

// An 8-bit immediate: the low byte, when the upper byte of the low 16 bits
// is &00 or &FF (else "Out of range" while errors are reported).
void emit_ib(Emitter& out, int32_t value) {
  const auto high = uint8_t(uint32_t(value) >> 8);
  if (high != 0x00 && high != 0xFF && reports_errors(out)) signal_error(err::kOutOfRange);
  out.byte(uint8_t(value));
}

void emit_rel8(Emitter& out, int32_t target) {
  // The processor counts from the byte after the displacement, hence the + 1, with 16-bit
  // wrapping. An opcode at &1000 puts the displacement at &1001, so a jump to &1000 gives &1000 -
  // &1002 = &FFFE and emits &FE.
  const auto displacement = uint16_t(uint16_t(target) - uint16_t(out.address() + 1));
  if (!fits_signed_byte(displacement) && reports_errors(out)) signal_error(err::kOutOfRange);
  out.byte(uint8_t(displacement));
}

void emit_dword(Emitter& out, int32_t value) {
  out.word(uint16_t(value));
  out.word(uint16_t(uint32_t(value) >> 16));
}

// The ModRM byte for reg and the r/m operand, then its displacement.
void emit_modrm(Emitter& out, uint8_t reg, const Operand& rm) {
  reg = uint8_t((reg & 7) << 3);
  if (cls::is_register(rm.cls)) return out.byte(uint8_t(0xC0 | reg | (rm.cls & 7)));
  if (rm.cls == cls::kDirect) {
    out.byte(uint8_t(reg | kDirectRm));
    return out.word(uint16_t(rm.value));
  }
  const auto r = uint8_t(rm.cls - cls::kMemFirst);
  const auto d = uint16_t(rm.value);
  // [BP] without a displacement has no encoding of its own, since mod 00 with r/m 6 means a direct
  // address. It falls through and gets a zero displacement byte.
  if (d == 0 && r != kDirectRm) return out.byte(uint8_t(reg | r));
  if (fits_signed_byte(d)) {
    out.byte(uint8_t(0x40 | reg | r));
    return out.byte(uint8_t(d));
  }
  out.byte(uint8_t(0x80 | reg | r));
  out.word(d);
}

// The width BYTE PTR or WORD PTR gives a memory operand.
Size operand_size(const Operand& op1, const Operand& op2) {
  return op1.size != Size::kNone ? op1.size : op2.size;
}

// What the table leaves to special cases: OPT, DB strings, INT 3.
bool encode_special(Interpreter& in, Emitter& out, const Form& form, const Operand& op1) {
  if (form.imm == Imm::kOpt) {
    // The current emitter keeps the OPT value it read when built, so the change shows only in
    // emitters built later.
    set_opt_value(in, uint8_t(op1.value));
    return true;
  }
  if (form.imm == Imm::kDb && op1.is_string) {
    for (uint8_t i = 0; i < op1.string.length; ++i) out.byte(in.mem.byte(uint16_t(op1.string.address + i)));
    return true;
  }
  if (form.mnemonic == Mn::INT && op1.value == 3) {
    out.byte(kInt3);
    return true;
  }
  return false;
}

bool has_opcode(Imm imm) { return imm != Imm::kDb && imm != Imm::kDw && imm != Imm::kDd && imm != Imm::kOpt; }

}  // namespace

void encode(Interpreter& in, Emitter& out, const Form& form, const Operand& op1, const Operand& op2) {
  // Tested before the type check, so a string as shift count gives "Syntax error" and not "Type
  // mismatch".
  if (form.imm == Imm::kShiftOne && (op2.is_string || op2.value != 1)) signal_error(err::kSyntax);
  if ((op1.is_string && form.imm != Imm::kDb) || op2.is_string) signal_error(err::kTypeMismatch);
  if (encode_special(in, out, form, op1)) return;

  uint8_t opcode = form.opcode;
  if (form.modrm == ModRm::kRegInOp1) opcode = uint8_t(opcode + (op1.cls & 7));
  if (form.modrm == ModRm::kRegInOp2) opcode = uint8_t(opcode + (op2.cls & 7));
  // The ESC number is split: bits 3 to 5 go into the opcode, the low three into the ModRM reg
  // field. ESC 29 gives opcode &DB and reg 5.
  if (form.modrm == ModRm::kEsc) opcode = uint8_t(opcode + ((uint32_t(op1.value) >> 3) & 7));
  bool byte_immediate = false;
  if (form.sized) {
    const Size size = operand_size(op1, op2);
    if (size == Size::kNone) signal_error(err::kSizeNeeded);
    opcode = size == Size::kWord ? uint8_t(opcode | 1) : uint8_t(opcode & ~1);
    byte_immediate = size == Size::kByte;
  }
  // Bit 0 is tested after the width has been set, so a sized form is shortened only for words. ADD
  // BX,5 turns &81 into &83 with one immediate byte; 200 does not fit a signed byte and stays a
  // word.
  const bool sign_extends = form.imm == Imm::kIwSx || (form.imm == Imm::kSizedSx && (opcode & 1));
  if (sign_extends && fits_signed_byte(uint16_t(op2.value))) {
    opcode = uint8_t(opcode | 2);
    byte_immediate = true;
  }
  if (has_opcode(form.imm)) out.byte(opcode);

  switch (form.modrm) {
    case ModRm::kSecondByte: out.byte(form.ext); break;
    case ModRm::kRegFirst: emit_modrm(out, op1.cls, op2); break;
    case ModRm::kMemFirst: emit_modrm(out, op2.cls, op1); break;
    case ModRm::kFixed: emit_modrm(out, form.ext, op1); break;
    case ModRm::kEsc: emit_modrm(out, uint8_t(op1.value), op2); break;
    default: break;
  }

  switch (form.imm) {
    case Imm::kIb: emit_ib(out, op2.value); break;
    case Imm::kIb1: emit_ib(out, op1.value); break;
    case Imm::kIw: out.word(uint16_t(op2.value)); break;
    case Imm::kIw1: out.word(uint16_t(op1.value)); break;
    case Imm::kIwSx:
    case Imm::kSized:
    case Imm::kSizedSx:
      if (byte_immediate) {
        out.byte(uint8_t(op2.value));
      } else {
        out.word(uint16_t(op2.value));
      }
      break;
    case Imm::kAddr1: out.word(uint16_t(op1.value)); break;
    case Imm::kAddr2: out.word(uint16_t(op2.value)); break;
    case Imm::kRel8: emit_rel8(out, op1.value); break;
    case Imm::kRel16: out.word(uint16_t(uint16_t(op1.value) - uint16_t(out.address() + 2))); break;
    case Imm::kFar32: emit_dword(out, op1.value); break;
    case Imm::kDb: emit_ib(out, op1.value); break;
    case Imm::kDw: out.word(uint16_t(op1.value)); break;
    case Imm::kDd: emit_dword(out, op1.value); break;
    default: break;
  }
}

}  // namespace kvo::assembler
