// Host-side caches of what the interpreter derives from BASIC memory again
// and again: the record a variable name in the text finds, the line a line
// number finds, the value of a numeric constant in the text, the PROC or
// FN record a call's name finds, the variables of a definition's formal
// parameters or of a LOCAL statement.
//
// Each entry is keyed by a text position (or a line number), remembers the
// write tracker's watched epoch it was made in, and marks as watched every
// byte its derivation read. A write to any of those bytes, by any path
// (indirection, machine code, DOS reads, line storing), moves the epoch on
// and so retires every entry at once. Using an entry has no memory effects
// of its own: the callers do exactly what the uncached path does after the
// derivation. KVO_NO_CACHE=1 in the environment (or --no-cache) turns
// every cache off, so the two paths can be compared.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pc/write_tracker.h"
#include "values/number.h"

namespace kvo {

// Text below this lies in the workspace buffers (line buffer, string
// accumulator, token buffer), rewritten all the time: never cached.
constexpr uint16_t kFirstCachedText = 0x0400;

// Whether derivations from text at pos are worth keeping: not in the
// workspace buffers, nor on the machine stack (where EVAL copies its text,
// soon overwritten). Either way the watched bytes keep entries correct.
inline bool is_cached_text(uint16_t pos, uint32_t stack_pointer) {
  return pos >= kFirstCachedText && pos < stack_pointer;
}

struct NameCacheEntry {
  uint32_t epoch = 0;  // 0: empty (the epoch starts at 1)
  uint16_t text = 0;   // where the name starts
  uint16_t end = 0;    // where the lookup leaves the position
  uint16_t value = 0;  // the record's value (or array descriptor)
  uint8_t type = 0;
  uint8_t zero = 0;    // so that value, type and zero read as one word
  bool is_array = false;
  bool plain = false;  // no '(' and no binary '?' or '!' after it: the whole reference

  // value | type << 16, in one load.
  uint32_t value_and_type() const {
    uint32_t v;
    std::memcpy(&v, &value, sizeof v);
    return v;
  }
};
static_assert(offsetof(NameCacheEntry, type) == offsetof(NameCacheEntry, value) + 2 &&
              offsetof(NameCacheEntry, zero) == offsetof(NameCacheEntry, type) + 1);

// The PROC or FN record a call's name finds (the record's definition
// position is read from it at each call, since DEF rewrites it in place).
struct DefinitionCacheEntry {
  uint32_t epoch = 0;
  uint16_t text = 0;    // where the name starts, after PROC or FN
  uint16_t record = 0;  // the record found
  uint8_t length = 0;   // the name's length, with its `(` when one follows
  bool is_fn = false;
};

// One variable of a formal parameter list or a LOCAL list, as LOCAL saves
// it. No default values, so that a call's list of them costs nothing to make.
struct FormalParameter {
  uint16_t address;
  uint8_t type;
};

// The variables a list of names in the text finds (a definition's formal
// parameters, or the names after LOCAL), in order, with where each name
// starts and where the list ends. Made only when every name was found by a
// cached plain lookup of the same epoch, so the records' links and names
// are watched through those; the list's own text is watched too.
constexpr int kCachedListLength = 8;
struct VariableListEntry {
  uint32_t epoch = 0;
  uint16_t text = 0;  // a formal list's `(`, or a LOCAL list's first name
  uint16_t end = 0;   // after a formal list's `)`, or where a LOCAL list ends
  uint8_t count = 0;
  bool numeric = true;  // no string variable in the list
  std::array<FormalParameter, kCachedListLength> variables{};
  std::array<uint16_t, kCachedListLength> names{};
};

struct LineCacheEntry {
  uint32_t epoch = 0;
  uint16_t number = 0;
  uint16_t position = 0;
  bool found = false;
};

struct ConstantCacheEntry {
  uint32_t epoch = 0;
  uint16_t text = 0;
  uint16_t end = 0;
  Number value;
};

// The program as check_program last found it whole: PAGE, TOP, and the
// epoch in which every byte from PAGE to TOP was watched, so that any write
// into the program (a poke, machine code, *LOAD) retires it.
struct SealedProgram {
  uint16_t page = 0;
  uint16_t top = 0;
  uint32_t epoch = 0;  // 0: nothing sealed (the epoch starts at 1)
};

class TextCaches {
 public:
  // On unless the environment says KVO_NO_CACHE (to anything but 0).
  TextCaches();

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // Every entry forgotten.
  void clear();

