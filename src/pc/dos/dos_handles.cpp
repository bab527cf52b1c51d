// File handles: create, open, close, read, write, seek, input status.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>

#include "pc/dos/dos.h"
#include "pc/dos/dos_attributes.h"
#include "pc/dos/host_errors.h"

namespace kvo {
namespace {

// A file ends before 2 GiB, so that every position and length reads as a
// positive BASIC integer.
constexpr int64_t kPositionLimit = int64_t(1) << 31;
// DOS gives a write past the end of a file every cluster of the gap; the
// model lets a gap of at most this much reach the host, so that one write
// at a wild position finds the disk full instead of making gigabytes.
constexpr int64_t kMaxGap = int64_t(16) << 20;

bool disk_full(int host_errno) { return host_errno == ENOSPC || host_errno == EFBIG || host_errno == EDQUOT; }

// Where an open descriptor really leads (empty when the host cannot say).
std::string opened_path(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  return n > 0 ? std::string(target, size_t(n)) : std::string();
}

}  // namespace

int Dos::free_handle() const {
  for (int h = 0; h < dos::kMaxHandles; ++h)
    if (handles_[h].kind == Handle::Kind::kFree) return h;
  return -1;
}

Dos::Handle* Dos::handle_slot(uint16_t handle) {
  if (handle >= dos::kMaxHandles || handles_[handle].kind == Handle::Kind::kFree) return nullptr;
  return &handles_[handle];
}

bool Dos::is_open(uint16_t handle) const {
  return handle < dos::kMaxHandles && handles_[handle].kind != Handle::Kind::kFree;
}

uint16_t Dos::host_failure(int host_errno, uint8_t critical_flags) {
  HostFailure f = classify_host_error(host_errno);
  if (f.critical_code >= 0) record_critical_error(uint8_t(f.critical_code), critical_flags);
  return f.error;
}

// Opens without waiting (a named pipe would otherwise block until a writer
// comes) and keeps only what a DOS file can be: a regular file, or outside
// a sandbox a character device such as /dev/null.
DosResult Dos::open_host_file(const ResolvedPath& path, int flags, bool can_read, bool can_write) {
  int h = free_handle();
  if (h < 0) return DosResult::failure(dos::kTooManyOpenFiles);
  // In the sandbox the file is emptied only once it is known to lie inside:
  // a link planted between the path check and the open must not lead out.
  const bool truncate_after_check = sandboxed() && (flags & O_TRUNC);
  if (truncate_after_check) flags &= ~O_TRUNC;
  // Made in the parent as checked (EntryAt), never through a directory
  // swapped for a link since.
  const EntryAt entry(paths_, path);
  int fd = entry.ok() ? ::openat(entry.dir(), entry.name(), flags | O_CLOEXEC | O_NONBLOCK, 0666) : (errno = ENOENT, -1);
  if (fd < 0) {
    int e = errno;
    uint16_t code = host_failure(e, can_write ? dos::kCriticalWriting : 0);
    return DosResult::failure(e == ENOENT && (flags & O_CREAT) ? dos::kPathNotFound : code);
  }
  struct stat st;
  bool usable = ::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || (!sandboxed() && S_ISCHR(st.st_mode)));
  if (!usable) {
    ::close(fd);
    return DosResult::failure(dos::kAccessDenied);
  }
  if (sandboxed()) {
    const std::string where = opened_path(fd);
    if (!where.empty() && !paths_.contains(where)) {
      ::close(fd);
      return DosResult::failure(dos::kAccessDenied);
    }
    if (truncate_after_check && ::ftruncate(fd, 0) != 0) {
      const int e = errno;
      ::close(fd);
      return DosResult::failure(host_failure(e, dos::kCriticalWriting));
    }
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  handles_[h] = Handle::file(fd, can_read, can_write);
  return DosResult::success(uint32_t(h));
}

DosResult Dos::open(std::string_view name, uint8_t access) {
  uint8_t mode = access & 0x07, sharing = access & 0x70;
  if (mode > dos::kAccessReadWrite || sharing > dos::kShareDenyNone)
    return DosResult::failure(dos::kInvalidAccessCode);
  ResolvedPath path = paths_.resolve(name);
  if (path.error != dos::kOk) return DosResult::failure(path.error);
  if (!path.exists) return DosResult::failure(dos::kFileNotFound);
  if (path.is_directory) return DosResult::failure(dos::kAccessDenied);
  bool can_read = mode != dos::kAccessWrite, can_write = mode != dos::kAccessRead;
  struct stat st;
  if (can_write && ::stat(path.host.c_str(), &st) == 0 && host_read_only(st, path.host))
    return DosResult::failure(dos::kAccessDenied);
  int flags = can_read && can_write ? O_RDWR : can_write ? O_WRONLY : O_RDONLY;
  return open_host_file(path, flags, can_read, can_write);
}

DosResult Dos::create(std::string_view name, uint8_t attributes) {
  if (!is_valid_new_name(name)) return DosResult::failure(dos::kInvalidName);
  ResolvedPath path = paths_.resolve(name);
  if (path.error != dos::kOk) return DosResult::failure(path.error);
  struct stat st;
  if (path.exists && path.is_directory) return DosResult::failure(dos::kAccessDenied);
  if (path.exists && ::stat(path.host.c_str(), &st) == 0 && host_read_only(st, path.host))
    return DosResult::failure(dos::kAccessDenied);
  // A name that did not exist at the check must not turn into a link now.
  int flags = O_RDWR | O_CREAT | O_TRUNC | (sandboxed() && !path.exists ? O_NOFOLLOW : 0);
  DosResult r = open_host_file(path, flags, true, true);
  if (r.ok() && (attributes & dos::kReadOnly)) {
    int fd = handles_[r.value].fd;
    if (::fstat(fd, &st) == 0) ::fchmod(fd, st.st_mode & ~mode_t(0222) & 07777);
  }
  return r;
}

DosResult Dos::close(uint16_t handle) {
  Handle* slot = handle_slot(handle);
  if (slot == nullptr) return DosResult::failure(dos::kInvalidHandle);
  if (!slot->replacement_path.empty()) {
    discard_replacement(*slot);
    return DosResult::success();
  }
  // A file written while its directory entry went away (its directory was
  // removed under it) has lost what was written: a DOS disk would say so.
  struct stat st;
  const bool orphaned = slot->kind == Handle::Kind::kFile && slot->can_write && ::fstat(slot->fd, &st) == 0 &&
                        st.st_nlink == 0;
  const bool failed = slot->kind == Handle::Kind::kFile && ::close(slot->fd) != 0 && errno == EIO;
  if (failed || orphaned) record_critical_error(dos::kCriticalWriteFault, dos::kCriticalWriting);
  *slot = Handle{};
  return DosResult::success();
}

DosResult Dos::read(uint16_t handle, uint8_t* buffer, uint32_t count) {
  Handle* slot = handle_slot(handle);
  if (slot == nullptr) return DosResult::failure(dos::kInvalidHandle);
  if (!slot->can_read) return DosResult::failure(dos::kAccessDenied);
  if (slot->kind == Handle::Kind::kDevice) return DosResult::success(device_read(slot->device, buffer, count));
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = ::read(slot->fd, buffer + done, count - done);
    if (n > 0) {
      done += uint32_t(n);
      continue;
    }
    if (n == 0) break;
    if (errno == EINTR) continue;
    if (errno == EIO) {
      record_critical_error(dos::kCriticalReadFault, 0);
      break;
    }
    if (done == 0) return DosResult::failure(host_failure(errno));
    break;
  }
  return DosResult::success(done);
}

