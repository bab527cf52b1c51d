/*
 * Keeps the keywords and message fragments as a readable table, packs them at compile time into
 * one byte string, and indexes that string so that a byte's text is found without a search. The
 * data goes one way: build_stored_bytes flattens kKeywords and kFragments, build_text_index scans
 * the result, and token_text cuts its answer out of the string by the index. Static assertions
 * check the order, names and tokens of the table, so an edit that breaks one of these rules stops
 * the build.
 */
#include "core/keyword_table.h"

#include <array>
#include <cstddef>

#include "core/tokens.h"

namespace kvo {
namespace {

constexpr bool kCond = true;

// clang-format off
constexpr Keyword kKeywords[] = {
    {0x80, "AND"},      {0x94, "ABS"},      {0x95, "ACS"},      {0x96, "ADVAL"},
    {0x97, "ASC"},      {0x98, "ASN"},      {0x99, "ATN"},      {0xC6, "AUTO"},
    {0x9A, "BGET", kCond}, {0xD5, "BPUT", kCond}, {0xFB, "COLOUR"}, {0xFB, "COLOR"},
    {0xD6, "CALL"},     {0xD7, "CHAIN"},    {0xBD, "CHR$"},     {0xD8, "CLEAR", kCond},
    {0xD9, "CLOSE", kCond}, {0xDA, "CLG", kCond}, {0xDB, "CLS", kCond}, {0x9B, "COS"},
    {0x9C, "COUNT", kCond}, {0xDC, "DATA"}, {0x9D, "DEG"},      {0xDD, "DEF"},
    {0xC7, "DELETE"},   {0x81, "DIV"},      {0xDE, "DIM"},      {0xDF, "DRAW"},
    {0xE1, "ENDPROC", kCond}, {0xE0, "END", kCond}, {0xE2, "ENVELOPE"}, {0x8B, "ELSE"},
    {0xA0, "EVAL"},     {0x9E, "ERL", kCond}, {0x85, "ERROR"},  {0xC5, "EOF", kCond},
    {0x82, "EOR"},      {0x9F, "ERR", kCond}, {0xA1, "EXP"},    {0xA2, "EXT", kCond},
    {0xE3, "FOR"},      {0xA3, "FALSE", kCond}, {0xA4, "FN"},   {0xE5, "GOTO"},
    {0xBE, "GET$"},     {0xA5, "GET"},      {0xE4, "GOSUB"},    {0xE6, "GCOL"},
    {0x93, "HIMEM", kCond}, {0xE8, "INPUT"}, {0xE7, "IF"},      {0xBF, "INKEY$"},
    {0xA6, "INKEY"},    {0xA8, "INT"},      {0xA7, "INSTR("},   {0xC9, "LIST"},
    {0x86, "LINE"},     {0xC8, "LOAD"},     {0x92, "LOMEM", kCond}, {0xEA, "LOCAL"},
    {0xC0, "LEFT$("},   {0xA9, "LEN"},      {0xE9, "LET"},      {0xAB, "LOG"},
    {0xAA, "LN"},       {0xC1, "MID$("},    {0xEB, "MODE"},     {0x83, "MOD"},
    {0xEC, "MOVE"},     {0xED, "NEXT"},     {0xCA, "NEW", kCond}, {0xAC, "NOT"},
    {0xCB, "OLD", kCond}, {0xEE, "ON"},     {0x87, "OFF"},      {0x84, "OR"},
    {0x8E, "OPENIN"},   {0xAE, "OPENOUT"},  {0xAD, "OPENUP"},   {0xFF, "OSCLI"},
    {0xF1, "PRINT"},    {0x90, "PAGE", kCond}, {0x8F, "PTR", kCond}, {0xAF, "PI", kCond},
    {0xF0, "PLOT"},     {0xB0, "POINT("},   {0xF2, "PROC"},     {0xB1, "POS", kCond},
    {0xCE, "PUT"},      {0xF8, "RETURN", kCond}, {0xF5, "REPEAT"}, {0xF6, "REPORT", kCond},
    {0xF3, "READ"},     {0xF4, "REM"},      {0xF9, "RUN", kCond}, {0xB2, "RAD"},
    {0xF7, "RESTORE"},  {0xC2, "RIGHT$("},  {0xB3, "RND", kCond}, {0xCC, "RENUMBER"},
    {0x88, "STEP"},     {0xCD, "SAVE"},     {0xB4, "SGN"},      {0xB5, "SIN"},
    {0xB6, "SQR"},      {0x89, "SPC"},      {0xC3, "STR$"},     {0xC4, "STRING$("},
    {0xD4, "SOUND"},    {0xFA, "STOP", kCond}, {0xB7, "TAN"},   {0x8C, "THEN"},
    {0xB8, "TO"},       {0x8A, "TAB("},     {0xFC, "TRACE"},    {0x91, "TIME", kCond},
    {0xB9, "TRUE", kCond}, {0xFD, "UNTIL"}, {0xBA, "USR"},      {0xEF, "VDU"},
    {0xBB, "VAL"},      {0xBC, "VPOS", kCond}, {0xFE, "WIDTH"}, {0xD3, "HIMEM"},
    {0xD2, "LOMEM"},    {0xD0, "PAGE"},     {0xCF, "PTR"},      {0xD1, "TIME"},
};
// clang-format on

// Fragment n is kFragments[n - 1].
constexpr std::string_view kFragments[] = {"Missing ", "No such ", "Bad ",    " range",
                                           "variable", "Out of",   "No ",     " space"};

// The statement forms follow the alphabetical part of the table.
constexpr int kStatementFormsStart = kKeywordCount - 5;

// ---- Consistency of the readable table ----

constexpr bool names_well_formed() {
  // Letters, $ and ( all lie between &0A and &7F, and tokens start at &80, so no character of a
  // name can be taken for the token, zero byte or fragment number that ends it in the stored
  // string.
  for (const Keyword& k : kKeywords) {
    if (k.name.empty() || k.token < 0x80) return false;
    for (char ch : k.name)
      if (!((ch >= 'A' && ch <= 'Z') || ch == '$' || ch == '('))
        return false;
  }
  return true;
}

// Only first letters are compared, since the order within a letter carries meaning: ENDPROC may
// stand before END. The statement forms are left out because they start again at H after WIDTH.
constexpr bool sorted_by_first_letter() {
  for (int i = 1; i < kStatementFormsStart; ++i)
    if (kKeywords[i].name[0] < kKeywords[i - 1].name[0]) return false;
  return true;
}

// The matcher never reaches an entry after WIDTH with a letter it could
// match: every such letter below W has stopped the walk earlier.
constexpr bool statement_forms_unreachable() {
  for (int i = kStatementFormsStart; i < kKeywordCount; ++i)
    if (kKeywords[i].name[0] >= kKeywords[kStatementFormsStart - 1].name[0]) return false;
  return true;
}

// Gives the first match, so for a name listed twice, such as PAGE, it finds the function form.
// Returns -1 when the name is absent.
constexpr int find_entry(std::string_view name, int from = 0) {
  for (int i = from; i < kKeywordCount; ++i)
    if (kKeywords[i].name == name) return i;
  return -1;
}

// Each function form must stand in the alphabetical part, one fixed offset below its statement
// form: PTR is &8F as a function and &CF as a statement. The statement forms carry no conditional
// flag.
constexpr bool statement_forms_match_functions() {
  for (int i = kStatementFormsStart; i < kKeywordCount; ++i) {
    int f = find_entry(kKeywords[i].name);
    if (f < 0 || f >= kStatementFormsStart || kKeywords[i].conditional ||
        kKeywords[i].token != kKeywords[f].token + tok::kStatementFormOffset)
      return false;
  }
  return true;
}

constexpr bool every_token_has_an_entry() {
  // t is an int because a uint8_t would wrap from &FF to 0 and the loop would never end.
  for (int t = 0x80; t <= 0xFF; ++t) {
    bool found = false;
    for (const Keyword& k : kKeywords) found = found || k.token == t;
    // Fails both ways: for an ordinary token with no entry, and for an entry under the line-number
    // token. The other 127 values share 128 entries because &FB has two, COLOUR and COLOR.
    if (found == (t == tok::kLineNumber)) return false;
  }
  return true;
}

// Token and name are compared as a pair, as neither is unique alone: PTR has two tokens, and &FB
// has two names.
constexpr bool has_entry(uint8_t token, std::string_view name) {
  for (const Keyword& k : kKeywords)
    if (k.token == token && k.name == name) return true;
  return false;
}

struct NamedToken {
  uint8_t token;
  std::string_view name;
};

// The named constants of the token header, each with the keyword it stands for.
// clang-format off
constexpr NamedToken kHeaderTokens[] = {
    {tok::kAnd, "AND"}, {tok::kDiv, "DIV"}, {tok::kEor, "EOR"}, {tok::kMod, "MOD"},
    {tok::kOr, "OR"}, {tok::kError, "ERROR"}, {tok::kLine, "LINE"}, {tok::kOff, "OFF"},
    {tok::kStep, "STEP"}, {tok::kSpc, "SPC"}, {tok::kTab, "TAB("}, {tok::kElse, "ELSE"},
    {tok::kThen, "THEN"}, {tok::kOpenin, "OPENIN"}, {tok::kPtr, "PTR"}, {tok::kPage, "PAGE"},
    {tok::kTime, "TIME"}, {tok::kLomem, "LOMEM"}, {tok::kHimem, "HIMEM"}, {tok::kAbs, "ABS"},
    {tok::kAcs, "ACS"}, {tok::kAdval, "ADVAL"}, {tok::kAsc, "ASC"}, {tok::kAsn, "ASN"},
    {tok::kAtn, "ATN"}, {tok::kBget, "BGET"}, {tok::kCos, "COS"}, {tok::kCount, "COUNT"},
    {tok::kDeg, "DEG"}, {tok::kErl, "ERL"}, {tok::kErr, "ERR"}, {tok::kEval, "EVAL"},
    {tok::kExp, "EXP"}, {tok::kExt, "EXT"}, {tok::kFalse, "FALSE"}, {tok::kFn, "FN"},
    {tok::kGet, "GET"}, {tok::kInkey, "INKEY"}, {tok::kInstr, "INSTR("}, {tok::kInt, "INT"},
    {tok::kLen, "LEN"}, {tok::kLn, "LN"}, {tok::kLog, "LOG"}, {tok::kNot, "NOT"},
    {tok::kOpenup, "OPENUP"}, {tok::kOpenout, "OPENOUT"}, {tok::kPi, "PI"},
    {tok::kPoint, "POINT("}, {tok::kPos, "POS"}, {tok::kRad, "RAD"}, {tok::kRnd, "RND"},
    {tok::kSgn, "SGN"}, {tok::kSin, "SIN"}, {tok::kSqr, "SQR"}, {tok::kTan, "TAN"},
    {tok::kTo, "TO"}, {tok::kTrue, "TRUE"}, {tok::kUsr, "USR"}, {tok::kVal, "VAL"},
    {tok::kVpos, "VPOS"}, {tok::kChrS, "CHR$"}, {tok::kGetS, "GET$"}, {tok::kInkeyS, "INKEY$"},
    {tok::kLeftS, "LEFT$("}, {tok::kMidS, "MID$("}, {tok::kRightS, "RIGHT$("},
    {tok::kStrS, "STR$"}, {tok::kStringS, "STRING$("}, {tok::kEof, "EOF"},
    {tok::kAuto, "AUTO"}, {tok::kDelete, "DELETE"}, {tok::kLoad, "LOAD"}, {tok::kList, "LIST"},
    {tok::kNew, "NEW"}, {tok::kOld, "OLD"}, {tok::kRenumber, "RENUMBER"}, {tok::kSave, "SAVE"},
    {tok::kPut, "PUT"}, {tok::kPtrStmt, "PTR"}, {tok::kPageStmt, "PAGE"},
    {tok::kTimeStmt, "TIME"}, {tok::kLomemStmt, "LOMEM"}, {tok::kHimemStmt, "HIMEM"},
    {tok::kSound, "SOUND"}, {tok::kBput, "BPUT"}, {tok::kCall, "CALL"}, {tok::kChain, "CHAIN"},
    {tok::kClear, "CLEAR"}, {tok::kClose, "CLOSE"}, {tok::kClg, "CLG"}, {tok::kCls, "CLS"},
    {tok::kData, "DATA"}, {tok::kDef, "DEF"}, {tok::kDim, "DIM"}, {tok::kDraw, "DRAW"},
    {tok::kEnd, "END"}, {tok::kEndproc, "ENDPROC"}, {tok::kEnvelope, "ENVELOPE"},
    {tok::kFor, "FOR"}, {tok::kGosub, "GOSUB"}, {tok::kGoto, "GOTO"}, {tok::kGcol, "GCOL"},
    {tok::kIf, "IF"}, {tok::kInput, "INPUT"}, {tok::kLet, "LET"}, {tok::kLocal, "LOCAL"},
    {tok::kMode, "MODE"}, {tok::kMove, "MOVE"}, {tok::kNext, "NEXT"}, {tok::kOn, "ON"},
    {tok::kVdu, "VDU"}, {tok::kPlot, "PLOT"}, {tok::kPrint, "PRINT"}, {tok::kProc, "PROC"},
    {tok::kRead, "READ"}, {tok::kRem, "REM"}, {tok::kRepeat, "REPEAT"},
    {tok::kReport, "REPORT"}, {tok::kRestore, "RESTORE"}, {tok::kReturn, "RETURN"},
    {tok::kRun, "RUN"}, {tok::kStop, "STOP"}, {tok::kColour, "COLOUR"}, {tok::kColour, "COLOR"},
    {tok::kTrace, "TRACE"}, {tok::kUntil, "UNTIL"}, {tok::kWidth, "WIDTH"},
    {tok::kOscli, "OSCLI"},
};
// clang-format on

constexpr bool header_tokens_agree() {
  for (const NamedToken& t : kHeaderTokens)
    if (!has_entry(t.token, t.name)) return false;
  return true;
}

static_assert(std::size(kKeywords) == kKeywordCount, "the keyword table has 128 entries");
static_assert(std::size(kFragments) == kFragmentCount);
static_assert(names_well_formed());
static_assert(sorted_by_first_letter(), "abbreviation matching relies on first-letter order");
static_assert(statement_forms_unreachable());
static_assert(statement_forms_match_functions());
static_assert(every_token_has_an_entry(), "every token but the line-number token lists");
static_assert(header_tokens_agree(), "token values agree with core/tokens.h");
// Every entry of the readable table is named in the header check.
static_assert(std::size(kHeaderTokens) == kKeywordCount);

// ---- The stored byte string ----

constexpr std::size_t stored_size() {
  // Must count just what build_stored_bytes writes. The function form of TIME takes six bytes, its
  // token, four letters and the zero of a conditional keyword, while AND takes four. The final 2
  // are the end marker.
  std::size_t n = 0;
  for (const Keyword& k : kKeywords) n += 1 + k.name.size() + (k.conditional ? 1 : 0);
  for (std::string_view f : kFragments) n += 1 + f.size();
  return n + 2;
}

using StoredBytes = std::array<uint8_t, stored_size()>;

// Writes the entries in table order, because the first occurrence of a byte decides its text. If
// stored_size were too small, the write past the array would not compile as a constant; if too
// large, the string would end in zeros and the end-marker check below would fail.
constexpr StoredBytes build_stored_bytes() {
  StoredBytes bytes{};
  std::size_t at = 0;
  for (const Keyword& k : kKeywords) {
    bytes[at++] = k.token;
    for (char ch : k.name) bytes[at++] = uint8_t(ch);
    if (k.conditional) bytes[at++] = 0;
  }
  // Numbering starts at 1 because 0 already marks conditional keywords. Being below &0A, each
  // number also ends the text before it.
  for (int n = 1; n <= kFragmentCount; ++n) {
    bytes[at++] = uint8_t(n);
    for (char ch : kFragments[n - 1]) bytes[at++] = uint8_t(ch);
  }
  // The marker ends the text of the last fragment. It does not disturb the lookup of &FF, whose
  // first occurrence is the OSCLI entry.
  bytes[at++] = 0xFF;
  bytes[at++] = 0xFF;
  return bytes;
}

constexpr StoredBytes kStoredBytes = build_stored_bytes();

constexpr bool is_listed_as_itself(uint8_t b) { return b >= 0x0A && b <= 0x7F; }

// Points into kStoredBytes. The offset needs 16 bits since the string is longer than 255 bytes;
// the default length 0 means the byte shows nothing.
struct TextSpan {
  uint16_t offset = 0;
  uint8_t length = 0;
};

// token_text for every byte value, found as print_token describes it.
constexpr std::array<TextSpan, 256> build_text_index() {
  std::array<TextSpan, 256> index{};
  for (int b = 0; b < 256; ++b) {
    if (is_listed_as_itself(uint8_t(b))) continue;
    // The text starts just after the first occurrence and runs to the next byte that is not a
    // listed character. AND fills bytes 0 to 3, so ABS, with its token at 4, gets offset 5 and
    // length 3. For 0 the first hit is the zero after BGET, and the BPUT token right behind it
    // makes the length 0.
    for (std::size_t at = 0; at < kStoredBytes.size(); ++at) {
      if (kStoredBytes[at] != b) continue;
      std::size_t end = at + 1;
      while (end < kStoredBytes.size() && is_listed_as_itself(kStoredBytes[end])) ++end;
      index[b] = TextSpan{uint16_t(at + 1), uint8_t(end - at - 1)};
      // Stopping at the first hit gives COLOUR, not COLOR, for &FB. The values 9 and &8D have no
      // hit and keep the empty span.
      break;
    }
  }
  return index;
}

constexpr std::array<TextSpan, 256> kTextIndex = build_text_index();

static_assert(kStoredBytes[kStoredBytes.size() - 1] == 0xFF &&
              kStoredBytes[kStoredBytes.size() - 2] == 0xFF);

}  // namespace

std::span<const Keyword> keywords() { return kKeywords; }

std::span<const uint8_t> keyword_table_bytes() { return kStoredBytes; }

// The view points into the constant string and need not be followed by a zero, so callers must go
// by its length. A byte from &0A to &7F gives an empty view; list_token prints those itself before
// asking.
std::string_view token_text(uint8_t byte) {
  const TextSpan s = kTextIndex[byte];
  return {reinterpret_cast<const char*>(kStoredBytes.data()) + s.offset, s.length};
}

}  // namespace kvo
