// Files by name: delete, rename, attributes.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "pc/dos/dos.h"
#include "pc/dos/dos_attributes.h"

namespace kvo {
namespace {

// An inode number is unique only within its device, so both must agree.
bool same_entry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// rename that never replaces an existing entry.
int rename_no_replace(const EntryAt& from, const EntryAt& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(from.dir(), from.name(), to.dir(), to.name(), RENAME_NOREPLACE) == 0) return 0;
  // EINVAL or ENOSYS says that the file system or kernel cannot do this kind of rename, so the
  // check below takes over. Other errors, EEXIST among them, are final answers.
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  struct stat st;
  // Links are not followed, so even a dangling link counts as an existing entry. The errno set
  // matches that of renameat2, and the caller handles one code for both routes.
  if (::fstatat(to.dir(), to.name(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::renameat(from.dir(), from.name(), to.dir(), to.name());
}

}  // namespace

DosResult Dos::remove(std::string_view name) {
  ResolvedPath path = paths_.resolve(name);
  if (path.error != dos::kOk) return DosResult::failure(path.error);
  if (!path.exists) return DosResult::failure(dos::kFileNotFound);
  struct stat st;
  // The typed leaf is empty when the name ends in "." or ".." or means a drive's root; there is
  // then no named entry to delete.
  if (path.is_directory || path.leaf_as_typed.empty()) return DosResult::failure(dos::kAccessDenied);
  // The host decides on deletion by the directory's permissions, not the file's, so the read-only
  // rule must be enforced here.
  if (::stat(path.host.c_str(), &st) == 0 && host_read_only(st, path.host))
    return DosResult::failure(dos::kAccessDenied);
  const EntryAt entry(paths_, path);
  if (!entry.ok()) return DosResult::failure(dos::kPathNotFound);
  if (::unlinkat(entry.dir(), entry.name(), 0) != 0) return DosResult::failure(host_failure(errno, dos::kCriticalWriting));
  return DosResult::success();
}

// Source and target must share a drive but not a directory, so this also moves entries. An
// existing target is refused unless it is the source itself, which allows a change of case.
DosResult Dos::rename(std::string_view from, std::string_view to) {
  ResolvedPath source = paths_.resolve(from);
  if (source.error != dos::kOk) return DosResult::failure(source.error);
  if (!source.exists) return DosResult::failure(dos::kFileNotFound);
  if (source.leaf_as_typed.empty()) return DosResult::failure(dos::kAccessDenied);
  ResolvedPath target = paths_.resolve(to);
  if (target.error != dos::kOk) return DosResult::failure(target.error);
  if (target.drive != source.drive) return DosResult::failure(dos::kNotSameDevice);
  if (target.leaf_as_typed.empty()) return DosResult::failure(dos::kAccessDenied);
  if (!is_valid_new_name(to)) return DosResult::failure(dos::kInvalidName);
  if (target.exists) {
    // Only the same entry under another case may be "renamed onto".
    struct stat a, b;
    // With README on disk, the target "readme" resolves to README, both lstat calls give one
    // inode, and the rename goes on. If a separate readme exists, resolve finds that one and the
    // rename is refused. lstat compares links themselves, not what they point to.
    bool same = ::lstat(source.host.c_str(), &a) == 0 && ::lstat(target.host.c_str(), &b) == 0 && same_entry(a, b);
    if (!same) return DosResult::failure(dos::kAccessDenied);
  }
  // The new entry takes the name as typed.
  ResolvedPath renamed = target;
  // For an existing target, the resolved host path has the old spelling; the typed leaf must
  // replace it or a change of case would do nothing.
  renamed.host = host_child_path(target.parent_host, target.leaf_as_typed);
  if (renamed.host == source.host) return DosResult::success();
  // EntryAt takes the name from the last component in a sandbox and from the host path otherwise,
  // so both must carry the new spelling.
  if (!renamed.components.empty()) renamed.components.back() = target.leaf_as_typed;
  const EntryAt old_entry(paths_, source), new_entry(paths_, renamed);
  if (!old_entry.ok() || !new_entry.ok()) return DosResult::failure(dos::kPathNotFound);
  if (rename_no_replace(old_entry, new_entry) != 0) {
    // Renaming a file onto itself in another case on a host that ignores case.
    if (errno == EEXIST && target.exists) {
      // A target that existed has passed the same-entry check above, so the plain rename is
      // allowed here.
      if (::renameat(old_entry.dir(), old_entry.name(), new_entry.dir(), new_entry.name()) == 0)
        return DosResult::success();
    }
    return DosResult::failure(host_failure(errno, dos::kCriticalWriting));
  }
  return DosResult::success();
}

DosResult Dos::get_attributes(std::string_view name) {
  ResolvedPath path = paths_.resolve(name);
  if (path.error != dos::kOk) return DosResult::failure(path.error);
  if (!path.exists) return DosResult::failure(dos::kFileNotFound);
  struct stat st;
  if (::stat(path.host.c_str(), &st) != 0) return DosResult::failure(dos::kFileNotFound);
  // A drive's root has no components; its empty name keeps it from being marked hidden.
  std::string leaf = path.components.empty() ? std::string() : path.components.back();
  return DosResult::success(host_attributes(st, leaf, path.host));
}

DosResult Dos::set_attributes(std::string_view name, uint8_t attributes) {
  ResolvedPath path = paths_.resolve(name);
  if (path.error != dos::kOk) return DosResult::failure(path.error);
  if (!path.exists) return DosResult::failure(dos::kFileNotFound);
  // A directory's attributes cannot be changed, nor can a file be turned into a directory or
  // volume label.
  if (path.is_directory || (attributes & (dos::kDirectory | dos::kVolumeLabel)))
    return DosResult::failure(dos::kAccessDenied);
  struct stat st;
  if (::stat(path.host.c_str(), &st) != 0) return DosResult::failure(dos::kFileNotFound);
  mode_t mode = st.st_mode & 07777;
  // Read-only clears all three write bits, but lifting it restores only the owner's: 0664 becomes
  // 0444, then 0644. Hidden, system and archive bits are not stored, as host_attributes derives
  // them from name and type.
  mode = (attributes & dos::kReadOnly) ? mode_t(mode & ~mode_t(0222)) : mode_t(mode | S_IWUSR);
  if (::chmod(path.host.c_str(), mode) != 0) return DosResult::failure(host_failure(errno, dos::kCriticalWriting));
  return DosResult::success();
}

}  // namespace kvo
