// How a failing host call looks to a DOS program: the DOS error code, and
// for failures a real DOS would meet as a hardware fault (a write-protected
// or failing disk), the critical-error code it would report through
// interrupt 24h.
#pragma once

#include <cstdint>

namespace kvo {

struct HostFailure {
  uint16_t error;     // DOS error code
  int critical_code;  // DOS critical-error code, or -1 for none
};

// errno as DOS would report it. A missing entry is "file not found"; the
// resolver has already told a missing directory apart.
HostFailure classify_host_error(int host_errno);

}  // namespace kvo
