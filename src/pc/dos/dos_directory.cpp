// Directories, drives and find-first/next.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "pc/dos/dos.h"
#include "pc/dos/dos_attributes.h"
#include "pc/dos/dos_wildcards.h"

namespace kvo {
namespace {

// Attributes that keep an entry out of a search unless the caller's mask names them. Read-only and
// archive are not among them, so they never exclude an entry.
constexpr uint8_t kOnlyIfAsked = dos::kHidden | dos::kSystem | dos::kDirectory;

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

FindEntry make_entry(const std::string& name, const struct stat& st, uint8_t attributes) {
  FindEntry e;
  e.name = name;
  e.attributes = attributes;
  // DOS sizes have 32 bits; a larger host file is shown at the maximum instead of wrapping to a
  // small number.
  e.size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : uint32_t(st.st_size);
  dos_date_time(int64_t(st.st_mtime), e.time, e.date);
  return e;
}

}  // namespace

// The name is checked before it is resolved because resolve itself does not refuse wildcards or
// device names.
DosResult Dos::make_directory(std::string_view name) {
  if (!is_valid_new_name(name)) return DosResult::failure(dos::kInvalidName);
  ResolvedPath path = paths_.resolve(name);
  if (path.error != dos::kOk) return DosResult::failure(path.error);
  if (path.exists) return DosResult::failure(dos::kAccessDenied);
  const EntryAt entry(paths_, path);
  if (!entry.ok()) return DosResult::failure(dos::kPathNotFound);
  // ENOENT means the parent went away after resolve; it is answered directly, without host_failure
  // and the critical error that might record.
  if (::mkdirat(entry.dir(), entry.name(), 0777) != 0)
    return DosResult::failure(errno == ENOENT ? dos::kPathNotFound : host_failure(errno, dos::kCriticalWriting));
  return DosResult::success();
}

DosResult Dos::remove_directory(std::string_view name) {
  ResolvedPath path = paths_.resolve(name);
  if (path.error != dos::kOk) return DosResult::failure(path.error);
  if (!path.exists || !path.is_directory) return DosResult::failure(dos::kPathNotFound);
  // Resolved components carry the host's spelling, as does a directory set by change_directory, so
  // a plain comparison works whatever case was typed. The directory compared is that of the named
  // drive, which need not be the current drive.
  if (path.components == paths_.directory_components(path.drive))
    return DosResult::failure(dos::kCurrentDirectory);
  if (path.components.empty()) return DosResult::failure(dos::kAccessDenied);  // the root
  const EntryAt entry(paths_, path);
  if (!entry.ok()) return DosResult::failure(dos::kPathNotFound);
  if (::unlinkat(entry.dir(), entry.name(), AT_REMOVEDIR) != 0) {
    int e = errno;
    return DosResult::failure(e == ENOTDIR || e == ENOENT ? dos::kPathNotFound : host_failure(e, dos::kCriticalWriting));
  }
  return DosResult::success();
}

DosResult Dos::change_directory(std::string_view name) {
  ResolvedPath path = paths_.resolve(name);
  if (path.error != dos::kOk) return DosResult::failure(path.error);
  if (!path.exists || !path.is_directory) return DosResult::failure(dos::kPathNotFound);
  // Only the named drive's directory changes; the current drive stays as it was.
  paths_.set_directory(path.drive, std::move(path.components));
  return DosResult::success();
}

DosResult Dos::current_directory(int drive, std::string& path) const {
  // Here 0 means the current drive and 1 is A, so 3 becomes index 2, drive C. select_drive takes
  // the zero-based index instead.
  int d = drive == 0 ? paths_.current_drive() : drive - 1;
  if (!paths_.drive_mapped(d)) return DosResult::failure(dos::kInvalidDrive);
  path = paths_.dos_directory(d);
  return DosResult::success();
}

DosResult Dos::select_drive(int drive) {
  uint16_t error = paths_.select_drive(drive);
  if (error != dos::kOk) return DosResult::failure(error);
  return DosResult::success(kDriveCount);  // DOS answers with the number of drive letters
}

DosResult Dos::find_first(std::string_view pattern, uint8_t attributes, FindSearch& search) {
  search = FindSearch{};
  // Splits the pattern into directory and leaf: "C:\SUB\*.TXT" has its last separator at 6, so the
  // leaf starts at 7. "C:*.TXT" has none, the leaf starts at 2, and "C:" resolves to that drive's
  // current directory.
  size_t start = pattern.size() >= 2 && pattern[1] == ':' ? 2 : 0;
  size_t separator = pattern.find_last_of("\\/");
  size_t leaf_start = separator == std::string_view::npos || separator < start ? start : separator + 1;
  std::string_view leaf = pattern.substr(leaf_start);
  if (leaf.empty()) return DosResult::failure(dos::kNoMoreFiles);

  ResolvedPath dir = paths_.resolve(pattern.substr(0, leaf_start));
  if (dir.error != dos::kOk) return DosResult::failure(dir.error);
  if (!dir.exists || !dir.is_directory) return DosResult::failure(dos::kPathNotFound);
  std::unique_ptr<DIR, DirCloser> listing(::opendir(dir.host.c_str()));
  if (!listing) return DosResult::failure(dos::kPathNotFound);

  // All matches are collected now, so files created or deleted between calls to find_next do not
  // disturb the walk.
  while (const dirent* e = ::readdir(listing.get())) {
    std::string name = e->d_name;
    if (name == "." || name == ".." || !dos_wildcard_match(leaf, name)) continue;
    std::string host = host_child_path(dir.host, name);
    struct stat st;
    if (::stat(host.c_str(), &st) != 0) continue;  // a dangling link
    bool maybe_link = e->d_type == DT_LNK || e->d_type == DT_UNKNOWN;
    // Resolving every entry would be slow, so only possible links are checked. Some file systems
    // do not report a type, hence DT_UNKNOWN counts as a possible link.
    if (sandboxed() && maybe_link && !paths_.contains(host)) continue;
    uint8_t found = host_attributes(st, name, host);
    // Every restricted bit of the entry must be in the mask: a hidden directory needs both hidden
    // and directory asked for.
    if ((found & kOnlyIfAsked & ~attributes) != 0) continue;
    search.matches_.push_back(make_entry(name, st, found));
  }
  // readdir promises no order; sorting makes repeated searches list files alike.
  std::sort(search.matches_.begin(), search.matches_.end(),
            [](const FindEntry& a, const FindEntry& b) { return a.name < b.name; });
  return find_next(search);
}

// Hands out the next stored match and its attributes. At the end it fails and leaves the current
// entry unchanged.
DosResult Dos::find_next(FindSearch& search) {
  if (search.next_ >= search.matches_.size()) return DosResult::failure(dos::kNoMoreFiles);
  search.current_ = search.matches_[search.next_++];
  return DosResult::success(search.current_.attributes);
}

void Dos::disk_reset() {
  // Device and free slots are passed over; fsync asks the host to put a file's written data on
  // disk.
  for (const Handle& slot : handles_)
    if (slot.kind == Handle::Kind::kFile) ::fsync(slot.fd);
}

}  // namespace kvo
