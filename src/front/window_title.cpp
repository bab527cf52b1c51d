/*
 * Builds the window's title from a tail of words: "/5 C:\DIR\GAME.BAS /F" gives "kvobasic -
 * GAME.BAS", as a leading slash-and-digit switch, the folders and later words are dropped.
 */
#include "front/window_title.h"

namespace kvo {

std::string window_title(std::string_view tail) {
  size_t at = 0;
  if (tail.size() > 1 && tail[0] == '/' && tail[1] >= '0' && tail[1] <= '9') at = tail.find(' ');
  if (at != std::string_view::npos) at = tail.find_first_not_of(' ', at);
  if (at == std::string_view::npos) return "kvobasic";
  std::string_view name = tail.substr(at, tail.find(' ', at) - at);
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
  return name.empty() ? "kvobasic" : "kvobasic - " + std::string(name);
}

}  // namespace kvo
