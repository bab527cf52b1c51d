// The DOS of the PC model: file handles, devices, paths and drives,
// directories, find-first/next, the critical-error record and external
// commands, as interrupt 21h offers them to a program.
//
// Every call returns a DosResult (error code, value) or a plain code; none
// throws. Names are DOS names (see dos_paths.h for how they reach the host);
// handles are numbered as DOS numbers them: 0 standard input, 1 standard
// output, 2 standard error, 3 auxiliary, 4 printer, files from 5, at most
// kMaxHandles open in all.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/attention.h"
#include "pc/dos/dos_paths.h"
#include "pc/dos/dos_types.h"
#include "pc/dos/external_command.h"

namespace kvo {

// The state of a find-first/next search (what DOS keeps in the disk
// transfer area). The matching entries are taken when the search starts,
// in byte order of their names, so a listing does not depend on the host's
// directory order.
class FindSearch {
 public:
  // The entry found by the last successful find_first or find_next.
  const FindEntry& entry() const { return current_; }

 private:
  friend class Dos;
  std::vector<FindEntry> matches_;
  size_t next_ = 0;
  FindEntry current_;
};

// A front end that holds the host's terminal lends it to external
// commands: lend() gives the terminal back to the host as it found it and
// stops reading from it (false when it cannot), take_back() resumes. Both
// are called on the interpreter's thread and return when done.
class TerminalLender {
 public:
  virtual ~TerminalLender() = default;
  virtual bool lend() = 0;
  virtual void take_back() = 0;
};

class Dos {
 public:
  using DeviceSink = std::function<void(const uint8_t* bytes, size_t count)>;
  using DeviceSource = std::function<size_t(uint8_t* buffer, size_t count)>;

  Dos();
  ~Dos();
  Dos(const Dos&) = delete;
  Dos& operator=(const Dos&) = delete;

  // --- Configuration (command-line options) -- dos.cpp

  // --printer FILE: printer output (handle 4) is appended to the host file;
  // "" (the default) discards it.
  void set_printer_file(std::string host_path);
  // --drive X=DIR: letter A to Z (either case). Error 15 for another
  // letter, 3 if dir is not a directory, 5 in a sandbox.
  uint16_t map_drive(char letter, const std::string& host_dir);
  // --sandbox DIR: every name resolves inside dir, C: is dir and starts
  // there, other drives are dropped and external commands are refused.
  // Error 3 if dir is not a directory. It cannot be undone.
  uint16_t set_sandbox(const std::string& host_dir);
  bool sandboxed() const { return paths_.sandboxed(); }
  // Where the character devices go. Handle 1 defaults to host standard
  // output, 2 to host standard error, 3 is discarded; standard input (0)
  // reads nothing unless given a source.
  void set_device_output(uint16_t device, DeviceSink sink);
  void set_standard_input(DeviceSource source);

  // --- Handles (3Ch, 3Dh, 3Eh, 3Fh, 40h, 42h, 4406h) -- dos_handles.cpp

  // Creates the file, or empties it if it exists; the handle reads and
  // writes. attributes: kReadOnly makes the host file read-only (the handle
  // still writes). Value: the handle.
  DosResult create(std::string_view name, uint8_t attributes = 0);
  // Opens an existing file. access: kAccess* | kShare* (sharing modes are
  // checked for validity, not enforced). A handle opened for reading
  // refuses writes, and one opened for writing refuses reads (error 5).
  // Value: the handle.
  DosResult open(std::string_view name, uint8_t access);
  DosResult close(uint16_t handle);
  // Value: the bytes transferred. A read at the end transfers 0. A write
  // that finds the disk full transfers fewer bytes than asked, without an
  // error; a write of 0 bytes truncates the file at its position.
  DosResult read(uint16_t handle, uint8_t* buffer, uint32_t count);
  DosResult write(uint16_t handle, const uint8_t* data, uint32_t count);
  // Value: the new position. Positions are 32-bit and wrap as DOS's do;
  // devices always report 0.
  DosResult seek(uint16_t handle, int32_t offset, dos::SeekOrigin origin);
  // Value: kInputReady, or kInputAtEnd for a file whose position is at or
  // beyond its end. Devices are always ready.
  DosResult input_status(uint16_t handle);
  bool is_open(uint16_t handle) const;

  // --- Whole-file replacement (SAVE) -- dos_replace.cpp
  //
  // The new contents go to a fresh hidden file beside the target, which
  // takes the target's name only at commit_replacement, after everything is
  // written and synced: a write that fails leaves the old file whole.
  // Errors are those of create (5 for a read-only target or a directory).
  // The committed file keeps an existing target's permissions; a link is
  // written through (its target is replaced). Closing the handle with close
  // abandons the new file, as does abandon_replacement.
  DosResult begin_replacement(std::string_view name);
  DosResult commit_replacement(uint16_t handle);
  void abandon_replacement(uint16_t handle);

  // --- Files (41h, 56h, 4300h, 4301h) -- dos_files.cpp