  // The entry for key if it is valid now, else nullptr.
  const NameCacheEntry* name_at(WriteTracker& writes, uint16_t text) const {
    const NameCacheEntry& e = names_[slot(text, names_.size())];
    return e.text == text && e.epoch == writes.epoch() ? &e : nullptr;
  }
  const LineCacheEntry* line(WriteTracker& writes, uint16_t number) const {
    const LineCacheEntry& e = lines_[slot(number, lines_.size())];
    return e.number == number && e.epoch == writes.epoch() ? &e : nullptr;
  }
  const DefinitionCacheEntry* definition_at(WriteTracker& writes, uint16_t text, bool is_fn) const {
    const DefinitionCacheEntry& e = definitions_[slot(text, definitions_.size())];
    return e.text == text && e.is_fn == is_fn && e.epoch == writes.epoch() ? &e : nullptr;
  }
  const VariableListEntry* formals_at(WriteTracker& writes, uint16_t text) const {
    return list_at(formal_lists_, writes, text);
  }
  const VariableListEntry* locals_at(WriteTracker& writes, uint16_t text) const {
    return list_at(local_lists_, writes, text);
  }
  const ConstantCacheEntry* constant_at(WriteTracker& writes, uint16_t text) const {
    const ConstantCacheEntry& e = constants_[slot(text, constants_.size())];
    return e.text == text && e.epoch == writes.epoch() ? &e : nullptr;
  }

  // Store an entry made in epoch (read from the tracker before the
  // derivation, with the bytes it read watched since).
  void remember(const NameCacheEntry& e) { names_[slot(e.text, names_.size())] = e; }
  void remember(const DefinitionCacheEntry& e) { definitions_[slot(e.text, definitions_.size())] = e; }
  void remember_formals(const VariableListEntry& e) { formal_lists_[slot(e.text, formal_lists_.size())] = e; }
  void remember_locals(const VariableListEntry& e) { local_lists_[slot(e.text, local_lists_.size())] = e; }
  void remember(const LineCacheEntry& e) { lines_[slot(e.number, lines_.size())] = e; }
  void remember(const ConstantCacheEntry& e) { constants_[slot(e.text, constants_.size())] = e; }

  // Whether the program from page to top is byte for byte what was last
  // checked, so that storing a line need not walk it again.
  bool program_unchanged(const WriteTracker& writes, uint16_t page, uint16_t top) const {
    return enabled_ && sealed_.epoch != 0 && writes.epoch_is(sealed_.epoch) && sealed_.page == page &&
           sealed_.top == top;
  }
  // The program from page to top has just been checked (or made from a
  // checked one): its bytes are watched in the current epoch. Storing a
  // line moves the epoch on and seals again, a walk of the watch map (one
  // word per 64 bytes), not of the program.
  void remember_program(WriteTracker& writes, uint16_t page, uint16_t top);

 private:
  static size_t slot(uint16_t key, size_t size) { return key & (size - 1); }

  bool enabled_ = true;
  std::array<NameCacheEntry, 2048> names_{};
  std::array<LineCacheEntry, 1024> lines_{};
  std::array<DefinitionCacheEntry, 256> definitions_{};
  std::array<ConstantCacheEntry, 1024> constants_{};
  using VariableLists = std::array<VariableListEntry, 64>;
  static const VariableListEntry* list_at(const VariableLists& lists, WriteTracker& writes, uint16_t text) {
    const VariableListEntry& e = lists[slot(text, lists.size())];
    return e.text == text && e.epoch == writes.epoch() ? &e : nullptr;
  }
  VariableLists formal_lists_{};
  VariableLists local_lists_{};
  SealedProgram sealed_;
};

}  // namespace kvo
