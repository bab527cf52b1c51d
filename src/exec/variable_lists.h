// The variables a list of names in the program finds (a definition's formal
// parameters, the names after LOCAL), kept in the text caches so that a
// call or a LOCAL statement need not look each name up again.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "values/variables.h"

namespace kvo {

inline VariableRef as_ref(FormalParameter f) { return {f.address, f.type}; }

// Whether an entry still holds: nothing it was derived from has been written.
inline bool still_valid(Interpreter& in, const VariableListEntry& e) { return in.mem.writes().epoch() == e.epoch; }

// Follows the plain path as it reads a list and makes the entry for it,
// unless some name was not found through a plain cached lookup of the
// same epoch (a variable created by the list, an array element, an
// indirection) or the list is longer than an entry holds.
class VariableListBuilder {
 public:
  // text: the position the list's entry is kept under.
  VariableListBuilder(Interpreter& in, uint16_t text);

  // A name from name to end, found (or created) as var.
  void add(uint16_t name, uint16_t end, VariableRef var, bool found);

  // The list ends at end, and its reading looked at the bytes from text up
  // to read_end (exclusive): true when entry() is worth remembering.
  bool finish(uint16_t end, uint16_t read_end);
  const VariableListEntry& entry() const { return entry_; }

 private:
  Interpreter& in_;
  VariableListEntry entry_;
  bool cacheable_;
};

}  // namespace kvo
