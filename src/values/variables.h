// Variables: names, where each kind lives in BASIC memory, lookup, creation,
// storing values, and the assignment statement.
//
// Text positions are uint16_t offsets into BASIC memory, passed by reference
// (uint16_t& pos) throughout the values code: a call reads from pos and
// leaves pos on the first byte it did not use.
//
// Layouts (programs and machine code see them, so they are fixed):
// - Static integers @%, A% to Z%: four bytes each at 4 x (code - '@').
// - VariableRecord, anywhere in the heap, chained in one of 54 lists by the
//   name's first character: link word (0 ends the list), the name from its
//   second character on (with any '$' or '%' and the '(' of an array name),
//   a 0 byte, then the value: a five-byte numeric slot (real), a four-byte
//   integer (name ending '%') or a four-byte string descriptor ('$').
//   Array records continue with the array descriptor (see arrays.h).
// - String descriptor: length, capacity, address word (0 while nothing has
//   been reserved). The text has no terminator.
#pragma once

#include <bit>
#include <cstdint>

#include "core/interpreter.h"
#include "core/text_scan.h"
#include "values/number.h"

namespace kvo {

// Type codes of a variable reference: what sits at its address.
namespace type_code {
constexpr uint8_t kByte = 0x00;             // ?address
constexpr uint8_t kInteger = 0x04;          // integer variables, statics, !address
constexpr uint8_t kReal = 0x05;             // five-byte numeric slot
constexpr uint8_t kStringAtAddress = 0x80;  // $address: bytes ended by CR
constexpr uint8_t kStringVariable = 0x81;   // string descriptor
}  // namespace type_code

constexpr bool is_string_type(uint8_t type) { return (type & 0x80) != 0; }

// An lvalue: the address of a value and what kind of value it is.
struct VariableRef {
  uint16_t address = 0;
  uint8_t type = type_code::kReal;
};


// The 54 list heads: A-Z, '_', '`', a-z. -1 for a character that starts no name.
constexpr int variable_list_index(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c == '_') return 26;
  if (c == '`') return 27;
  if (c >= 'a' && c <= 'z') return 28 + (c - 'a');
  return -1;
}
constexpr int kVariableListCount = 54;
constexpr uint16_t variable_list_head_address(int list) { return uint16_t(0x006C + 2 * list); }
static_assert(variable_list_head_address(kVariableListCount - 1) == 0x00D6);

enum class LookupStatus : uint8_t { kFound, kNotFound, kNotAName };

// The outcome of find_variable.
// - kFound: ref is the value (an array element, an indirection target, ...);
//   pos has moved past the whole reference.
// - kNotFound: the name at pos is valid but has no record; pos is left on the
//   name's first character, link is the word a new record must be linked
//   into (the last record's link, or the list head). is_array tells that the
//   name is followed by '('.
// - kNotAName: pos is unchanged.
// Eight bytes, so that it comes back in one register.
struct Lookup {
  VariableRef ref;
  uint16_t link = 0;
  LookupStatus status = LookupStatus::kNotAName;
  bool is_array = false;
  bool found() const { return status == LookupStatus::kFound; }
};
static_assert(sizeof(Lookup) == 8);

// A found reference built as one 64-bit value: filling the struct field by
// field and reading it back whole (as the caller's register) stalls on the
// store buffer.
inline Lookup found_lookup(VariableRef ref, bool is_array = false) {
  static_assert(uint8_t(LookupStatus::kFound) == 0);
  return std::bit_cast<Lookup>(uint64_t(ref.address) | uint64_t(ref.type) << 16 | uint64_t(is_array) << 56);
}

// Full lvalue lookup at pos (spaces already skipped): static integers,
// dynamic variables, array elements (subscripts evaluated), unary
// indirection (leading '?', '!', '$') and binary indirection (a numeric
// variable or element followed by '?' or '!').
Lookup find_variable(Interpreter& in, uint16_t& pos);

// Lookup of the plain name at pos, without elements or indirection: a found
// array name leaves pos on its '(' and ref.address at the array descriptor.
Lookup find_name(Interpreter& in, uint16_t& pos);

// Appends a record for the name at pos (as left by a failed lookup) to the
// list through link; returns its zeroed value. pos ends after the name, or
// on the '(' of an array name. Raises "No room" when the heap meets the stack.
VariableRef create_variable(Interpreter& in, uint16_t& pos, uint16_t link);

// find_variable, creating the variable when it does not exist. An array name
// that does not exist gets its record (dimension count 0) and then raises
// "Array". A text that is no name gives "Syntax error".
VariableRef find_or_create_variable(Interpreter& in, uint16_t& pos);

// "Type mismatch": a number stored at a string reference.
[[noreturn]] void number_into_string_reference();

// Store a number at a reference: real slot as is; integer by to_int ("Too
// big"); byte by the low 8 bits of to_int. A string reference is a "Type
// mismatch". Every assignment and NEXT stores through it: the two common
// cases (a real slot, an integer into an integer variable) are inline and
// small enough to inline everywhere, the rest is out of line.
void store_converted_number(Interpreter& in, VariableRef ref, Number v);
[[gnu::always_inline]] inline void store_number(Interpreter& in, VariableRef ref, Number v) {
  if (ref.type == type_code::kReal) {
    in.mem.set_word_and_byte(ref.address, v.word, v.exponent);  // the five-byte slot, written inline
  } else if (ref.type == type_code::kInteger && v.is_int()) {
    in.mem.set_dword(ref.address, v.word);
  } else {
    store_converted_number(in, ref, v);
  }
}

// Store the length bytes at source into a string reference: a descriptor by
// the allocation rule (reuse the block, grow it in place while it is the last
// thing in the heap, else a new exactly-sized block at heap_top; "No room"
// when the heap meets the stack), or the bytes plus a CR at the address.
// The source may overlap the variable's own storage or the accumulator.
void store_string(Interpreter& in, VariableRef ref, uint16_t source, uint8_t length);

// The value a numeric reference holds (byte, integer or real slot).
[[gnu::always_inline]] inline Number load_numeric(const Interpreter& in, VariableRef ref) {
  switch (ref.type) {
    case type_code::kByte: return int_value(in.mem.byte(ref.address));
    case type_code::kInteger: return int_value(int32_t(in.mem.dword(ref.address)));
    default: {
      Number v;
      in.mem.word_and_byte(ref.address, v.word, v.exponent);  // the five-byte slot
      return v;
    }
  }
}

// The assignment statement, LET or implicit: pos at the statement's first
// byte (a LET token there is skipped, so the LET handler may pass either
// its own position or the one after it); leaves pos after the expression. Errors: "Syntax error" (no
// variable), "Mistake" (no '='), "Type mismatch", "Array", "Too big".
void assignment(Interpreter& in, uint16_t& pos);

// The value of an undefined name while undefined_names_read_as_p: skips the
// name's characters (identifier characters, '$', '%', '(') and gives P%.
Number undefined_name_value(Interpreter& in, uint16_t& pos);

// Undefined names read as P% instead of raising "No such variable" while the
// assembler's OPT value (the high four bits of list_options) has bit 1 clear.
// The assembler sets nothing else: the OPT value in the workspace is the
// switch, so an OPT statement changes the rule at once, and the OPT value of
// 3 that the prompt and the end of every assembly block restore turns it off.
bool undefined_names_read_as_p(const Interpreter& in);

}  // namespace kvo
