// The program loader: the bytes of a program file are examined in a host
// buffer before anything in BASIC memory changes, so a file that is not a
// program leaves the stored one as it was.
//
// A program file is either the tokenised image of PAGE to TOP (ProgramLine
// records and the end marker) or a text listing: numbered lines ended by
// LF or CR LF, with an optional first line starting "#!" (so a listing can
// be a script), tokenised line by line as if typed at the prompt.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/interpreter.h"

namespace kvo {

enum class ProgramFileKind {
  kTokenised,  // a valid program image
  kListing,    // text of numbered lines
  kBad,        // neither: "Bad program"
};

// Why a listing could not be tokenised: the line of the file (from 1) and
// what is wrong with it.
struct ListingProblem {
  int file_line = 0;
  std::string what;
};

// A program ready to be installed at PAGE: its records and end marker.
struct ProgramImage {
  ProgramFileKind kind = ProgramFileKind::kBad;
  std::vector<uint8_t> bytes;  // empty unless the file is a usable program
  ListingProblem problem;      // set when a listing has a bad line
  bool ok() const { return !bytes.empty(); }
};

// Listings larger than this are not read (no program from one would fit).
constexpr uint32_t kMaxListingBytes = 4u << 20;

// The length of a valid tokenised image: records that each end in CR (the
// test the stored program is checked with), up to and including the end
// marker &00 &FF &FF; an empty program saved as just three bytes counts
// too. 0 when the bytes are not one. Trailing bytes after the marker are
// ignored, as the interpreter always did.
size_t tokenised_image_length(std::span<const uint8_t> bytes);

// Whether the bytes look like a listing: no control bytes but TAB, CR and
// LF, and a first line (after any "#!" line and blank lines) that begins
// with a line number.
bool looks_like_listing(std::span<const uint8_t> bytes);

// Turns the bytes of a program file into a program image. A listing is
// tokenised with line_buffer and token_buffer as scratch space; lines are
// stored in number order, a repeated number replacing the earlier line. A
// number alone is a line without text, as the program editor can make and
// LIST shows, not a deletion as at the prompt: a listing describes a
// program, and so lists and tokenises back to the same bytes. BASIC memory
// outside the two buffers is not touched.
ProgramImage examine_program_file(Interpreter& in, std::span<const uint8_t> bytes);

// The bytes a program may take from PAGE: up to 257 bytes below the
// machine stack pointer.
uint32_t load_capacity(const Interpreter& in);

// Copies an image to PAGE and seals it. "No room" (error 0) with the stored
// program unchanged if it does not fit below the machine stack with the
// 257 bytes the interpreter keeps there (load_capacity).
void install_program(Interpreter& in, const std::vector<uint8_t>& image);

// Reads and examines the program file named in line_buffer (default
// extension). File errors are raised as BASIC errors; a file larger than
// load_capacity that is neither a program nor a listing, and a listing too
// large to read, are "No room".
ProgramImage read_program_file(Interpreter& in);

// LOAD and CHAIN: the program file named in line_buffer replaces the stored
// program. A file that is no program prints "Bad program" (or what is wrong
// with a listing's line) and enters the prompt loop; on every failure the
// stored program stays as it was.
void load_program(Interpreter& in);

// A listing problem in the words the interpreter prints it with.
std::string describe_listing_problem(const ListingProblem& problem);

}  // namespace kvo
