// How the terminal front end shows graphics modes: as symbols in character
// cells, or as images in one of the terminals' image protocols.
//
// --terminal-graphics=symbols|sixel|kitty|iterm2|auto picks one; auto (the
// default) takes kitty's protocol in kitty and terminals that announce it,
// iTerm2's in iTerm2 and WezTerm, sixel where the terminal's device
// attributes list it (the reply to ESC [ c contains 4), else symbols.
// Images need libchafa; without it every choice gives symbols.
#pragma once

#include <optional>
#include <string_view>

namespace kvo {

enum class TerminalGraphics { kAuto, kSymbols, kSixel, kKitty, kIterm2 };

// The option's value, or nothing when it names no choice.
std::optional<TerminalGraphics> parse_terminal_graphics(std::string_view name);

// True when this build can draw images: it has libchafa, and libchafa can
// be opened (it is, on the first call).
bool terminal_images_available();

// The protocol that the environment names (TERM, TERM_PROGRAM,
// KITTY_WINDOW_ID), or kAuto when only a question to the terminal can tell.
TerminalGraphics graphics_from_environment(const char* term, const char* term_program, const char* kitty_window);

// True when a primary device attributes reply (ESC [ ? ... c) lists sixel graphics.
bool attributes_list_sixel(std::string_view reply);

}  // namespace kvo
