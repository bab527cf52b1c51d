#include "front/window_keys.h"

#ifdef KVO_HAVE_SDL2

#include <string>
#include <string_view>

#include "front/pc_keys.h"

namespace kvo {

namespace {

// Keys mapped by their place on the keyboard, named as pc_keys names them.
struct NamedKey {
  SDL_Scancode scancode;
  std::string_view name;
};

constexpr NamedKey kNamedKeys[] = {
    {SDL_SCANCODE_F1, "F1"},       {SDL_SCANCODE_F2, "F2"},         {SDL_SCANCODE_F3, "F3"},
    {SDL_SCANCODE_F4, "F4"},       {SDL_SCANCODE_F5, "F5"},         {SDL_SCANCODE_F6, "F6"},
    {SDL_SCANCODE_F7, "F7"},       {SDL_SCANCODE_F8, "F8"},         {SDL_SCANCODE_F9, "F9"},
    {SDL_SCANCODE_F10, "F10"},     {SDL_SCANCODE_F11, "F11"},       {SDL_SCANCODE_F12, "F12"},
    {SDL_SCANCODE_UP, "UP"},       {SDL_SCANCODE_DOWN, "DOWN"},     {SDL_SCANCODE_LEFT, "LEFT"},
    {SDL_SCANCODE_RIGHT, "RIGHT"}, {SDL_SCANCODE_HOME, "HOME"},     {SDL_SCANCODE_END, "END"},
    {SDL_SCANCODE_PAGEUP, "PGUP"}, {SDL_SCANCODE_PAGEDOWN, "PGDN"}, {SDL_SCANCODE_INSERT, "INS"},
    {SDL_SCANCODE_DELETE, "DEL"},  {SDL_SCANCODE_ESCAPE, "ESC"},    {SDL_SCANCODE_TAB, "TAB"},
    {SDL_SCANCODE_BACKSPACE, "BS"}, {SDL_SCANCODE_RETURN, "RET"},
};

// The keypad: with Num Lock on (or Shift held with it off) the digit keys
// type their digit with the keypad's scan code; otherwise they are the
// cursor and editing keys they are labelled with. 0 in `digit` for keys
// that are the same either way.
struct KeypadKey {
  SDL_Scancode scancode;
  uint8_t scan;
  char digit;
  std::string_view name;  // without Num Lock
  uint8_t ascii;          // keys without a Num Lock form
};

constexpr KeypadKey kKeypad[] = {
    {SDL_SCANCODE_KP_7, 0x47, '7', "HOME", 0},  {SDL_SCANCODE_KP_8, 0x48, '8', "UP", 0},
    {SDL_SCANCODE_KP_9, 0x49, '9', "PGUP", 0},  {SDL_SCANCODE_KP_4, 0x4B, '4', "LEFT", 0},
    {SDL_SCANCODE_KP_5, 0x4C, '5', "", 0},      {SDL_SCANCODE_KP_6, 0x4D, '6', "RIGHT", 0},
    {SDL_SCANCODE_KP_1, 0x4F, '1', "END", 0},   {SDL_SCANCODE_KP_2, 0x50, '2', "DOWN", 0},
    {SDL_SCANCODE_KP_3, 0x51, '3', "PGDN", 0},  {SDL_SCANCODE_KP_0, 0x52, '0', "INS", 0},
    {SDL_SCANCODE_KP_PERIOD, 0x53, '.', "DEL", 0},
    {SDL_SCANCODE_KP_PLUS, 0x4E, 0, "", '+'},   {SDL_SCANCODE_KP_MINUS, 0x4A, 0, "", '-'},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, 0, "", '*'}, {SDL_SCANCODE_KP_DIVIDE, 0x35, 0, "", '/'},
    {SDL_SCANCODE_KP_ENTER, 0x1C, 0, "", 13},
};

enum class Held { kNone, kShift, kCtrl, kAlt };

Held held_modifier(uint16_t mod) {
  // AltGr (reported as Mode) types characters of the layout: not Alt.
  if ((mod & KMOD_ALT) && !(mod & KMOD_MODE)) return Held::kAlt;
  if (mod & KMOD_CTRL) return Held::kCtrl;
  if (mod & KMOD_SHIFT) return Held::kShift;
  return Held::kNone;
}

// The key by name with the modifier held; a combination the PC lacks
// (Shift with a cursor key) gives the plain key, as the BIOS does.
std::optional<KeyEvent> named(std::string_view name, Held held) {
  static constexpr std::string_view kPrefix[] = {"", "S-", "C-", "A-"};
  std::string full(kPrefix[int(held)]);
  full += name;
  if (auto key = key_for_name(full)) return key;
  if (held == Held::kShift) return key_for_name(name);
  return std::nullopt;
}

std::optional<KeyEvent> keypad_key(const KeypadKey& k, uint16_t mod, Held held) {
  if (k.digit == 0) {
    if (k.ascii == 13) return KeyEvent{uint8_t(held == Held::kCtrl ? 10 : 13), k.scan};
    if (held == Held::kAlt || held == Held::kCtrl) return std::nullopt;
    return KeyEvent{k.ascii, k.scan};
  }
  const bool num_lock = (mod & KMOD_NUM) != 0;
  const bool shifted = (mod & KMOD_SHIFT) != 0;
  if (held != Held::kCtrl && held != Held::kAlt && num_lock != shifted) return KeyEvent{uint8_t(k.digit), k.scan};
  if (k.name.empty()) return std::nullopt;
  return named(k.name, held == Held::kShift ? Held::kNone : held);
}

// Ctrl and Alt with a key of the main block: by the character its label
// shows in the layout (the key code), as pc_keys names it.
std::optional<KeyEvent> main_block_key(SDL_Keycode sym, Held held) {
  if (sym >= SDLK_a && sym <= SDLK_z) return named(std::string(1, char('A' + (sym - SDLK_a))), held);
  if (sym == SDLK_SPACE) return named("SPACE", held);
  if (sym > 32 && sym < 127) return named(std::string(1, char(sym)), held);
  return std::nullopt;
}

}  // namespace

std::optional<KeyEvent> pc_key_for(const SDL_Keysym& key) {
  const Held held = held_modifier(key.mod);
  for (const NamedKey& k : kNamedKeys)
    if (k.scancode == key.scancode) return named(k.name, held);
  for (const KeypadKey& k : kKeypad)
    if (k.scancode == key.scancode) return keypad_key(k, key.mod, held);
  if (held == Held::kCtrl || held == Held::kAlt) return main_block_key(key.sym, held);
  return std::nullopt;  // arrives as text input
}

uint8_t pc_shift_state(uint16_t mod) {
  uint8_t state = 0;
  if (mod & KMOD_RSHIFT) state |= shift_bits::kRightShift;
  if (mod & KMOD_LSHIFT) state |= shift_bits::kLeftShift;
  if (mod & KMOD_CTRL) state |= shift_bits::kCtrl;
  if ((mod & KMOD_ALT) && !(mod & KMOD_MODE)) state |= shift_bits::kAlt;
  if (mod & KMOD_SCROLL) state |= shift_bits::kScrollLock;
  if (mod & KMOD_NUM) state |= shift_bits::kNumLock;
  if (mod & KMOD_CAPS) state |= shift_bits::kCapsLock;
  return state;
}

}  // namespace kvo

#endif
