// Graphics frames as terminal images (sixel, kitty or iTerm2 protocol),
// encoded with libchafa (opened with the first TerminalImage). Without
// libchafa, at build or at run time, available() is false and nothing is
// encoded.
#pragma once

#include <memory>
#include <string>

#include "front/terminal_graphics.h"
#include "pc/video/render.h"

namespace kvo {

class TerminalImage {
 public:
  // protocol is kSixel, kKitty or kIterm2.
  explicit TerminalImage(TerminalGraphics protocol);
  ~TerminalImage();
  TerminalImage(const TerminalImage&) = delete;
  TerminalImage& operator=(const TerminalImage&) = delete;

  bool available() const { return chafa_ != nullptr; }

  // Appends the image of the frame's pixel rows [top, bottom), scaled to
  // columns x rows terminal cells of cell_width x cell_height pixels. The
  // caller has put the terminal's cursor at the image's top left cell.
  void encode(const Frame& frame, unsigned top, unsigned bottom, unsigned columns, unsigned rows,
              unsigned cell_width, unsigned cell_height, std::string& out);

 private:
  struct Chafa;
  std::unique_ptr<Chafa> chafa_;
};

}  // namespace kvo
