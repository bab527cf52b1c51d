// Where listed text goes: the print path for LIST and error reports, a
// buffer for the program editor. The lister writes every byte through one.
#pragma once

#include <cstdint>

namespace kvo {

class ByteSink {
 public:
  virtual void put(uint8_t byte) = 0;

 protected:
  ~ByteSink() = default;
};

}  // namespace kvo
