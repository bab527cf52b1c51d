/*
 * Keeps the assembler's position and options in the interpreter's own state and writes assembled
 * bytes through them. An Emitter fixes the OPT value and both start addresses when it is built,
 * while byte() reads P% and O% afresh from memory each time. P% is therefore up to date after
 * every byte, which the encoder relies on for relative jumps.
 */
#include "asm/asm_emitter.h"

namespace kvo::assembler {

namespace {

uint16_t static_address(const Interpreter& in, char name) { return in.ws.static_integer_address(name - '@'); }

}  // namespace

uint8_t opt_value(const Interpreter& in) { return uint8_t(in.ws.list_options() >> 4); }

void set_opt_value(Interpreter& in, uint8_t value) {
  // The low four bits are kept: options &35 with value 2 give &25.
  in.ws.set_list_options(uint8_t((in.ws.list_options() & 0x0F) | (value & 0x0F) << 4));
}

uint16_t assembly_address(const Interpreter& in) { return in.mem.word(static_address(in, 'P')); }

Emitter::Emitter(Interpreter& in)
    : in_(in), opt_(opt_value(in)), start_address_(assembly_address(in)), store_start_(start_address_) {
  if (opt_ & opt::kStoreAtO) store_start_ = in.mem.word(static_address(in, 'O'));
}

// P% and O% keep their upper halves: only the low word moves (and wraps).
void Emitter::byte(uint8_t b) {
  const uint16_t p = static_address(in_, 'P');
  const uint16_t at_p = in_.mem.word(p);
  if (opt_ & opt::kStoreAtO) {
    const uint16_t o = static_address(in_, 'O');
    const uint16_t at_o = in_.mem.word(o);
    in_.mem.set_byte(at_o, b);
    in_.mem.set_word(o, uint16_t(at_o + 1));
  } else {
    in_.mem.set_byte(at_p, b);
  }
  in_.mem.set_word(p, uint16_t(at_p + 1));
  ++count_;
}

uint16_t Emitter::address() const { return assembly_address(in_); }

}  // namespace kvo::assembler
