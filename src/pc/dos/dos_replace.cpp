// Replacing a whole file safely: write a fresh file beside it, then rename
// it over the old one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "pc/dos/dos.h"
#include "pc/dos/dos_attributes.h"

namespace kvo {
namespace {

std::string directory_of(const std::string& host_path) {
  size_t slash = host_path.rfind('/');
  return slash == 0 ? "/" : host_path.substr(0, slash);
}

std::string leaf_of(const std::string& host_path) { return host_path.substr(host_path.rfind('/') + 1); }

// Where the new contents finally go: the target, or what a link at the
// target leads to (so that saving through a link keeps the link).
std::string destination_of(const std::string& host_path) {
  struct stat st;
  if (::lstat(host_path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return host_path;
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(host_path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : host_path;
}

// A new hidden file in directory dir that no one else has; mode as create
// would give. leaf is its name there.
int create_fresh(int dir, std::string& leaf) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    leaf = ".kvo-save-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    int fd = ::openat(dir, leaf.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

DosResult Dos::begin_replacement(std::string_view name) {
  if (!is_valid_new_name(name)) return DosResult::failure(dos::kInvalidName);
  ResolvedPath path = paths_.resolve(name);
  if (path.error != dos::kOk) return DosResult::failure(path.error);
  struct stat st;
  bool existing = path.exists && ::stat(path.host.c_str(), &st) == 0;
  if (existing && (S_ISDIR(st.st_mode) || host_read_only(st, path.host)))
    return DosResult::failure(dos::kAccessDenied);
  if (existing && !S_ISREG(st.st_mode)) return create(name);  // a device: nothing to keep whole
  int h = free_handle();
  if (h < 0) return DosResult::failure(dos::kTooManyOpenFiles);

  // In a sandbox the target and a link's destination were checked to lie
  // inside; the directory is opened so that what is made there still does.
  std::string target = existing ? destination_of(path.host) : path.host;
  const int dir = paths_.open_directory(directory_of(target));
  if (dir < 0) return DosResult::failure(dos::kPathNotFound);
  std::string fresh;
  int fd = create_fresh(dir, fresh);
  if (fd < 0) {
    int e = errno;
    ::close(dir);
    return DosResult::failure(e == ENOENT ? dos::kPathNotFound : host_failure(e, dos::kCriticalWriting));
  }
  Handle& slot = handles_[h];
  slot = Handle::file(fd, true, true);
  slot.replacement_path = fresh;
  slot.replacement_target = leaf_of(target);
  slot.replacement_dir = dir;
  slot.replacement_mode = existing ? uint32_t(st.st_mode & 07777) : 0;
  return DosResult::success(uint32_t(h));
}

DosResult Dos::commit_replacement(uint16_t handle) {
  Handle* slot = handle_slot(handle);
  if (slot == nullptr) return DosResult::failure(dos::kInvalidHandle);
  if (slot->replacement_path.empty()) return close(handle);  // a plain file (device target)
  if (slot->replacement_mode != 0) ::fchmod(slot->fd, mode_t(slot->replacement_mode));
  if (::fsync(slot->fd) != 0 && errno == EIO) {
    record_critical_error(dos::kCriticalWriteFault, dos::kCriticalWriting);
    discard_replacement(*slot);
    return DosResult::failure(dos::kAccessDenied);
  }
  int closed = ::close(slot->fd);
  slot->fd = -1;
  if (closed != 0 || ::renameat(slot->replacement_dir, slot->replacement_path.c_str(), slot->replacement_dir,
                                slot->replacement_target.c_str()) != 0) {
    uint16_t error = host_failure(errno, dos::kCriticalWriting);
    discard_replacement(*slot);
    return DosResult::failure(error);
  }
  ::close(slot->replacement_dir);
  *slot = Handle{};
  return DosResult::success();
}

void Dos::abandon_replacement(uint16_t handle) {
  if (Handle* slot = handle_slot(handle)) {
    if (slot->replacement_path.empty()) close(handle);
    else discard_replacement(*slot);
  }
}

void Dos::discard_replacement(Handle& slot) {
  if (slot.fd >= 0) ::close(slot.fd);
  ::unlinkat(slot.replacement_dir, slot.replacement_path.c_str(), 0);
  ::close(slot.replacement_dir);
  slot = Handle{};
}

}  // namespace kvo
