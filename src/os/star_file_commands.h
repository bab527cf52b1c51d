// The star commands on single files: *DELETE, *LOCK, *UNLOCK, *RENAME,
// *LOAD and *SAVE. Each is entered with the position of its argument.
// Names take the default extension, except the second name of *RENAME.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

void star_delete(Interpreter& in, uint16_t text);  // *DELETE, *DEL, *ERASE, *ERA name
void star_lock(Interpreter& in, uint16_t text);    // read-only and archive
void star_unlock(Interpreter& in, uint16_t text);  // archive alone
// *RENAME old new renames old (default extension) to new; *RENAME new=old
// renames old to new (default extension). "File exists" if the target does.
void star_rename(Interpreter& in, uint16_t text);

// *LOAD name [address [+length | end]] and *SAVE name start (+length | end).
// Hexadecimal numbers; five digits or more are segment and offset (the
// address space decodes display memory), fewer an offset in BASIC memory.
// A length of 0 is 65535. Extra text, and for *SAVE an end below the start,
// are "Bad command".
void star_load(Interpreter& in, uint16_t text);
void star_save(Interpreter& in, uint16_t text);

}  // namespace kvo
