// DOS names onto host paths: drive letters, current directories, separators
// and the case of names.
//
// - Backslash and slash both separate. "X:" at the start names drive X.
// - Each drive is a host directory (its root) and a current directory below
//   it. C: is the host root and starts at the host's current directory;
//   other letters exist only when mapped. In a sandbox, C: is the sandbox
//   directory, starts at it, and no other drive exists.
// - "." and ".." are taken by name (lexically); ".." above a drive's root is
//   "path not found", so nothing above the root can be named.
// - Each component is matched exactly if such an entry exists, else without
//   regard to case (the first such entry in byte order); a last component
//   that matches nothing keeps the case it was typed in, for creating.
// - A name ending in dots ("DATA.") that matches nothing as typed means the
//   name without them (DATA, no extension), as on DOS, and is created so.
// - In a sandbox every directory walked through, and the entry named, must
//   resolve (symbolic links followed, realpath) inside the sandbox; the host
//   path handed back is the resolved directory plus the entry's own name, so
//   only that last link, already checked, is followed. A link leading out,
//   or a dangling link, is "access denied". Links can still be planted from
//   outside between the check and the use: what is made or opened is
//   therefore reached through open_directory's descriptor of its resolved
//   parent, and an opened file is checked again where it really is.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kvo {

constexpr int kDriveCount = 26;
constexpr int kDriveC = 2;  // drives are numbered from 0 = A

struct ResolvedPath {
  uint16_t error = 0;                   // DOS error code; the rest is valid only if 0
  int drive = kDriveC;
  std::vector<std::string> components;  // below the drive's root, as found on the host
  std::string host;                     // the host path to hand to the host call
  bool exists = false;                  // the named entry exists
  bool is_directory = false;            // ... and is a directory (links followed)
  std::string parent_host;              // host path of the directory holding the entry
  std::string leaf_as_typed;            // the last component as typed ("" for a directory name)
};

// dir + "/" + name, without doubling the root's slash.
std::string host_child_path(const std::string& dir, const std::string& name);

// Whether a new file or directory may take this name, as DOS judges it: no
// wildcard ("*", "?") or control character anywhere, and a last part (after
// the drive and the last separator) that is not a device name (CON, NUL,
// PRN, AUX, COMn, LPTn, CLOCK$, with any extension), not empty and not
// only an extension ("." and ".." pass, as names of directories).
// Creating, renaming onto and making directories check it.
bool is_valid_new_name(std::string_view dos_name);

class DosPaths {
 public:
  DosPaths();

  // host_dir must be an existing directory (error 3 otherwise); mapping is
  // refused (error 5) in a sandbox and for letters outside A to Z (error 15).
  uint16_t map_drive(int drive, const std::string& host_dir);
  // From now on only C: exists and it is host_dir. Error 3 if host_dir is
  // not a directory. There is no way back.
  uint16_t set_sandbox(const std::string& host_dir);
  bool sandboxed() const { return sandbox_; }

  bool drive_mapped(int drive) const;
  int current_drive() const { return current_; }
  uint16_t select_drive(int drive);

  ResolvedPath resolve(std::string_view dos_name) const;

  // The current directory of a drive: components below its root, the DOS
  // form ("GAMES\SAVED", no leading backslash) and the host path.
  const std::vector<std::string>& directory_components(int drive) const { return drives_[check(drive)].cwd; }
  void set_directory(int drive, std::vector<std::string> components) { drives_[check(drive)].cwd = std::move(components); }
  std::string dos_directory(int drive) const;
  std::string host_directory(int drive) const;

  // In a sandbox: whether a host path (links followed) stays inside it.
  bool contains(const std::string& host_path) const;

  // A descriptor of a host directory for the *at calls (-1 with errno set
  // when it cannot be opened). In a sandbox host_dir must be a resolved
  // path inside it (as resolve hands back in parent_host), and it is opened
  // from the sandbox's root one component at a time without following
  // links: a directory swapped for a link since the check cannot lead out.
  int open_directory(const std::string& host_dir) const;

 private:
  struct Drive {
    bool mapped = false;
    std::string root;  // realpath of the host directory
    std::vector<std::string> cwd;
  };

  static int check(int drive) { return drive >= 0 && drive < kDriveCount ? drive : kDriveC; }
  std::string host_join(const Drive& d, const std::vector<std::string>& components) const;

  std::array<Drive, kDriveCount> drives_;
  int current_ = kDriveC;
  bool sandbox_ = false;
};

// The entry a resolved path names, for the *at calls: outside a sandbox
// its whole host path (dir() is AT_FDCWD); in a sandbox its name in a
// descriptor of its parent from open_directory. Not ok() (errno set) when
// that parent can no longer be reached as it was checked.
class EntryAt {
 public:
  EntryAt(const DosPaths& paths, const ResolvedPath& path);
  ~EntryAt();
  EntryAt(const EntryAt&) = delete;
  EntryAt& operator=(const EntryAt&) = delete;

  bool ok() const { return ok_; }
  int dir() const { return dir_; }
  const char* name() const { return name_.c_str(); }

 private:
  int dir_;
  bool owned_ = false;
  bool ok_ = true;
  std::string name_;
};

}  // namespace kvo
