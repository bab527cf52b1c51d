#include "core/tokeniser.h"

#include <array>
#include <cstddef>

#include "core/errors.h"
#include "core/formats.h"
#include "core/keyword_table.h"
#include "core/line_numbers.h"
#include "core/tokens.h"

namespace kvo {
namespace {

// A destination position whose low byte reaches this holds a full line.
constexpr uint8_t kLineSpaceLimit = 0xFC;

// Compares the rest of entry k with the text after its first letter at
// start. Returns the position of the last character consumed on a match.
std::optional<uint16_t> match_entry(const BasicMemory& mem, uint16_t start, const Keyword& k) {
  uint16_t p = start;
  for (std::size_t i = 1; i < k.name.size(); ++i) {
    const uint8_t t = mem.byte(++p);
    if (t == '.') return p;  // abbreviation
    if (t != uint8_t(k.name[i])) return std::nullopt;
  }
  if (k.conditional && is_identifier_char(mem.byte(uint16_t(p + 1)))) return std::nullopt;
  return p;
}

struct Flags {
  bool quote = false;
  bool rest_verbatim = false;
  bool in_name = false;
  bool expect_number = false;
  bool hex = false;
  bool statement_start = false;

  // Flags under which characters are copied as they are.
  bool copying() const { return quote || rest_verbatim || in_name || hex; }
};

bool sets_expect_number(uint8_t b) {
  return b == tok::kGoto || b == tok::kGosub || b == tok::kRestore || b == tok::kTrace ||
         b == tok::kThen || b == tok::kElse;
}

bool sets_statement_start(uint8_t b) {
  return b == tok::kThen || b == tok::kElse || b == tok::kRepeat || b == tok::kError || b == ':';
}

// The flags that the byte chosen for the output sets.
void note_written(Flags& f, uint8_t b) {
  if (b == tok::kRem || b == tok::kData) f.rest_verbatim = true;
  if (b == tok::kFn || b == tok::kProc || is_name_start_char(b)) f.in_name = true;
  if (b == '&') f.hex = true;
  if (sets_expect_number(b)) f.expect_number = true;
  if (sets_statement_start(b)) f.statement_start = true;
}

// The output is built here and stored at the end: a line-number token is
// longer than a short number, so written in place it could overtake the
// text still to be read. A line holds at most 251 bytes plus one token.
class Output {
 public:
  explicit Output(uint16_t destination) : start_(destination) {}

  uint16_t position() const { return uint16_t(start_ + size_); }
  bool full() const { return (position() & 0xFF) >= kLineSpaceLimit; }

  void put(uint8_t b) {
    if (size_ < bytes_.size()) bytes_[size_++] = b;
  }
  void put_line_number(uint16_t n) {
    put(tok::kLineNumber);
    for (uint8_t b : line_number_token_bytes(n)) put(b);
  }
  void store(BasicMemory& mem) const {
    for (std::size_t i = 0; i < size_; ++i) mem.set_byte(uint16_t(start_ + i), bytes_[i]);
  }

 private:
  uint16_t start_;
  std::size_t size_ = 0;
  std::array<uint8_t, 256> bytes_{};
};

}  // namespace

std::optional<uint8_t> match_keyword(const BasicMemory& mem, uint16_t& position) {
  const uint8_t c = mem.byte(position);
  for (const Keyword& k : keywords()) {
    const uint8_t first = uint8_t(k.name[0]);
    if (c < first) return std::nullopt;  // the table is sorted by first letter
    if (c != first) continue;
    if (std::optional<uint16_t> last = match_entry(mem, position, k)) {
      position = *last;
      return k.token;
    }
  }
  return std::nullopt;
}

uint16_t tokenise(BasicMemory& mem, uint16_t source, uint16_t destination, TokeniseState initial) {
  Flags f;
  f.statement_start = initial == TokeniseState::kStatementStart;
  Output out(destination);
  uint16_t s = source;
  // Every pass writes at least one byte, so the LINE space test ends it.
  for (;;) {
    if (out.full()) signal_error(err::kNoRoom, "LINE space");
    const uint8_t c = mem.byte(s);
    if (c == kCR) break;
    if (!is_identifier_char(c)) f.in_name = f.hex = false;
    if (c == ' ' || c == ',') {
      out.put(c);
      ++s;
      continue;
    }
    if (c >= 'G') f.hex = false;
    if (f.expect_number) {
      f.expect_number = false;
      uint16_t after = s;
      if (uint16_t n = parse_line_number(mem, after); n != 0) {
        out.put_line_number(n);
        f.expect_number = true;
        s = after;
        continue;
      }
      // No number (or 0 alone): the character is taken as any other. The
      // quote toggle comes after this test so that a quote here still
      // opens a string.
    }
    if (c == '"') f.quote = !f.quote;

    uint8_t b = c;
    uint16_t last = s;  // last source character this byte stands for
    if (f.statement_start && !f.copying()) {
      f.statement_start = false;
      if (c == '*') {
        f.rest_verbatim = true;
      } else if (c < 0x80) {
        if (std::optional<uint8_t> t = match_keyword(mem, last)) {
          b = *t;
          if (b >= tok::kPtr && b <= tok::kHimem) b = uint8_t(b + tok::kStatementFormOffset);
        }
      }
    } else if (!f.statement_start && !f.copying()) {
      if (c < 0x80) {
        if (std::optional<uint8_t> t = match_keyword(mem, last)) b = *t;
      }
    } else {
      out.put(c);
      ++s;
      continue;
    }
    note_written(f, b);
    out.put(b);
    s = uint16_t(last + 1);
  }
  out.store(mem);
  return out.position();
}

}  // namespace kvo
