/*
 * Maps DOS names to host paths. Each drive has a host root and a current directory kept as a list
 * of components; resolve starts from these, matches every typed part to a host entry and joins the
 * result into a path. In a sandbox a single drive remains, contains decides what lies inside it,
 * and EntryAt opens the resolved parent so that host calls work relative to a descriptor. Callers
 * must look at the error of a resolved path first, because an early return leaves the other fields
 * incomplete.
 */
#include "pc/dos/dos_paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "pc/dos/dos_types.h"
#include "pc/dos/dos_wildcards.h"

namespace kvo {
namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Runs of separators count as one and those at the ends vanish, so "\A//B\" gives A and B and no
// part is ever empty.
std::vector<std::string> split_components(std::string_view path) {
  std::vector<std::string> parts;
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && is_separator(path[i])) ++i;
    size_t start = i;
    while (i < path.size() && !is_separator(path[i])) ++i;
    if (i > start) parts.emplace_back(path.substr(start, i - start));
  }
  return parts;
}

// realpath as a string; empty when the path does not resolve.
std::string real_path(const std::string& path) {
  // Given a null buffer, realpath allocates the result with malloc, so it must be released with
  // free.
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

bool is_directory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of dir that a typed name means: the exact name if it exists,
// else the first entry, in byte order, equal to it without regard to case.
bool find_entry(const std::string& dir, const std::string& typed, std::string& actual) {
  struct stat st;
  // lstat lets a dangling link count as an existing entry.
  if (::lstat(host_child_path(dir, typed).c_str(), &st) == 0) {
    actual = typed;
    return true;
  }
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return false;
  bool found = false;
  while (const dirent* e = ::readdir(d)) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    // readdir order varies, so the smallest name is kept: with "Data" and "DATA" on disk, typing
    // "data" gives "DATA" each time.
    if (dos_names_equal(name, typed) && (!found || name < actual)) {
      actual = std::string(name);
      found = true;
    }
  }
  ::closedir(d);
  return found;
}

// DOS names have no trailing dot: "DATA." is the file DATA without an
// extension. An entry really named with the dot is still found first.
std::string without_trailing_dots(const std::string& name) {
  // A name made only of dots is kept whole, since trimming it would leave an empty name.
  size_t end = name.find_last_not_of('.');
  return end == std::string::npos ? name : name.substr(0, end + 1);
}

bool find_dos_entry(const std::string& dir, const std::string& typed, std::string& actual) {
  if (find_entry(dir, typed, actual)) return true;
  std::string stem = without_trailing_dots(typed);
  return stem != typed && find_entry(dir, stem, actual);
}

}  // namespace

// A root of "/" already ends in the separator; adding another would give "//name", which no longer
// compares equal to the same path spelled normally.
std::string host_child_path(const std::string& dir, const std::string& name) {
  return dir == "/" ? "/" + name : dir + "/" + name;
}

