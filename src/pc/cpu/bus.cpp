/*
 * Gives a waiting processor a default pause of one millisecond.
 */
#include "pc/cpu/bus.h"

#include <chrono>
#include <thread>

namespace kvo {

void Bus::idle() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }

}  // namespace kvo
