// Names onto host paths: separators, case, drives and current directories.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "pc/dos/dos.h"
#include "pc/dos_test_dir.h"

namespace kvo {
namespace {

using testing::TestDir;

// Checks how DOS names find host files, by comparing contents, error numbers and the entries left
// on the host. slurp folds a lookup into one string, up to 64 bytes of the file or "error N", so
// that one table can hold hits and misses. The fixture's C: is a sandboxed test directory, while
// the DosDrives tests use a plain Dos because they need the host root and mapped drives. The
// current drive and each drive's current directory live in Dos, so relative names depend on the
// steps before them.
std::string slurp(Dos& dos, const std::string& name) {
  DosResult h = dos.open(name, dos::kAccessRead);
  if (!h.ok()) return "error " + std::to_string(h.error);
  char buffer[64];
  DosResult n = dos.read(uint16_t(h.value), reinterpret_cast<uint8_t*>(buffer), sizeof buffer);
  dos.close(uint16_t(h.value));
  return std::string(buffer, n.value);
}

class DosPathsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(dos.set_sandbox(dir.path()), dos::kOk); }
  TestDir dir;
  Dos dos;
};

TEST_F(DosPathsTest, NamesMatchWithoutRegardToCaseWhenNotExact) {
  dir.mkdir("Games/Saved");
  dir.write("Games/Saved/Level.dat", "level");
  // Two files that differ only in case, which needs a host file system that tells them apart.
  dir.write("Games/readme", "lower");
  dir.write("Games/README", "upper");
  struct Case {
    const char* name;
    const char* contents;
  };
  // "ReadMe" matches neither file exactly, and "README" wins because 'R' (82) sorts before 'r'
  // (114). Error 2 means the last part is missing, error 3 that a directory before it is.
  const Case cases[] = {
      {"Games\\Saved\\Level.dat", "level"},
      {"GAMES\\SAVED\\LEVEL.DAT", "level"},
      {"games/saved/level.DAT", "level"},
      {"\\games\\.\\saved\\..\\saved\\level.dat", "level"},
      {"C:games\\saved\\level.dat", "level"},
      {"c:\\GAMES/Saved\\LEVEL.dat", "level"},
      {"GAMES\\README", "upper"},   // an exact name wins
      {"GAMES\\readme", "lower"},
      {"GAMES\\ReadMe", "upper"},   // otherwise the first in byte order
      {"GAMES\\readme.", "lower"},  // a trailing dot: the name without an extension
      {"GAMES\\NOPE", "error 2"},
      {"NOPE\\README", "error 3"},
      {"GAMES\\README\\X", "error 3"},  // a file is no directory
  };
  for (const Case& c : cases) EXPECT_EQ(slurp(dos, c.name), c.contents) << c.name;
}

TEST_F(DosPathsTest, NewNamesAreCreatedAsTyped) {
  dir.mkdir("data");
  // The directory part is matched to the existing "data"; only the new last part keeps its typed
  // case.
  DosResult h = dos.create("DATA\\NewFile.Txt");
  ASSERT_TRUE(h.ok());
  dos.close(uint16_t(h.value));
  EXPECT_TRUE(dir.exists("data/NewFile.Txt"));
  h = dos.create("DATA\\Plain.");
  ASSERT_TRUE(h.ok());
  dos.close(uint16_t(h.value));
  EXPECT_TRUE(dir.exists("data/Plain"));
  ASSERT_TRUE(dos.make_directory("data\\SubDir").ok());
  EXPECT_TRUE(dir.exists("data/SubDir"));
  // Creating over a name that exists in another case reuses that file.
  h = dos.create("data\\NEWFILE.TXT");
  ASSERT_TRUE(h.ok());
  dos.close(uint16_t(h.value));
  EXPECT_FALSE(dir.exists("data/NEWFILE.TXT"));
}

TEST_F(DosPathsTest, CurrentDirectoryIsPerDriveAndRelativeNamesUseIt) {
  dir.mkdir("a/b");
  dir.write("a/b/f", "in b");
  // A value no call would return, so the empty string below proves that the call filled it in.
  std::string cwd = "?";
  // Drive 0 stands for the current drive. The root is an empty string, and deeper directories come
  // without a leading backslash.
  ASSERT_TRUE(dos.current_directory(0, cwd).ok());
  EXPECT_EQ(cwd, "");
  ASSERT_TRUE(dos.change_directory("A\\B").ok());
  ASSERT_TRUE(dos.current_directory(3, cwd).ok());  // C: as 1 = A
  EXPECT_EQ(cwd, "a\\b");                           // the names as found
  EXPECT_EQ(slurp(dos, "F"), "in b");
  EXPECT_EQ(slurp(dos, "..\\B\\F"), "in b");
  EXPECT_EQ(slurp(dos, "\\A\\B\\F"), "in b");
  EXPECT_EQ(dos.change_directory("NOPE").error, dos::kPathNotFound);
  // F exists here but is a file, and it gives the same error as a missing directory.
  EXPECT_EQ(dos.change_directory("F").error, dos::kPathNotFound);
  ASSERT_TRUE(dos.change_directory("..\\..").ok());
  ASSERT_TRUE(dos.current_directory(0, cwd).ok());
  EXPECT_EQ(cwd, "");
  EXPECT_EQ(dos.change_directory("..").error, dos::kPathNotFound);  // nothing above the root
}