// DOS names its character devices so, whatever the extension: it never
// makes a file of one of these names.
constexpr std::string_view kDeviceNames[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                             "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};

bool is_device_name(std::string_view leaf) {
  // Only the part before the first dot counts, so "con.txt" is a device name, while "COM10"
  // differs in length from every entry and is not.
  const std::string_view base = leaf.substr(0, leaf.find('.'));
  for (std::string_view device : kDeviceNames) {
    if (base.size() != device.size()) continue;
    bool same = true;
    // The cast matters because toupper is undefined for negative values, which a signed char above
    // 127 would give.
    for (size_t i = 0; i < base.size() && same; ++i) same = std::toupper(uint8_t(base[i])) == device[i];
    if (same) return true;
  }
  return false;
}

// Wildcards and control characters are refused anywhere in the name, the other rules apply to the
// leaf alone. A leading dot such as in ".profile" is refused because the DOS base name would be
// empty.
bool is_valid_new_name(std::string_view dos_name) {
  for (char c : dos_name)
    if (c == '*' || c == '?' || uint8_t(c) < 32) return false;
  const size_t cut = dos_name.find_last_of("\\/:");
  const std::string_view leaf = cut == std::string_view::npos ? dos_name : dos_name.substr(cut + 1);
  if (is_device_name(leaf)) return false;
  // "." and ".." name directories, which the call itself refuses.
  return !leaf.empty() && (leaf[0] != '.' || leaf == "." || leaf == "..");
}

DosPaths::DosPaths() {
  Drive& c = drives_[kDriveC];
  c.mapped = true;
  c.root.assign(1, '/');  // (assigning "/" trips a false -Wrestrict in GCC 12)
  char buffer[PATH_MAX];
  // Relative DOS names thus start where relative host names do. If getcwd fails, the directory
  // stays empty, which means the root.
  if (::getcwd(buffer, sizeof buffer) != nullptr) c.cwd = split_components(buffer);
}

uint16_t DosPaths::map_drive(int drive, const std::string& host_dir) {
  if (drive < 0 || drive >= kDriveCount) return dos::kInvalidDrive;
  // A new mapping could lead outside the sandbox, so none is accepted once it is set.
  if (sandbox_) return dos::kAccessDenied;
  std::string real = real_path(host_dir);
  if (real.empty() || !is_directory(real)) return dos::kPathNotFound;
  drives_[drive] = Drive{true, real, {}};
  return dos::kOk;
}

uint16_t DosPaths::set_sandbox(const std::string& host_dir) {
  std::string real = real_path(host_dir);
  if (real.empty() || !is_directory(real)) return dos::kPathNotFound;
  // Drives are cleared only after the directory has been verified, so a failed call leaves them
  // untouched. Every earlier mapping goes, as it might lie outside.
  for (Drive& d : drives_) d = Drive{};
  drives_[kDriveC] = Drive{true, real, {}};
  current_ = kDriveC;
  sandbox_ = true;
  return dos::kOk;
}

bool DosPaths::drive_mapped(int drive) const {
  return drive >= 0 && drive < kDriveCount && drives_[drive].mapped;
}

uint16_t DosPaths::select_drive(int drive) {
  if (!drive_mapped(drive)) return dos::kInvalidDrive;
  current_ = drive;
  return dos::kOk;
}

bool DosPaths::contains(const std::string& host_path) const {
  if (!sandbox_) return true;
  std::string real = real_path(host_path);
  // realpath fails for a path that does not exist, so in a sandbox this answers false for a file
  // yet to be created; resolve checks its parent instead.
  if (real.empty()) return false;
  const std::string& root = drives_[kDriveC].root;
  if (root == "/") return true;
  // The character after the prefix must be a slash: with root "/box", "/box/a" is inside but
  // "/boxes/a" is not.
  return real == root || (real.size() > root.size() && real.compare(0, root.size(), root) == 0 &&
                          real[root.size()] == '/');
}

// Returns a descriptor the caller must close, or -1 with errno set. In a sandbox it walks down
// from the root one directory at a time, refusing links, so a directory swapped for a link after
// resolve makes the open fail.
int DosPaths::open_directory(const std::string& host_dir) const {
  constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  if (!sandbox_) return ::open(host_dir.c_str(), kDirectoryFlags);
  const std::string& root = drives_[kDriveC].root;
  std::string_view below = host_dir;
  if (below.compare(0, root.size(), root) != 0) {
    errno = EACCES;
    return -1;
  }
  below.remove_prefix(root.size());
  // A shared prefix is not enough: the rest must be empty or begin at a component boundary.
  if (!below.empty() && root != "/" && below[0] != '/') {
    errno = EACCES;
    return -1;
  }
  int fd = ::open(root.c_str(), kDirectoryFlags);
  // Host names may hold a backslash: only '/' separates here.
  while (fd >= 0 && !below.empty()) {
    if (below[0] == '/') {
      below.remove_prefix(1);
      continue;
    }
    const std::string part(below.substr(0, below.find('/')));
    below.remove_prefix(part.size());
    // A resolved path has no "." or ".."; one here could climb out.
    const int next = part == "." || part == ".." ? (errno = EACCES, -1)
                                                 : ::openat(fd, part.c_str(), kDirectoryFlags | O_NOFOLLOW);
    // close may change errno, so the result of the openat is saved across it. Closing the parent
    // at each step keeps one descriptor alive at a time.
    const int e = errno;
    ::close(fd);
    errno = e;
    fd = next;
  }
  return fd;
}

// Outside a sandbox the name is the whole host path, and an absolute path makes the host ignore
// the directory argument. In a sandbox it is a single component under an opened parent, and ok
// tells whether that open succeeded.
EntryAt::EntryAt(const DosPaths& paths, const ResolvedPath& path) : dir_(AT_FDCWD), name_(path.host) {
  if (!paths.sandboxed()) return;
  // A drive's root has no last component; resolve gives the root as its own parent, so "." there
  // names it.
  name_ = path.components.empty() ? "." : path.components.back();
  dir_ = paths.open_directory(path.parent_host);
  owned_ = dir_ >= 0;
  ok_ = owned_;
}

EntryAt::~EntryAt() {
  // AT_FDCWD is a marker, not an open descriptor, and must not be closed.
  if (owned_) ::close(dir_);
}

std::string DosPaths::host_join(const Drive& d, const std::vector<std::string>& components) const {
  std::string path = d.root;
  for (const std::string& c : components) path = host_child_path(path, c);
  return path;
}

// Gives the form DOS reports, without drive letter or leading backslash: "SUB\DATA", or an empty
// string at the root.
std::string DosPaths::dos_directory(int drive) const {
  std::string out;
  for (const std::string& c : drives_[check(drive)].cwd) {
    if (!out.empty()) out += '\\';
    out += c;
  }
  return out;
}

std::string DosPaths::host_directory(int drive) const {
  const Drive& d = drives_[check(drive)];
  return host_join(d, d.cwd);
}

// A missing last part is no error: exists is false and the path says where it would be created. A
// missing directory earlier in the name is an error.
ResolvedPath DosPaths::resolve(std::string_view name) const {
  ResolvedPath r;
  // Host calls stop at the first NUL and would act on a shorter name than the one checked here.
  if (name.find('\0') != std::string_view::npos) {
    r.error = dos::kPathNotFound;
    return r;
  }
  r.drive = current_;
  if (name.size() >= 2 && name[1] == ':') {
    char letter = name[0];
    // "c" and "C" both give 2; anything but a letter gives -1, which drive_mapped refuses.
    r.drive = (letter >= 'a' && letter <= 'z') ? letter - 'a' : (letter >= 'A' && letter <= 'Z') ? letter - 'A' : -1;
    name.remove_prefix(2);
  }
  if (!drive_mapped(r.drive)) {
    r.error = dos::kInvalidDrive;
    return r;
  }
  const Drive& d = drives_[r.drive];
  bool absolute = !name.empty() && is_separator(name[0]);
  // "C:\DATA" starts at the drive's root, "C:DATA" in that drive's own current directory.
  r.components = absolute ? std::vector<std::string>{} : d.cwd;
  std::vector<std::string> parts = split_components(name);

  bool found = true;  // the path so far names an existing directory
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    bool last = i + 1 == parts.size();
    if (part == ".") continue;
    if (part == "..") {
      // Going above the drive's root is an error, so no name can climb out of the mapped
      // directory.
      if (r.components.empty()) {
        r.error = dos::kPathNotFound;
        return r;
      }
      r.components.pop_back();
      continue;
    }
    std::string dir = host_join(d, r.components);
    std::string actual;
    if (!find_dos_entry(dir, part, actual)) {
      if (!last) {
        r.error = dos::kPathNotFound;
        return r;
      }
      found = false;
      // "NEW." will be created as "NEW".
      r.leaf_as_typed = without_trailing_dots(part);
      r.components.push_back(r.leaf_as_typed);
      break;
    }
    r.components.push_back(actual);
    if (last) {
      // The component keeps the host's spelling and this field the typed one; rename needs the
      // difference to change case.
      r.leaf_as_typed = part;
      break;
    }
    std::string next = host_join(d, r.components);
    // Each directory on the way is checked before the next part is looked up in it, because it may
    // be a link leading out of the sandbox.
    if (!is_directory(next) || !contains(next)) {
      r.error = dos::kPathNotFound;
      return r;
    }
  }

  r.host = host_join(d, r.components);
  // The root has no component to drop and so becomes its own parent.
  std::vector<std::string> parent(r.components.begin(), r.components.end() - (r.components.empty() ? 0 : 1));
  r.parent_host = host_join(d, parent);
  r.exists = found;
  if (found) {
    struct stat st;
    r.is_directory = ::stat(r.host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  if (sandbox_) {
    // Hand back a path without links, so the host call cannot be led out.
    std::string parent_real = real_path(r.parent_host);
    if (parent_real.empty() || !contains(parent_real)) {
      r.error = dos::kPathNotFound;
      return r;
    }
    // Only an existing entry can be checked this way; a dangling link counts as existing but does
    // not resolve, so it is refused.
    if (found && !contains(r.host)) {
      r.error = dos::kAccessDenied;
      return r;
    }
    // The entry itself keeps its name: deleting or renaming a link acts on
    // the link, and opening it follows a link already checked to stay inside.
    r.host = r.components.empty() ? parent_real : host_child_path(parent_real, r.components.back());
    r.parent_host = parent_real;
  }
  return r;
}

}  // namespace kvo
