// The teletype channel: every byte the VDU driver shows as text, in the
// order it is shown, for a front end that follows the printed text (the
// headless transcript). Bytes are put on the interpreter's thread; the
// listener runs there too, so it must be quick and must not call back
// into the interpreter.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace kvo {

class Teletype {
 public:
  using Listener = std::function<void(uint8_t)>;

  // One listener at a time; connecting replaces the previous one.
  void connect(Listener listener) { listener_ = std::move(listener); }
  void disconnect() { listener_ = nullptr; }
  bool connected() const { return bool(listener_); }

  void put(uint8_t byte) const {
    if (listener_) listener_(byte);
  }

 private:
  Listener listener_;
};

}  // namespace kvo
