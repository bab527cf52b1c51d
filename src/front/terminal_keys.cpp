#include "front/terminal_keys.h"

#include <array>
#include <optional>

#include "front/cp437.h"
#include "front/pc_keys.h"

namespace kvo {

namespace {

constexpr uint8_t kEsc = 0x1B;

// Modifier bits of xterm's parameter (the parameter is 1 + these).
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kMeta = 8;

const KeyEvent kEscapeKey = *key_for_name("ESC");
const KeyEvent kBackspaceKey = *key_for_name("BS");
const KeyEvent kReturnKey = *key_for_name("RET");

// The key `name` with the held modifiers. A PC reports one modifier per key,
// Ctrl before Alt before Shift; a combination it lacks gives the plain key.
std::optional<KeyEvent> modified_key(std::string_view name, int mods) {
  if (name.empty()) return std::nullopt;
  if (mods & kMeta) mods |= kAlt;
  static constexpr std::array<std::pair<int, std::string_view>, 3> kPrefixes = {
      {{kCtrl, "C-"}, {kAlt, "A-"}, {kShift, "S-"}}};
  for (const auto& [bit, prefix] : kPrefixes) {
    if (!(mods & bit)) continue;
    std::string full(prefix);
    full += name;
    if (auto key = key_for_name(full)) return key;
  }
  return key_for_name(name);
}

// The number of a "CSI n ~" sequence as the key it names.
std::string_view tilde_key(int n) {
  struct Entry { int number; std::string_view name; };
  static constexpr Entry kTable[] = {
      {1, "HOME"}, {2, "INS"},  {3, "DEL"},  {4, "END"},  {5, "PGUP"}, {6, "PGDN"},
      {7, "HOME"}, {8, "END"},  {11, "F1"},  {12, "F2"},  {13, "F3"},  {14, "F4"},
      {15, "F5"},  {17, "F6"},  {18, "F7"},  {19, "F8"},  {20, "F9"},  {21, "F10"},
      {23, "F11"}, {24, "F12"},
  };
  for (const Entry& e : kTable)
    if (e.number == n) return e.name;
  return {};
}

// The key a final letter names in CSI and SS3 sequences.
std::string_view letter_key(char final) {
  switch (final) {
    case 'A': return "UP";
    case 'B': return "DOWN";
    case 'C': return "RIGHT";
    case 'D': return "LEFT";
    case 'H': return "HOME";
    case 'F': return "END";
    case 'P': return "F1";
    case 'Q': return "F2";
    case 'R': return "F3";
    case 'S': return "F4";
    default: return {};
  }
}

// The character an SS3 sequence of the numeric keypad in application mode types.
std::optional<char> keypad_char(char final) {
  if (final >= 'p' && final <= 'y') return char('0' + (final - 'p'));
  switch (final) {
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    case 'X': return '=';
    default: return std::nullopt;
  }
}

// The key Alt gives with the key that typed `byte`, if the PC has one.
std::optional<KeyEvent> alt_key(uint8_t byte) {
  std::string name;
  if (byte >= 'a' && byte <= 'z') {
    name = char(byte - 'a' + 'A');
  } else if ((byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') || byte == '-' ||
             byte == '=' || byte == '/') {
    name = char(byte);
  } else if (byte == ' ') {
    name = "SPACE";
  } else if (byte == 127 || byte == 8) {
    name = "BS";
  } else if (byte == 13) {
    name = "RET";
  } else if (byte == 9) {
    name = "TAB";
  } else {
    return std::nullopt;
  }
  return key_for_name("A-" + name);
}

struct Parameters {
  std::array<int, 4> values{};
  std::array<int, 4> subs{};  // the first sub-parameter (after ':') of each
  size_t count = 0;
  bool private_marker = false;  // < = > ? first: replies and reports, no key

  int at(size_t i, int absent) const { return i < count && values[i] > 0 ? values[i] : absent; }
};

// The parameter bytes (0x30 to 0x3F) of a sequence.
Parameters parse_parameters(std::string_view text) {
  Parameters p;
  if (!text.empty() && text[0] >= '<' && text[0] <= '?') p.private_marker = true;
  int value = 0, sub = 0, subs_seen = 0;
  auto finish = [&] {
    if (p.count < p.values.size()) {
      p.subs[p.count] = sub;
      p.values[p.count++] = value;
    }
    value = sub = subs_seen = 0;
  };
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      int& target = subs_seen == 0 ? value : sub;
      if (subs_seen <= 1 && target < 10000000) target = target * 10 + (c - '0');
    } else if (c == ';') {
      finish();
    } else if (c == ':') {
      ++subs_seen;
    }
  }
  finish();
  return p;
}

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

void push(std::vector<KeyEvent>& keys, std::optional<KeyEvent> key) {
  if (key) keys.push_back(*key);
}

// Kitty's keyboard protocol: event types after the modifiers, and the
// codes of keys that have no character.
constexpr int kRelease = 3;
constexpr int kKittyKeypadFirst = 57399;  // KP_0
constexpr int kKittyLeftShift = 57441;
constexpr int kKittyRightMeta = 57452;

// Keypad keys in kitty's order from KP_0: what the PC's keypad key types
// (AX, with the keypad's scan code) or, for the navigation keys, the name
// of the PC key (whose modified forms exist).
struct KeypadKey {
  uint16_t ax;
  std::string_view name;
};
constexpr KeypadKey kKittyKeypad[] = {
    {0x5230, {}}, {0x4F31, {}}, {0x5032, {}}, {0x5133, {}}, {0x4B34, {}}, {0x4C35, {}}, {0x4D36, {}},
    {0x4737, {}}, {0x4838, {}}, {0x4939, {}}, {0x532E, {}}, {0x352F, {}}, {0x372A, {}}, {0x4A2D, {}},
    {0x4E2B, {}}, {0x1C0D, {}}, {0x0D3D, {}}, {0x332C, {}},  // = and , as on the main block
    {0, "LEFT"}, {0, "RIGHT"}, {0, "UP"}, {0, "DOWN"}, {0, "PGUP"}, {0, "PGDN"}, {0, "HOME"}, {0, "END"},
    {0, "INS"}, {0, "DEL"},
};

// The PC shift-state bit of a kitty modifier key (shift, control, alt,
// super, hyper, meta for the left and then the right hand), 0 for none.
uint8_t kitty_modifier_bit(int code) {
  switch (code - kKittyLeftShift) {
    case 0: return shift_bits::kLeftShift;
    case 1: case 7: return shift_bits::kCtrl;
    case 2: case 8: return shift_bits::kAlt;
    case 6: return shift_bits::kRightShift;
    default: return 0;
  }
}

// A key of kitty's CSI code[:shifted] ; modifiers[:event] u form.
std::optional<KeyEvent> kitty_key(int code, int shifted, int mods) {
  if (code >= kKittyKeypadFirst && code < kKittyKeypadFirst + int(std::size(kKittyKeypad))) {
    const KeypadKey& k = kKittyKeypad[code - kKittyKeypadFirst];
    if (k.ax != 0) return KeyEvent{uint8_t(k.ax), uint8_t(k.ax >> 8)};
    return modified_key(k.name, mods);
  }
  switch (code) {
    case 27: return modified_key("ESC", mods);
    case 13: return modified_key("RET", mods);
    case 9: return modified_key((mods & kShift) ? "S-TAB" : "TAB", mods & ~kShift);
    case 127: case 8: return modified_key("BS", mods);
    default: break;
  }
  if (code < 32 || code > 0x10FFFF) return std::nullopt;
  if (code < 128) {
    const auto byte = uint8_t(code);
    if (mods & (kAlt | kMeta)) return alt_key(byte);
    if ((mods & kCtrl) && byte >= 'a' && byte <= 'z') return key_for_byte(uint8_t(byte - 'a' + 1));
    if (mods & kCtrl) return modified_key(std::string(1, char(byte)), kCtrl);
    if (mods & kShift) {
      if (shifted >= 32 && shifted < 128) return key_for_byte(uint8_t(shifted));
      if (byte >= 'a' && byte <= 'z') return key_for_byte(uint8_t(byte - 'a' + 'A'));
    }
    return key_for_byte(byte);
  }
  const char32_t c = (mods & kShift) && shifted >= 128 ? char32_t(shifted) : char32_t(code);
  if (auto byte = cp437_from_unicode(c)) return key_for_byte(*byte);
  return std::nullopt;
}

// A complete CSI sequence: parameters and final byte (or rxvt's $).
void decode_csi(std::string_view params, char final, std::vector<KeyEvent>& keys, uint8_t& held) {
  const Parameters p = parse_parameters(params);
  if (p.private_marker) return;
  const int mods = p.at(1, 1) - 1;
  if (final == 'u') {
    const int code = p.at(0, 0);
    const bool release = p.subs[1] == kRelease;
    if (code >= kKittyLeftShift && code <= kKittyRightMeta) {
      const uint8_t bit = kitty_modifier_bit(code);
      held = release ? uint8_t(held & ~bit) : uint8_t(held | bit);
      return;
    }
    if (!release) push(keys, kitty_key(code, p.subs[0], mods));
    return;
  }
  if (p.count > 1 && p.subs[1] == kRelease) return;  // a key let go
  switch (final) {
    case '~': push(keys, modified_key(tilde_key(p.at(0, 0)), mods)); return;
    case '^': push(keys, modified_key(tilde_key(p.at(0, 0)), kCtrl)); return;
    case '$': push(keys, modified_key(tilde_key(p.at(0, 0)), kShift)); return;
    case '@': push(keys, modified_key(tilde_key(p.at(0, 0)), kCtrl | kShift)); return;
    case 'Z': push(keys, key_for_name("S-TAB")); return;
    case 'a': case 'b': case 'c': case 'd':  // rxvt: Shift with the arrows
      push(keys, modified_key(letter_key(char(final - 'a' + 'A')), kShift));
      return;
    default: break;
  }
  // A key's first parameter is 1 or absent; others (a cursor position
  // report, ESC [ row ; column R) are replies.
  const std::string_view name = letter_key(final);
  if (!name.empty() && p.at(0, 1) == 1) push(keys, modified_key(name, mods));
}

// CSI: ESC [ parameters intermediates final. Returns the length, 0 while
// incomplete, or npos when malformed.
size_t scan_csi(std::string_view b, std::vector<KeyEvent>& keys, uint8_t& held) {
  if (b.size() < 3) return 0;
  if (b[2] == '[') {  // Linux console: ESC [ [ A to E are F1 to F5
    if (b.size() < 4) return 0;
    if (b[3] >= 'A' && b[3] <= 'E') push(keys, key_for_name("F" + std::string(1, char('1' + b[3] - 'A'))));
    return 4;
  }
  size_t i = 2;
  while (i < b.size() && b[i] >= 0x30 && b[i] <= 0x3F) ++i;
  const std::string_view params = b.substr(2, i - 2);
  if (i < b.size() && b[i] == '$' && all_digits(params)) {  // rxvt's Shift ending
    decode_csi(params, '$', keys, held);
    return i + 1;
  }
  while (i < b.size() && b[i] >= 0x20 && b[i] <= 0x2F) ++i;
  if (i == b.size()) return 0;
  const uint8_t final = uint8_t(b[i]);
  if (final < 0x40 || final > 0x7E) return std::string_view::npos;
  if (i == 2 + params.size()) decode_csi(params, char(final), keys, held);  // intermediates: not a key
  return i + 1;
}

// SS3: ESC O, an optional modifier, and a final letter.
size_t scan_ss3(std::string_view b, std::vector<KeyEvent>& keys) {
  size_t i = 2;
  while (i < b.size() && ((b[i] >= '0' && b[i] <= '9') || b[i] == ';')) ++i;
  if (i == b.size()) return 0;
  const char final = b[i];
  if (uint8_t(final) < 0x40 || uint8_t(final) > 0x7E) return std::string_view::npos;
  const Parameters p = parse_parameters(b.substr(2, i - 2));
  const int mods = p.count > 0 ? p.at(p.count - 1, 1) - 1 : 0;
  if (final == 'M') {
    push(keys, kReturnKey);
  } else if (auto c = keypad_char(final)) {
    keys.push_back(key_for_byte(uint8_t(*c)));
  } else {
    const std::string_view name = letter_key(final);
    if (!name.empty()) push(keys, modified_key(name, mods));
  }
  return i + 1;
}

size_t utf8_length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;  // a stray continuation or an impossible lead: dropped
}

}  // namespace

