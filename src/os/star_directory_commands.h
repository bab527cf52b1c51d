// The star commands on directories and drives: *DIR (and "*."), *CD and
// *CHDIR, *MD and *MKDIR, *RD and *RMDIR, *DRIVE. Names are taken as typed
// (no default extension).
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// *DIR [name]: prints "Directory of " and the search pattern, then the
// entries that match it (normal, read-only and archive files, and
// directories) in fields of 20 characters, four to a line, a read-only
// entry marked with "*". The pattern is the drive's current directory (or
// the directory named) with "*.KVO", a name with a dot as typed, else the
// name with ".KVO".
void star_dir(Interpreter& in, uint16_t text);
// *CD [name]: changes the current directory of the drive the name gives;
// with no name (or a drive alone) prints that drive's current directory.
void star_chdir(Interpreter& in, uint16_t text);
void star_mkdir(Interpreter& in, uint16_t text);
void star_rmdir(Interpreter& in, uint16_t text);
// *DRIVE d: selects drive d; "Bad command" without a letter and colon.
void star_drive(Interpreter& in, uint16_t text);

}  // namespace kvo
