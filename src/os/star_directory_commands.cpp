/*
 * Lists, changes, makes and removes directories and selects the drive through DOS calls.
 * parse_file_name leaves the name in the interpreter, where stored_file_name picks it up, so the
 * parse must come first even where its result is not used. Failed calls are raised as errors
 * through check, except in *DIR, where a failure can also mean that the name is no directory or
 * that the listing is over.
 */
#include "os/star_directory_commands.h"

#include <string>

#include "os/dos_errors.h"
#include "os/escape.h"
#include "os/file_name.h"
#include "pc/dos/dos.h"
#include "values/print_char.h"

namespace kvo {

namespace {

constexpr uint8_t kListedEntries = dos::kReadOnly | dos::kArchive | dos::kDirectory;  // &31
constexpr char kAllProgramFiles[] = "*.KVO";
constexpr int kFieldWidth = 20;
constexpr int kFieldsPerLine = 4;

void check(Interpreter& in, const DosResult& r) {
  if (!r.ok()) raise_dos_error(in, r.error);
}

// A name that says no more than a drive (or nothing at all).
bool names_only_a_drive(const FileName& name) { return name.length == 0 || (name.drive != 0 && !name.text_after_colon); }

// The DOS drive number (0 = A) that a parsed name refers to.
int drive_of(Interpreter& in, const FileName& name) { return name.drive != 0 ? name.drive - 1 : in.pc.dos.current_drive(); }

// "C:\GAMES\SAVED": the drive letter, ":\" and its current directory.
std::string current_path(Interpreter& in, int drive) {
  std::string directory;
  check(in, in.pc.dos.current_directory(drive + 1, directory));
  return std::string(1, char('A' + drive)) + ":\\" + directory;
}

std::string within(const std::string& directory, const char* entry) {
  return directory.back() == '\\' ? directory + entry : directory + "\\" + entry;
}

// The search pattern of *DIR, leaving the drive's current directory as it was.
std::string dir_pattern(Interpreter& in, uint16_t text) {
  FileName name = parse_file_name(in, text);
  const std::string typed = stored_file_name(in);
  const int drive = drive_of(in, name);
  const std::string saved = current_path(in, drive);
  if (names_only_a_drive(name)) return within(saved, kAllProgramFiles);
  Dos& dos = in.pc.dos;
  // Changing to the typed name tests whether it is a directory and lets DOS supply its full path:
  // from C:\GAMES, SAVED becomes C:\GAMES\SAVED\*.KVO. The path saved above then restores the
  // drive's directory. If the change fails, the name is taken as a file pattern.
  if (dos.change_directory(typed).ok()) {
    const std::string pattern = within(current_path(in, drive), kAllProgramFiles);
    check(in, dos.change_directory(saved));
    return pattern;
  }
  if (name.last_part_has_dot) return typed;
  add_default_extension(in, name);
  return stored_file_name(in);
}

void print_text(Interpreter& in, const std::string& text) {
  for (char c : text) print_char(in, uint8_t(c));
}

void print_entry_field(Interpreter& in, const FindEntry& entry, int field) {
  print_char(in, (entry.attributes & dos::kReadOnly) ? '*' : ' ');
  print_char(in, ' ');
  print_text(in, entry.name);
  if (field % kFieldsPerLine == kFieldsPerLine - 1) {
    print_newline(in);
  } else {
    // The mark and its space take 2 of the 20 columns, so a 12-character name is followed by 6
    // spaces; the fourth field ends the line instead.
    print_spaces(in, kFieldWidth - 2 - int(entry.name.size()));
  }
}

void change_directory_of(Interpreter& in, uint16_t text) {
  const FileName name = parse_file_name(in, text);
  if (names_only_a_drive(name)) {
    print_text(in, current_path(in, drive_of(in, name)));
    print_newline(in);
    return;
  }
  check(in, in.pc.dos.change_directory(stored_file_name(in)));
}

}  // namespace

void star_dir(Interpreter& in, uint16_t text) {
  const std::string pattern = dir_pattern(in, text);
  print_string(in, "Directory of ");
  print_text(in, pattern);
  print_newline(in);
  FindSearch search;
  DosResult found = in.pc.dos.find_first(pattern, kListedEntries, search);
  for (int field = 0; found.ok(); ++field) {
    escape_poll(in);
    escape_check(in);
    print_entry_field(in, search.entry(), field);
    found = in.pc.dos.find_next(search);
  }
  print_newline(in);
}

void star_chdir(Interpreter& in, uint16_t text) { change_directory_of(in, text); }

void star_mkdir(Interpreter& in, uint16_t text) {
  parse_file_name(in, text);
  check(in, in.pc.dos.make_directory(stored_file_name(in)));
}

void star_rmdir(Interpreter& in, uint16_t text) {
  parse_file_name(in, text);
  check(in, in.pc.dos.remove_directory(stored_file_name(in)));
}

void star_drive(Interpreter& in, uint16_t text) {
  const FileName name = parse_file_name(in, text);
  // The parsed drive is 1 for A and 0 when no letter was typed, while select_drive counts from 0:
  // C: arrives as 3 and goes on as 2.
  if (name.drive == 0) raise_file_error(err::kBadCommand);
  check(in, in.pc.dos.select_drive(name.drive - 1));
}

}  // namespace kvo
