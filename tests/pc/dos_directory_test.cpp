// Wildcards, find-first/next, directories, and files by name (delete,
// rename, attributes).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/dos/dos_wildcards.h"
#include "pc/dos_test_dir.h"

namespace kvo {
namespace {

using testing::TestDir;

// The expected results fit a split of both pattern and name at their last dot, with the two halves
// compared regardless of case. That is why *.GZ takes archive.tar.gz while *.KVO refuses
// prog.kvo.bak. A star in the extension also accepts a missing one, so *.* matches README.
TEST(DosWildcards, MatchesBaseAndExtensionApart) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // Rows come in accept and refuse pairs around one rule. For FILE?.TXT, the question mark takes
  // the 1 of FILE1 or nothing at the end of FILE, but in FILE12 it takes the 1 and the 2 is left
  // over. A*B*C.D refuses AxxCxxB.D because no C follows the B.
  const Case cases[] = {
      {"*.*", "README", true},
      {"*.*", "prog.kvo", true},
      {"*.*", "archive.tar.gz", true},
      {"*.KVO", "prog.kvo", true},
      {"*.KVO", "Prog.Kvo", true},
      {"*.KVO", "prog.kvo.bak", false},
      {"*.KVO", "prog", false},
      {"*.GZ", "archive.tar.gz", true},
      {"*.TAR.GZ", "archive.tar.gz", true},
      {"PROG*.KVO", "PROG.KVO", true},
      {"PROG*.KVO", "programme.kvo", true},
      {"PROG*.KVO", "PRO.KVO", false},
      {"PROG*", "PROGRAM", true},
      {"PROG*", "PROGRAM.KVO", false},  // no dot: only names without one
      {"*", "anything", true},
      {"*", "any.thing", false},
      {"X.", "X", true},
      {"X.", "X.Y", false},
      {"FILE?.TXT", "FILE1.TXT", true},
      {"FILE?.TXT", "FILE.TXT", true},   // ? matches nothing at the end, as padded DOS names
      {"FILE?.TXT", "FILE12.TXT", false},
      {"F?LE.TXT", "FLE.TXT", false},    // but not in the middle
      {"????????.???", "LONGNAME.TXT", true},
      {"*LOG*.TXT", "my_login.txt", true},
      {"*.*", ".hidden", true},
      {"A*B*C.D", "AxxBxxC.D", true},
      {"A*B*C.D", "AxxCxxB.D", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dos_wildcard_match(c.pattern, c.name), c.match) << c.pattern << " vs " << c.name;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own directory and
// its own Dos. Tests prepare host files through dir, act through dos, and often check the outcome
// through dir again, so that a wrong answer from dos cannot confirm itself.
class DosDirectory : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test goes on without its
  // sandbox.
  void SetUp() override { ASSERT_EQ(dos.set_sandbox(dir.path()), dos::kOk); }

  // Every name find-first/next gives, with a "*" after read-only ones and a
  // "/" after directories.
  std::vector<std::string> find_all(const std::string& pattern, uint8_t attributes, uint16_t* error = nullptr) {
    std::vector<std::string> names;
    FindSearch search;
    DosResult r = dos.find_first(pattern, attributes, search);
    // This is the result of find_first alone, stored before the loop overwrites r. When something
    // matches, the caller gets the success code and not the error that ends the listing.
    if (error) *error = r.error;
    while (r.ok()) {
      const FindEntry& e = search.entry();
      // The entry is turned into text before find_next moves the same search on.
      names.push_back(e.name + ((e.attributes & dos::kReadOnly) ? "*" : "") +
                      ((e.attributes & dos::kDirectory) ? "/" : ""));
      r = dos.find_next(search);
    }
    // Any error ends the loop, but only running out of matches is a proper end. A bad path or
    // drive would fail here, so tests of those errors call find_first directly.
    EXPECT_EQ(r.error, dos::kNoMoreFiles);
    return names;
  }

  TestDir dir;
  Dos dos;
};

TEST_F(DosDirectory, FindListsMatchesInNameOrderWithAttributeFiltering) {
  dir.write("b.kvo", "12345");
  dir.write("A.KVO", "");
  dir.write("notes.txt", "");
  dir.write(".hidden.kvo", "");
  dir.write("locked.kvo", "");
  ::chmod((dir / "locked.kvo").c_str(), 0444);
  dir.mkdir("Sub.kvo");
  dir.mkdir("other");
  using V = std::vector<std::string>;
  // The order is by character code, not alphabetical: capitals come before small letters, so
  // Sub.kvo precedes b.kvo.
  EXPECT_EQ(find_all("*.KVO", 0x31), (V{"A.KVO", "Sub.kvo/", "b.kvo", "locked.kvo*"}));
  // Without the directory bit Sub.kvo disappears, yet the read-only file stays listed although its
  // bit was not asked for.
  EXPECT_EQ(find_all("*.KVO", 0x00), (V{"A.KVO", "b.kvo", "locked.kvo*"}));
  // 0x33 differs from 0x31 only by 0x02, which lets the dot file in as hidden.
  EXPECT_EQ(find_all("*.KVO", 0x33), (V{".hidden.kvo", "A.KVO", "Sub.kvo/", "b.kvo", "locked.kvo*"}));
  EXPECT_EQ(find_all("C:\\*.*", 0x31), (V{"A.KVO", "Sub.kvo/", "b.kvo", "locked.kvo*", "notes.txt", "other/"}));
  EXPECT_EQ(find_all("B.KVO", 0), (V{"b.kvo"}));

  FindSearch search;
  ASSERT_TRUE(dos.find_first("b.kvo", 0, search).ok());
  EXPECT_EQ(search.entry().size, 5u);
  EXPECT_EQ(search.entry().attributes, dos::kArchive);
  // The top seven bits of a DOS date count years from 1980, so 40 stands for 2020.
  EXPECT_GE(search.entry().date >> 9, 40);  // written after 2020
}

TEST_F(DosDirectory, FindInOtherDirectoriesAndItsErrors) {
  dir.mkdir("Progs/Old");
  dir.write("Progs/one.kvo", "");
  dir.write("Progs/Old/two.kvo", "");
  uint16_t error = 0;
  EXPECT_EQ(find_all("PROGS\\*.KVO", 0), std::vector<std::string>{"one.kvo"});
  EXPECT_EQ(find_all("progs/old/*.*", 0), std::vector<std::string>{"two.kvo"});
  // From here on, patterns without a leading backslash start in PROGS, and the next two go down
  // and up from it.
  dos.change_directory("PROGS");
  EXPECT_EQ(find_all("OLD\\T*.KVO", 0), std::vector<std::string>{"two.kvo"});
  EXPECT_EQ(find_all("..\\PROGS\\*.KVO", 0), std::vector<std::string>{"one.kvo"});
  EXPECT_TRUE(find_all("*.BAS", 0, &error).empty());
  EXPECT_EQ(error, dos::kNoMoreFiles);
  FindSearch search;
  EXPECT_EQ(dos.find_first("NOPE\\*.*", 0, search).error, dos::kPathNotFound);
  EXPECT_EQ(dos.find_first("A:*.*", 0, search).error, dos::kInvalidDrive);
  // The search has just failed to start, and continuing it must report an ordinary end.
  EXPECT_EQ(dos.find_next(search).error, dos::kNoMoreFiles);
}

TEST_F(DosDirectory, MakeAndRemoveDirectories) {
  EXPECT_TRUE(dos.make_directory("NEW").ok());
  EXPECT_EQ(dos.make_directory("new").error, dos::kAccessDenied);  // exists, in another case
  EXPECT_EQ(dos.make_directory("NO\\NEW").error, dos::kPathNotFound);
  dir.write("NEW/file", "");
  EXPECT_EQ(dos.remove_directory("NEW").error, dos::kAccessDenied);  // not empty
  ::unlink((dir / "NEW/file").c_str());
  ASSERT_TRUE(dos.change_directory("NEW").ok());
  // The full path names the directory that is now current, which cannot be removed until the
  // change back to the root below.
  EXPECT_EQ(dos.remove_directory("\\NEW").error, dos::kCurrentDirectory);
  ASSERT_TRUE(dos.change_directory("\\").ok());
  EXPECT_TRUE(dos.remove_directory("new").ok());
  EXPECT_FALSE(dir.exists("NEW"));
  EXPECT_EQ(dos.remove_directory("NEW").error, dos::kPathNotFound);
  dir.write("plain", "");
  // A plain file is reported like a missing directory.
  EXPECT_EQ(dos.remove_directory("PLAIN").error, dos::kPathNotFound);
}

TEST_F(DosDirectory, DeleteRefusesDirectoriesAndReadOnlyFiles) {
  dir.write("gone.kvo", "");
  dir.write("kept.kvo", "");
  ::chmod((dir / "kept.kvo").c_str(), 0444);
  dir.mkdir("folder");
  EXPECT_TRUE(dos.remove("GONE.KVO").ok());
  EXPECT_FALSE(dir.exists("gone.kvo"));
  EXPECT_EQ(dos.remove("GONE.KVO").error, dos::kFileNotFound);
  // On a POSIX host, unlinking depends on the directory's permissions and not the file's, so the
  // refusal has to come from dos itself.
  EXPECT_EQ(dos.remove("KEPT.KVO").error, dos::kAccessDenied);
  EXPECT_EQ(dos.remove("FOLDER").error, dos::kAccessDenied);
  EXPECT_EQ(dos.remove("NOPE\\X").error, dos::kPathNotFound);
  EXPECT_TRUE(dir.exists("kept.kvo"));
}

TEST_F(DosDirectory, RenameMovesWithinADriveAndNeverReplaces) {
  dir.write("old.kvo", "data");
  dir.write("taken", "other");
  dir.mkdir("sub");
  EXPECT_EQ(dos.rename("OLD.KVO", "TAKEN").error, dos::kAccessDenied);
  // The differently cased name still finds the existing file; a case-sensitive host alone would
  // see no clash.
  EXPECT_EQ(dos.rename("OLD.KVO", "Taken").error, dos::kAccessDenied);
  EXPECT_EQ(dir.read("taken"), "other");
  EXPECT_EQ(dos.rename("MISSING", "X").error, dos::kFileNotFound);
  EXPECT_EQ(dos.rename("OLD.KVO", "NOPE\\X").error, dos::kPathNotFound);
  EXPECT_EQ(dos.rename("OLD.KVO", "A:X").error, dos::kInvalidDrive);

  // SUB resolves to the existing sub, while the new last part keeps the case it was given.
  ASSERT_TRUE(dos.rename("old.KVO", "SUB\\New.Kvo").ok());
  EXPECT_EQ(dir.read("sub/New.Kvo"), "data");
  // The target name matches the source itself, so the rule against replacing must not apply here.
  ASSERT_TRUE(dos.rename("sub\\new.kvo", "SUB\\NEW.KVO").ok());  // a change of case only
  EXPECT_EQ(dir.read("sub/NEW.KVO"), "data");
  EXPECT_FALSE(dir.exists("sub/New.Kvo"));
  ASSERT_TRUE(dos.rename("SUB", "FOLDER").ok());
  EXPECT_EQ(dir.read("FOLDER/NEW.KVO"), "data");
}

TEST(DosRenameAcrossDrives, IsNotTheSameDevice) {
  TestDir c_dir, d_dir;
  c_dir.write("f", "");
  Dos dos;
  ASSERT_EQ(dos.map_drive('D', d_dir.path()), dos::kOk);
  EXPECT_EQ(dos.rename(c_dir / "f", "D:\\f").error, dos::kNotSameDevice);
}

TEST_F(DosDirectory, AttributesFollowTheHostWritePermission) {
  dir.write("f", "");
  dir.write(".dot", "");
  dir.mkdir("d");
  EXPECT_EQ(dos.get_attributes("F").value, dos::kArchive);
  EXPECT_EQ(dos.get_attributes(".DOT").value, dos::kArchive | dos::kHidden);
  EXPECT_EQ(dos.get_attributes("D").value, dos::kDirectory);
  EXPECT_EQ(dos.get_attributes("NONE").error, dos::kFileNotFound);

  ASSERT_TRUE(dos.set_attributes("F", dos::kReadOnly | dos::kArchive).ok());
  struct stat st;
  ASSERT_EQ(::stat((dir / "f").c_str(), &st), 0);
  // Read-only clears the write bits of owner, group and others alike, checked on the host rather
  // than through get_attributes.
  EXPECT_EQ(st.st_mode & 0222, 0u);
  EXPECT_EQ(dos.get_attributes("f").value, dos::kReadOnly | dos::kArchive);
  EXPECT_EQ(dos.open("F", dos::kAccessReadWrite).error, dos::kAccessDenied);

  ASSERT_TRUE(dos.set_attributes("F", dos::kArchive).ok());
  EXPECT_EQ(dos.get_attributes("f").value, dos::kArchive);
  EXPECT_TRUE(dos.open("F", dos::kAccessReadWrite).ok());

  EXPECT_EQ(dos.set_attributes("D", 0).error, dos::kAccessDenied);
  EXPECT_EQ(dos.set_attributes("F", dos::kDirectory).error, dos::kAccessDenied);
  EXPECT_EQ(dos.set_attributes("NONE", 0).error, dos::kFileNotFound);
}

}  // namespace
}  // namespace kvo