TEST_F(DosPathsTest, UnmappedDrivesAreInvalid) {
  std::string cwd;
  EXPECT_EQ(dos.current_drive(), kDriveC);
  EXPECT_EQ(dos.open("A:FILE", 0).error, dos::kInvalidDrive);
  EXPECT_EQ(dos.create("d:\\x").error, dos::kInvalidDrive);
  EXPECT_EQ(dos.change_directory("Q:\\").error, dos::kInvalidDrive);
  // This call counts drives from 1 = A, so 27 is past Z. select_drive counts from 0 = A, so there
  // 26 is past Z.
  EXPECT_EQ(dos.current_directory(1, cwd).error, dos::kInvalidDrive);
  EXPECT_EQ(dos.current_directory(27, cwd).error, dos::kInvalidDrive);
  EXPECT_EQ(dos.select_drive(0).error, dos::kInvalidDrive);
  EXPECT_EQ(dos.select_drive(26).error, dos::kInvalidDrive);
  EXPECT_EQ(dos.select_drive(-1).error, dos::kInvalidDrive);
  // A failed selection leaves the current drive as it was.
  EXPECT_EQ(dos.current_drive(), kDriveC);
}

TEST(DosDrives, CIsTheHostRootAndStartsInTheHostCurrentDirectory) {
  TestDir dir;
  dir.write("f.txt", "host");
  Dos dos;
  // The path is absolute on the host, so after "C:" it starts at the drive's root.
  EXPECT_EQ(slurp(dos, "C:" + dir.path() + "/f.txt"), "host");
  EXPECT_EQ(slurp(dos, dir.path() + "\\F.TXT"), "host");

  char here[4096];
  ASSERT_NE(::getcwd(here, sizeof here), nullptr);
  std::string cwd;
  ASSERT_TRUE(dos.current_directory(0, cwd).ok());
  // The leading slash is dropped and the others are turned round: "/home/x" becomes "home\x".
  std::string host_cwd = std::string(here).substr(1);
  for (char& c : host_cwd) if (c == '/') c = '\\';
  EXPECT_EQ(cwd, host_cwd);
  EXPECT_EQ(dos.host_current_directory(), here);
}

TEST(DosDrives, MappedDriveHasItsOwnRootAndCurrentDirectory) {
  TestDir d_dir;
  d_dir.mkdir("sub");
  d_dir.write("sub/x", "on D");
  Dos dos;
  // The drive letter may be given in lower case; a missing directory or a character that is no
  // letter is refused.
  EXPECT_EQ(dos.map_drive('d', d_dir.path()), dos::kOk);
  EXPECT_EQ(dos.map_drive('E', d_dir / "missing"), dos::kPathNotFound);
  EXPECT_EQ(dos.map_drive('1', d_dir.path()), dos::kInvalidDrive);
  EXPECT_EQ(slurp(dos, "D:\\SUB\\X"), "on D");

  // Changing D:'s directory leaves the current drive alone.
  ASSERT_TRUE(dos.change_directory("D:SUB").ok());
  EXPECT_EQ(dos.current_drive(), kDriveC);
  EXPECT_EQ(slurp(dos, "D:X"), "on D");
  // D: is now in "sub", but the leading backslash starts at the root, and nothing lies above that.
  EXPECT_EQ(dos.change_directory("D:\\..").error, dos::kPathNotFound);

  ASSERT_TRUE(dos.select_drive(3).ok());
  EXPECT_EQ(dos.current_drive(), 3);
  EXPECT_EQ(slurp(dos, "X"), "on D");
  std::string cwd;
  // The same drive as select_drive(3) above: this call counts from 1, so D is 4.
  ASSERT_TRUE(dos.current_directory(4, cwd).ok());
  EXPECT_EQ(cwd, "sub");
  // The host form joins the drive's host root and its current directory.
  EXPECT_EQ(dos.host_current_directory(), d_dir / "sub");
}

// New names with a wildcard or control code, or without a name before the
// extension, never reach the host: every call that makes an entry says so.
TEST_F(DosPathsTest, BadNewNamesAreRefusedByEveryCallThatMakesAnEntry) {
  // Wildcards are refused in directory parts too ("*\X"). Device names are refused in either case
  // and with an extension, but only as the whole base name: "CONS.KVO" passes. ".." is valid as a
  // name, which does not mean that an entry can be made there.
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {{"A.KVO", true},    {"SUB\\B", true},  {"C:X", true},    {"..", true},
               {"A*.KVO", false},  {"B?", false},       {"A\nB", false},   {"\r\n", false},
               {"", false},        {"C:", false},       {"SUB\\", false}, {".KVO", false},
               {"*\\X", false},  {"C:\x07", false},  {"CON", false},     {"nul.kvo", false},
               {"SUB\\PRN.TXT", false}, {"AUX.", false}, {"LPT1.KVO", false}, {"CONS.KVO", true},
               {"COM5", true}};
  for (const Case& c : cases) EXPECT_EQ(is_valid_new_name(c.name), c.valid) << c.name;
  EXPECT_EQ(dos.create("A*.KVO").error, dos::kInvalidName);
  EXPECT_EQ(dos.begin_replacement("A?").error, dos::kInvalidName);
  EXPECT_EQ(dos.make_directory("D*").error, dos::kInvalidName);
  dir.write("OLD", "x");
  // The old name exists, so only the new one can cause the error, and the file must stay under its
  // old name.
  EXPECT_EQ(dos.rename("OLD", "N\x01").error, dos::kInvalidName);
  EXPECT_EQ(dir.read("OLD"), "x");
}

}  // namespace
}  // namespace kvo
