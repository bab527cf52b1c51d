#include "front/pc_keys.h"

#include <array>

namespace kvo {

namespace {

// One key with what the BIOS reports for it alone and with Shift, Ctrl or
// Alt held, as AX (scan code high, character code low); 0 where that
// combination gives nothing.
struct KeyRow {
  std::string_view name;
  uint16_t plain, shift, ctrl, alt;
};

constexpr KeyRow letter(std::string_view name, uint16_t scan) {
  const uint16_t s = uint16_t(scan << 8);
  const char c = name[0];
  return {name, uint16_t(s | (c - 'A' + 'a')), uint16_t(s | c), uint16_t(s | (c - 'A' + 1)), s};
}

constexpr KeyRow function_key(std::string_view name, int n) {  // F1 to F10
  return {name, uint16_t((0x3B + n - 1) << 8), uint16_t((0x54 + n - 1) << 8), uint16_t((0x5E + n - 1) << 8),
          uint16_t((0x68 + n - 1) << 8)};
}

// Searched in order: when several keys type the same byte, the earlier
// row wins (so byte 10 is Ctrl-J rather than Ctrl-Return).
constexpr KeyRow kKeys[] = {
    letter("A", 0x1E), letter("B", 0x30), letter("C", 0x2E), letter("D", 0x20), letter("E", 0x12),
    letter("F", 0x21), letter("G", 0x22), letter("H", 0x23), letter("I", 0x17), letter("J", 0x24),
    letter("K", 0x25), letter("L", 0x26), letter("M", 0x32), letter("N", 0x31), letter("O", 0x18),
    letter("P", 0x19), letter("Q", 0x10), letter("R", 0x13), letter("S", 0x1F), letter("T", 0x14),
    letter("U", 0x16), letter("V", 0x2F), letter("W", 0x11), letter("X", 0x2D), letter("Y", 0x15),
    letter("Z", 0x2C),
    //  name    plain   shift   ctrl    alt
    {"1", 0x0231, 0x0221, 0, 0x7800},
    {"2", 0x0332, 0x0340, 0x0300, 0x7900},
    {"3", 0x0433, 0x0423, 0, 0x7A00},
    {"4", 0x0534, 0x0524, 0, 0x7B00},
    {"5", 0x0635, 0x0625, 0, 0x7C00},
    {"6", 0x0736, 0x075E, 0x071E, 0x7D00},
    {"7", 0x0837, 0x0826, 0, 0x7E00},
    {"8", 0x0938, 0x092A, 0, 0x7F00},
    {"9", 0x0A39, 0x0A28, 0, 0x8000},
    {"0", 0x0B30, 0x0B29, 0, 0x8100},
    {"-", 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    {"=", 0x0D3D, 0x0D2B, 0, 0x8300},
    {"[", 0x1A5B, 0x1A7B, 0x1A1B, 0},
    {"]", 0x1B5D, 0x1B7D, 0x1B1D, 0},
    {";", 0x273B, 0x273A, 0, 0},
    {"'", 0x2827, 0x2822, 0, 0},
    {"`", 0x2960, 0x297E, 0, 0},
    {"\\", 0x2B5C, 0x2B7C, 0x2B1C, 0},
    {",", 0x332C, 0x333C, 0, 0},
    {".", 0x342E, 0x343E, 0, 0},
    {"/", 0x352F, 0x353F, 0, 0x3500},  // Alt-/ is extended code 53
    {"SPACE", 0x3920, 0x3920, 0x3920, 0x3920},
    {"ESC", 0x011B, 0x011B, 0x011B, 0x0100},
    {"TAB", 0x0F09, 0x0F00, 0x9400, 0xA500},
    {"BS", 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {"RET", 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    function_key("F1", 1), function_key("F2", 2), function_key("F3", 3), function_key("F4", 4),
    function_key("F5", 5), function_key("F6", 6), function_key("F7", 7), function_key("F8", 8),
    function_key("F9", 9), function_key("F10", 10),
    {"F11", 0x8500, 0x8700, 0x8900, 0x8B00},
    {"F12", 0x8600, 0x8800, 0x8A00, 0x8C00},
    {"UP", 0x4800, 0, 0x8D00, 0x9800},
    {"DOWN", 0x5000, 0, 0x9100, 0xA000},
    {"LEFT", 0x4B00, 0, 0x7300, 0x9B00},
    {"RIGHT", 0x4D00, 0, 0x7400, 0x9D00},
    {"HOME", 0x4700, 0, 0x7700, 0x9700},
    {"END", 0x4F00, 0, 0x7500, 0x9F00},
    {"PGUP", 0x4900, 0, 0x8400, 0x9900},
    {"PGDN", 0x5100, 0, 0x7600, 0xA100},
    {"INS", 0x5200, 0, 0x9200, 0xA200},
    {"DEL", 0x5300, 0, 0x9300, 0xA300},
};

constexpr KeyEvent from_ax(uint16_t ax) { return KeyEvent{uint8_t(ax), uint8_t(ax >> 8)}; }

// The key for each byte 0 to 127: the first row whose plain, then shifted,
// then Ctrl form types it.
constexpr std::array<uint16_t, 128> make_byte_keys() {
  std::array<uint16_t, 128> keys{};
  std::array<bool, 128> found{};
  for (int column = 0; column < 3; ++column) {
    for (const KeyRow& row : kKeys) {
      const uint16_t ax = column == 0 ? row.plain : column == 1 ? row.shift : row.ctrl;
      const uint8_t byte = uint8_t(ax);
      if (ax == 0 || byte >= 128 || found[byte]) continue;
      if (byte == 0 && column != 2) continue;  // extended keys type no byte
      keys[byte] = ax;
      found[byte] = true;
    }
  }
  return keys;
}

constexpr std::array<uint16_t, 128> kByteKeys = make_byte_keys();

// Every byte below 128 has a key, so input of any byte can be typed.
constexpr bool every_byte_has_a_key() {
  for (int b = 0; b < 128; ++b)
    if (kByteKeys[b] == 0 || uint8_t(kByteKeys[b]) != b) return false;
  return true;
}
static_assert(every_byte_has_a_key());
static_assert(kByteKeys[8] == 0x0E08 && kByteKeys[13] == 0x1C0D && kByteKeys[27] == 0x011B);
static_assert(kByteKeys[0] == 0x0300 && kByteKeys[10] == 0x240A);

constexpr char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

}  // namespace

std::optional<KeyEvent> key_for_name(std::string_view name) {
  int column = 0;
  if (name.size() > 2 && name[1] == '-') {
    switch (upper(name[0])) {
      case 'S': column = 1; break;
      case 'C': column = 2; break;
      case 'A': column = 3; break;
      default: return std::nullopt;
    }
    name.remove_prefix(2);
  }
  for (const KeyRow& row : kKeys) {
    if (!same_name(row.name, name)) continue;
    const uint16_t ax = column == 0 ? row.plain : column == 1 ? row.shift : column == 2 ? row.ctrl : row.alt;
    if (ax == 0) return std::nullopt;
    return from_ax(ax);
  }
  return std::nullopt;
}

KeyEvent key_for_byte(uint8_t byte) {
  if (byte >= 128) return KeyEvent{byte, 0};
  return from_ax(kByteKeys[byte]);
}

}  // namespace kvo
