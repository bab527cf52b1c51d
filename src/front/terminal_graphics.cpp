/*
 * Settles which image protocol a terminal gets from three kinds of evidence: an option's text,
 * environment values and the terminal's own reply. The functions keep no state of their own and
 * leave it to the caller to combine their answers; kAuto from the environment means that nothing
 * there decided it.
 */
#include "front/terminal_graphics.h"

#include <array>
#include <utility>

#include "front/chafa_library.h"

namespace kvo {

namespace {

constexpr std::array<std::pair<std::string_view, TerminalGraphics>, 5> kNames{{
    {"auto", TerminalGraphics::kAuto},
    {"symbols", TerminalGraphics::kSymbols},
    {"sixel", TerminalGraphics::kSixel},
    {"kitty", TerminalGraphics::kKitty},
    {"iterm2", TerminalGraphics::kIterm2},
}};

bool contains(const char* text, std::string_view part) {
  return text != nullptr && std::string_view(text).find(part) != std::string_view::npos;
}

}  // namespace

std::optional<TerminalGraphics> parse_terminal_graphics(std::string_view name) {
  for (const auto& [n, g] : kNames)
    if (n == name) return g;
  return std::nullopt;
}

bool terminal_images_available() {
#ifdef KVO_HAVE_CHAFA
  return chafa_library() != nullptr;
#else
  return false;
#endif
}

TerminalGraphics graphics_from_environment(const char* term, const char* term_program, const char* kitty_window) {
  // An empty kitty_window counts as unset.
  if ((kitty_window != nullptr && *kitty_window != '\0') || contains(term, "kitty") || contains(term, "ghostty"))
    return TerminalGraphics::kKitty;
  if (contains(term_program, "iTerm") || contains(term_program, "WezTerm")) return TerminalGraphics::kIterm2;
  // tmux and screen pass images through only when set up to; symbols are safe.
  if (contains(term, "tmux") || contains(term, "screen")) return TerminalGraphics::kSymbols;
  return TerminalGraphics::kAuto;
}

bool attributes_list_sixel(std::string_view reply) {
  const size_t start = reply.find("\x1b[?");
  if (start == std::string_view::npos) return false;
  const size_t end = reply.find('c', start);
  if (end == std::string_view::npos) return false;
  // Skips the three bytes ESC [ ? and stops before the c.
  std::string_view params = reply.substr(start + 3, end - start - 3);
  while (!params.empty()) {
    const size_t semicolon = params.find(';');
    // Whole parameters are compared: in 62;4;22 the second one matches, while 14 or 42 would not.
    // For the last parameter semicolon is npos, so substr takes all that is left.
    if (params.substr(0, semicolon) == "4") return true;
    if (semicolon == std::string_view::npos) break;
    params.remove_prefix(semicolon + 1);
  }
  return false;
}

}  // namespace kvo
