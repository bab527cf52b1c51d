// SDL key presses as the BIOS codes them.
#include "front/window_keys.h"

#include <gtest/gtest.h>

#ifdef KVO_HAVE_SDL2

#include "front/pc_keys.h"

namespace kvo {
namespace {

// Builds the key record SDL would deliver, with the remaining fields zeroed. The scancode is the
// key's position and the sym is its label under the current layout, so passing them separately
// lets a case make the two disagree.
SDL_Keysym press(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod = KMOD_NONE) {
  SDL_Keysym key{};
  key.scancode = scancode;
  key.sym = sym;
  key.mod = mod;
  return key;
}

TEST(WindowKeys, KeysMapToTheirBiosCodes) {
  struct Case {
    const char* what;
    SDL_Keysym key;
    // An empty value means the press gives no key code here.
    std::optional<KeyEvent> expected;
  };
  // The Alt+A row pairs the position of Q with the label a and expects A-A, so the label must
  // decide. On the keypad, Num Lock and Shift cancel each other: either one alone makes key 7 the
  // digit with scan code 0x47, while both or neither make it Home. Key 5 has no code without Num
  // Lock, and Ctrl turns the keypad Enter's 13 into 10.
  const Case cases[] = {
      {"F1", press(SDL_SCANCODE_F1, SDLK_F1), key_for_name("F1")},
      {"Shift+F1", press(SDL_SCANCODE_F1, SDLK_F1, KMOD_LSHIFT), key_for_name("S-F1")},
      {"Ctrl+F10", press(SDL_SCANCODE_F10, SDLK_F10, KMOD_RCTRL), key_for_name("C-F10")},
      {"Alt+F12", press(SDL_SCANCODE_F12, SDLK_F12, KMOD_LALT), key_for_name("A-F12")},
      {"Up", press(SDL_SCANCODE_UP, SDLK_UP), key_for_name("UP")},
      {"Shift+Up is Up", press(SDL_SCANCODE_UP, SDLK_UP, KMOD_LSHIFT), key_for_name("UP")},
      {"Ctrl+Right", press(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_LCTRL), key_for_name("C-RIGHT")},
      {"Delete", press(SDL_SCANCODE_DELETE, SDLK_DELETE), key_for_name("DEL")},
      {"Escape", press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE), key_for_name("ESC")},
      {"Return", press(SDL_SCANCODE_RETURN, SDLK_RETURN), key_for_name("RET")},
      {"Alt+A by its label", press(SDL_SCANCODE_Q, SDLK_a, KMOD_LALT), key_for_name("A-A")},
      {"Ctrl+C", press(SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL), key_for_name("C-C")},
      {"Ctrl+2", press(SDL_SCANCODE_2, SDLK_2, KMOD_LCTRL), key_for_name("C-2")},
      {"AltGr types text", press(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT | KMOD_MODE), std::nullopt},
      {"a letter types text", press(SDL_SCANCODE_A, SDLK_a), std::nullopt},
      {"Shift+letter types text", press(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT), std::nullopt},
      {"keypad 7 with Num Lock", press(SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM), KeyEvent{'7', 0x47}},
      {"keypad 7 without", press(SDL_SCANCODE_KP_7, SDLK_HOME), key_for_name("HOME")},
      {"keypad 7 with Shift", press(SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_LSHIFT), KeyEvent{'7', 0x47}},
      {"keypad 7, Num Lock and Shift", press(SDL_SCANCODE_KP_7, SDLK_HOME, KMOD_NUM | KMOD_LSHIFT),
       key_for_name("HOME")},
      {"keypad 5 without Num Lock", press(SDL_SCANCODE_KP_5, SDLK_KP_5), std::nullopt},
      {"keypad point", press(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, KMOD_NUM), KeyEvent{'.', 0x53}},
      {"keypad plus", press(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS), KeyEvent{'+', 0x4E}},
      {"keypad Enter", press(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER), KeyEvent{13, 0x1C}},
      {"Ctrl+keypad Enter", press(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_LCTRL), KeyEvent{10, 0x1C}},
  };
  for (const Case& c : cases) {
    // The trace names the failing row, and since the check does not stop the test, the later rows
    // still run.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(pc_key_for(c.key), c.expected);
  }
}

// The two Shift keys have a bit each, while the right Ctrl is expected to set the same general
// Ctrl bit that a program would test.
TEST(WindowKeys, ModifiersMakeTheShiftState) {
  EXPECT_EQ(pc_shift_state(KMOD_NONE), 0);
  EXPECT_EQ(pc_shift_state(KMOD_LSHIFT | KMOD_RCTRL), shift_bits::kLeftShift | shift_bits::kCtrl);
  EXPECT_EQ(pc_shift_state(KMOD_RSHIFT | KMOD_LALT | KMOD_NUM | KMOD_CAPS | KMOD_SCROLL),
            shift_bits::kRightShift | shift_bits::kAlt | shift_bits::kNumLock | shift_bits::kCapsLock |
                shift_bits::kScrollLock);
  // The same modifier pair must also give no key code in the table above, so that AltGr characters
  // arrive as text.
  EXPECT_EQ(pc_shift_state(KMOD_RALT | KMOD_MODE), 0) << "AltGr is not Alt";
}

}  // namespace
}  // namespace kvo

#endif
