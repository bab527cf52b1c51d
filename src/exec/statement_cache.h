// Pre-decoded statements: for a statement in the program text, what its
// handler derives from the text every time it runs (the variable it
// assigns, where its expressions start, the line it jumps to, where it
// ends), so that the statement loop can run it without reading the text
// again. Running a decoded statement performs the handler's memory writes
// in the handler's order: it calls the same evaluator, stack and number
// routines; only the reading of keywords, names and line numbers is gone.
//
// An entry is valid in the write tracker's watched epoch it was made in
// (see write_tracker.h). It watches the text bytes it read; the variable
// references and jump targets it holds come from the name and line caches
// of the same epoch, whose bytes are watched too.
#pragma once

#include <array>
#include <cstdint>

namespace kvo {

enum class DecodedKind : uint8_t {
  kText,           // not decoded: the handler reads the text
  kAssignNumber,   // numeric variable = expression
  kAssignString,   // string variable = expression
  kAssignElement,  // array element = expression
  kIf,             // IF condition [THEN] ... [ELSE ...]
  kGoto,           // GOTO line
  kGosub,          // GOSUB line
  kNext,           // NEXT, or NEXT and one to three variables
  kFor,            // FOR variable = ...
  kRepeat,         // REPEAT
  kUntil,          // UNTIL condition
  kReturn,         // RETURN
  kOn,             // ON selector GOTO or GOSUB and a list of lines
  kProc,           // PROCname, its definition found
  kEndproc,        // ENDPROC
  kLocal,          // LOCAL and a list of names
  kElse,           // ELSE met by the loop (after a THEN part): the rest of the line is skipped
};

// The most variables a decoded NEXT names (NEXT J%,I% and the like), and
// the most lines a decoded ON lists.
inline constexpr int kMaxDecodedNextNames = 3;
inline constexpr int kMaxDecodedOnLines = 4;

// Where an IF branch goes on: a text position, or a line to enter.
struct DecodedBranch {
  uint16_t position = 0;
  bool is_line = false;
};

struct DecodedStatement;

// Where the loop went on after a decoded statement: the statement loop,
// starting a statement at `from`, found the entry `to` (a decoded
// statement, or one left to its text) after nothing but spaces and colons,
// or (kEntersLine) after the CR at the end of those, the next line's header
// and spaces and colons again; all these bytes are watched, so the line is
// no end marker. True while the epoch and the cache's generation are the
// ones it was found in: the bytes from `from` to `to` are unchanged, and so
// is the entry `to`. The link says where the statement starting at `from`
// is, whichever statement ended there.
struct Successor {
  static constexpr uint8_t kEntersLine = 1;  // line is entered on the way
  static constexpr uint8_t kToText = 2;      // `to` is run from its text
  uint32_t epoch = 0;  // 0: none
  uint32_t generation = 0;
  uint16_t from = 0;
  uint16_t line = 0;  // the line entered, with kEntersLine
  uint8_t flags = 0;  // 0 for the common link: to a decoded statement, in the same line
  DecodedStatement* to = nullptr;
};

// A statement that goes on at one of two places (an IF's branches, a loop
// that goes round or ends) keeps a link for each.
inline constexpr int kSuccessorLinks = 2;

struct DecodedStatement {
  uint32_t epoch = 0;  // 0: empty (the epoch starts at 1)
  uint16_t text = 0;   // the statement's first byte (its keyword or name)
  DecodedKind kind = DecodedKind::kText;
  uint8_t type = 0;      // the variable's type code
  uint16_t address = 0;  // the variable, the array descriptor, NEXT's first variable, PROC's definition record
  uint8_t count = 0;     // how many variables NEXT names, how many lines ON lists, PROC's name length
  // Element assignment with one subscript that is a lone numeric variable
  // followed by `)` and `=`: its type code (0: not decoded) and, in after,
  // its address. For that variable plus or minus an integer constant, the
  // operator's byte is in count and the constant's word in list[0] (low
  // half) and list[1].
  uint8_t subscript_type = 0;
  // Where the expression (assignment, FOR, UNTIL), condition or selector
  // starts (REPEAT, RETURN, ENDPROC, LOCAL: where their handler is entered;
  // PROC: the name), or an element's
  // '(', and where it (or the element's last subscript) ended the first time
  // (0: not run yet). Evaluating the same text in the same epoch ends at the
  // same place; the decoded rest of the statement is used only when it does.
  uint16_t operand = 0;
  uint16_t operand_end = 0;
  // Element assignment: the expression after `=`. GOTO and GOSUB: the line
  // entered. ELSE: the CR that ends its line. NEXT: where the loop goes on once the loop has finished. ON:
  // 1 for GOSUB, 0 for GOTO.
  uint16_t target = 0;
  // GOSUB and ON GOSUB: the return position (after the line number, the
  // end of ON's statement). Element assignment: the subscript variable (see
  // subscript_type).
  uint16_t after = 0;
  DecodedBranch then_branch, else_branch;
  // NEXT's second and third variables; the lines ON's items enter.
  uint16_t list[kMaxDecodedOnLines] = {};
  // The statements that followed this one, the latest first
  // (statement_loop.cpp).
  Successor next[kSuccessorLinks];
};
static_assert(kMaxDecodedNextNames - 1 <= kMaxDecodedOnLines);

class StatementCache {
 public:
  DecodedStatement& slot(uint16_t text) { return entries_[text & (entries_.size() - 1)]; }
  // An entry that is no statement, standing for the start of a statement
  // loop: the loop keeps its links as it keeps a statement's.
  DecodedStatement& loop_start() { return loop_start_; }
  // An entry whose links are never made: the loop's `last` while it must
  // look the next statement up.
  DecodedStatement& unlinked() { return unlinked_; }
  void clear() {
    entries_.fill({});
    loop_start_ = {};
    changed();
  }
  // Moves on whenever an entry is made or its kind changes, so that a
  // Successor can tell that the entry it leads to is still the one it found.
  uint32_t generation() const { return generation_; }
  void changed() {
    if (++generation_ == 0) [[unlikely]] forget_successors();
  }

 private:
  // After 2^32 changes: a Successor of long ago must not match again.
  void forget_successors() {
    for (DecodedStatement& e : entries_)
      for (Successor& link : e.next) link = {};
    for (Successor& link : loop_start_.next) link = {};
    generation_ = 1;
  }

  std::array<DecodedStatement, 2048> entries_{};
  DecodedStatement loop_start_;
  DecodedStatement unlinked_;
  uint32_t generation_ = 1;
};

}  // namespace kvo