  DosResult remove(std::string_view name);
  // Error 5 if the new name exists (other than the same file in another
  // case), 17 if it is on another drive.
  DosResult rename(std::string_view from, std::string_view to);
  // Value: attributes. Read-only follows the host file's owner write
  // permission; names starting with "." are hidden; files are archive.
  DosResult get_attributes(std::string_view name);
  // Only read-only takes effect on the host (hidden, system and archive are
  // accepted and ignored); error 5 for directories or the directory and
  // volume-label bits.
  DosResult set_attributes(std::string_view name, uint8_t attributes);

  // --- Directories and drives (0Dh, 0Eh, 19h, 39h, 3Ah, 3Bh, 47h, 4Eh, 4Fh)
  //     -- dos_directory.cpp

  DosResult make_directory(std::string_view name);
  DosResult remove_directory(std::string_view name);
  // Sets the current directory of the drive the name gives (not the
  // current drive).
  DosResult change_directory(std::string_view name);
  // drive: 0 the current drive, 1 = A, 2 = B, ... path: "DIR\SUB", no
  // leading or trailing backslash ("" at the root).
  DosResult current_directory(int drive, std::string& path) const;
  // Drives numbered from 0 = A. Selecting an unmapped drive is error 15.
  int current_drive() const { return paths_.current_drive(); }
  DosResult select_drive(int drive);
  bool drive_exists(int drive) const { return paths_.drive_mapped(drive); }
  // pattern: a directory (optional) and a last part with DOS wildcards
  // (dos_wildcards.h). attributes: entries that are hidden, system or
  // directories are found only if those bits are asked for; the names "."
  // and ".." never are. Error 3 for a missing directory, 18 when nothing
  // (more) matches.
  DosResult find_first(std::string_view pattern, uint8_t attributes, FindSearch& search);
  DosResult find_next(FindSearch& search);
  // Writes every open file's data through to the disk.
  void disk_reset();

  // --- Critical errors -- dos.cpp

  // Device and disk failures that real DOS reports through interrupt 24h
  // (the call itself completes as if ignored). The record word: low byte
  // the critical-error code, high byte the flags with kCriticalRecorded set.
  // take_critical_error returns it (0 if none) and clears it in one exchange.
  // A relaxed load first: the exchange (a full barrier) is paid only when
  // something was recorded, which keeps the per-statement check cheap.
  uint16_t take_critical_error() {
    if (critical_error_.load(std::memory_order_relaxed) == 0) return 0;
    return critical_error_.exchange(0);
  }
  void record_critical_error(uint8_t code, uint8_t flags);
  bool critical_error_recorded() const { return critical_error_.load() != 0; }
  // Raised by every record, so that the statement poll looks for it.
  void use_attention(Attention& attention) { attention_ = &attention; }

  // --- External commands -- dos.cpp (external_command.h does the work)

  // Runs command_text through the host command processor in the current
  // directory of the current drive. kExternalRefused in a sandbox. With a
  // terminal lender that lends, the command gets the terminal (its input
  // and output are the user's) and output is not called.
  int run_external(std::string_view command_text, const CommandOutput& output,
                   bool hand_over_terminal = false);
  // The front end owning the terminal, or null; not owned.
  void set_terminal_lender(TerminalLender* lender) { terminal_lender_ = lender; }
  TerminalLender* terminal_lender() const { return terminal_lender_; }
  // The host path of the current drive's current directory.
  std::string host_current_directory() const { return paths_.host_directory(paths_.current_drive()); }

 private:
  struct Handle {
    enum class Kind : uint8_t { kFree, kDevice, kFile };
    Kind kind = Kind::kFree;
    uint16_t device = 0;  // kDevice: which of handles 0 to 4 it is
    int fd = -1;          // kFile: the host descriptor
    bool can_read = false;
    bool can_write = false;
    // A replacement in progress: the fresh file and what it will replace,
    // both named in the directory replacement_dir (a descriptor, so that
    // the rename lands where the fresh file was made).
    std::string replacement_path;
    std::string replacement_target;
    uint32_t replacement_mode = 0;
    int replacement_dir = -1;

    static Handle file(int host_fd, bool readable, bool writable) {
      Handle h;
      h.kind = Kind::kFile;
      h.fd = host_fd;
      h.can_read = readable;
      h.can_write = writable;
      return h;
    }
  };

  // dos_handles.cpp
  int free_handle() const;
  Handle* handle_slot(uint16_t handle);
  DosResult open_host_file(const ResolvedPath& path, int flags, bool can_read, bool can_write);
  uint16_t host_failure(int host_errno, uint8_t critical_flags = 0);

  // dos_replace.cpp
  void discard_replacement(Handle& slot);

  // dos_devices.cpp
  uint32_t device_read(uint16_t device, uint8_t* buffer, uint32_t count);
  uint32_t device_write(uint16_t device, const uint8_t* data, uint32_t count);
  void printer_write(const uint8_t* data, uint32_t count);
  void close_printer();

  DosPaths paths_;
  std::array<Handle, dos::kMaxHandles> handles_;
  std::array<DeviceSink, 4> device_sinks_;  // handles 0 to 3
  TerminalLender* terminal_lender_ = nullptr;
  DeviceSource standard_input_;
  std::string printer_path_;
  int printer_fd_ = -1;
  std::atomic<uint16_t> critical_error_{0};
  Attention* attention_ = nullptr;
};

}  // namespace kvo