void TerminalKeyDecoder::feed(std::string_view bytes, std::vector<KeyEvent>& keys) {
  pending_.append(bytes);
  drain(false, keys);
}

void TerminalKeyDecoder::expire(std::vector<KeyEvent>& keys) { drain(true, keys); }

void TerminalKeyDecoder::drain(bool final, std::vector<KeyEvent>& keys) {
  size_t pos = 0;
  while (pos < pending_.size()) {
    const size_t used = decode_one(std::string_view(pending_).substr(pos), final, keys);
    if (used == 0) break;
    pos += used;
  }
  pending_.erase(0, pos);
}

size_t TerminalKeyDecoder::decode_one(std::string_view b, bool final, std::vector<KeyEvent>& keys) {
  const uint8_t lead = uint8_t(b[0]);
  if (lead == kEsc) return decode_escape(b, final, keys);
  if (lead < 0x80) {
    decode_byte(lead, keys);
    return 1;
  }
  after_cr_ = false;
  const size_t length = utf8_length(lead);
  if (length == 1) return 1;
  if (b.size() < length) return final ? b.size() : 0;
  size_t pos = 0;
  const std::optional<char32_t> c = decode_utf8(b, pos);
  if (!c) return 1;
  if (auto byte = cp437_from_unicode(*c)) keys.push_back(key_for_byte(*byte));
  return pos;
}

