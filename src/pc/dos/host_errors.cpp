/*
 * Sorts a host errno into a DOS error code and, for disk faults, a critical-error code.
 */
#include "pc/dos/host_errors.h"

#include <cerrno>

#include "pc/dos/dos_types.h"

namespace kvo {

HostFailure classify_host_error(int host_errno) {
  switch (host_errno) {
    case ENOENT: return {dos::kFileNotFound, -1};
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return {dos::kPathNotFound, -1};
    case EMFILE:
    case ENFILE: return {dos::kTooManyOpenFiles, -1};
    case EBADF: return {dos::kInvalidHandle, -1};
    case EXDEV: return {dos::kNotSameDevice, -1};
    // Write-protect is code 0, so "none" must be tested as -1, not as zero.
    case EROFS: return {dos::kAccessDenied, dos::kCriticalWriteProtect};
    case EIO: return {dos::kAccessDenied, dos::kCriticalGeneralFailure};
    // Even errno 0 becomes access denied here, so call only after a failure.
    default: return {dos::kAccessDenied, -1};  // EACCES, EPERM, EEXIST, EISDIR, ENOSPC, ...
  }
}

}  // namespace kvo