DosResult Dos::write(uint16_t handle, const uint8_t* data, uint32_t count) {
  Handle* slot = handle_slot(handle);
  if (slot == nullptr) return DosResult::failure(dos::kInvalidHandle);
  if (!slot->can_write) return DosResult::failure(dos::kAccessDenied);
  if (slot->kind == Handle::Kind::kDevice) return DosResult::success(device_write(slot->device, data, count));
  off_t position = ::lseek(slot->fd, 0, SEEK_CUR);
  if (position < 0) return DosResult::failure(host_failure(errno));
  if (count == 0) {
    if (::ftruncate(slot->fd, position) != 0) return DosResult::failure(host_failure(errno, dos::kCriticalWriting));
    return DosResult::success(0);
  }
  // What would go beyond the largest file, or leave a vast gap, finds the
  // disk full.
  if (position >= kPositionLimit) return DosResult::success(0);
  struct stat st;
  if (::fstat(slot->fd, &st) == 0 && position - st.st_size > kMaxGap) return DosResult::success(0);
  if (int64_t(count) > kPositionLimit - position) count = uint32_t(kPositionLimit - position);
  uint32_t done = 0;
  while (done < count) {
    ssize_t n = ::write(slot->fd, data + done, count - done);
    if (n > 0) {
      done += uint32_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || disk_full(errno)) break;
    if (errno == EIO) {
      record_critical_error(dos::kCriticalWriteFault, dos::kCriticalWriting);
      break;
    }
    if (done == 0) return DosResult::failure(host_failure(errno, dos::kCriticalWriting));
    break;
  }
  return DosResult::success(done);
}

DosResult Dos::seek(uint16_t handle, int32_t offset, dos::SeekOrigin origin) {
  Handle* slot = handle_slot(handle);
  if (slot == nullptr) return DosResult::failure(dos::kInvalidHandle);
  if (slot->kind == Handle::Kind::kDevice) return DosResult::success(0);
  int64_t base = 0;
  if (origin == dos::SeekOrigin::kCurrent) {
    base = ::lseek(slot->fd, 0, SEEK_CUR);
  } else if (origin == dos::SeekOrigin::kEnd) {
    struct stat st;
    base = ::fstat(slot->fd, &st) == 0 ? int64_t(st.st_size) : -1;
  } else if (origin != dos::SeekOrigin::kStart) {
    return DosResult::failure(dos::kInvalidFunction);
  }
  if (base < 0) return DosResult::failure(host_failure(errno));
  // From the start the offset is unsigned; otherwise signed. The result wraps
  // to 32 bits either way, as DOS keeps it.
  int64_t wide = origin == dos::SeekOrigin::kStart ? int64_t(uint32_t(offset)) : base + offset;
  uint32_t target = uint32_t(uint64_t(wide) & 0xFFFFFFFFu);
  if (::lseek(slot->fd, off_t(target), SEEK_SET) < 0) return DosResult::failure(host_failure(errno));
  return DosResult::success(target);
}

DosResult Dos::input_status(uint16_t handle) {
  Handle* slot = handle_slot(handle);
  if (slot == nullptr) return DosResult::failure(dos::kInvalidHandle);
  if (slot->kind == Handle::Kind::kDevice) return DosResult::success(dos::kInputReady);
  off_t position = ::lseek(slot->fd, 0, SEEK_CUR);
  struct stat st;
  if (position < 0 || ::fstat(slot->fd, &st) != 0) return DosResult::failure(host_failure(errno));
  return DosResult::success(position < st.st_size ? dos::kInputReady : dos::kInputAtEnd);
}

}  // namespace kvo