size_t TerminalKeyDecoder::decode_escape(std::string_view b, bool final, std::vector<KeyEvent>& keys) {
  after_cr_ = false;
  if (b.size() == 1) {
    if (!final) return 0;
    keys.push_back(kEscapeKey);
    return 1;
  }
  const uint8_t next = uint8_t(b[1]);
  if (next == '[' || next == 'O') {
    const size_t used = next == '[' ? scan_csi(b, keys, held_) : scan_ss3(b, keys);
    if (used != 0 && used != std::string_view::npos) return used;
    if (used == 0 && !final) return 0;
    // Cut short or broken: ESC and the bytes after it are keys of their own,
    // except that ESC [ or ESC O alone is Alt with the key.
    if (used == 0 && b.size() == 2) {
      if (auto key = alt_key(next)) {
        keys.push_back(*key);
        return 2;
      }
    }
    keys.push_back(kEscapeKey);
    return 1;
  }
  if (next != kEsc) {
    if (auto key = alt_key(next)) {
      keys.push_back(*key);
      return 2;
    }
  }
  keys.push_back(kEscapeKey);
  return 1;
}

void TerminalKeyDecoder::decode_byte(uint8_t byte, std::vector<KeyEvent>& keys) {
  const bool lf_after_cr = byte == '\n' && after_cr_;
  after_cr_ = byte == '\r';
  switch (byte) {
    case '\r': keys.push_back(kReturnKey); return;
    case '\n':
      if (!options_.lf_is_return) break;
      if (!lf_after_cr) keys.push_back(kReturnKey);
      return;
    case 8:
    case 127: keys.push_back(kBackspaceKey); return;
    default: break;
  }
  keys.push_back(key_for_byte(byte));
}

}  // namespace kvo
