// Whole-file replacement: the old file stays whole until the new one is
// committed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "pc/dos/dos.h"
#include "pc/dos_test_dir.h"

namespace kvo {
namespace {

using testing::TestDir;

// Checks that a file is replaced as a whole: begin_replacement gives a handle for the new
// contents, and only commit_replacement puts them under the name. Abandoning or closing the handle
// instead drops them. The tests read the host file at each stage and count the directory's entries
// to find leftovers.
class DosReplace : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(dos.set_sandbox(dir.path()), dos::kOk); }
  uint16_t begin(const std::string& name) {
    DosResult r = dos.begin_replacement(name);
    EXPECT_TRUE(r.ok()) << r.error;
    return uint16_t(r.value);
  }
  void put(uint16_t h, const std::string& text) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(dos.write(h, reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size())).value, text.size());
  }
  // Names starting with a dot are counted too, so a hidden temporary file would show up.
  size_t entries() const {
    size_t n = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.path())) n += e.exists() ? 1 : 0;
    return n;
  }
  TestDir dir;
  Dos dos;
};

TEST_F(DosReplace, OldContentsStayUntilCommit) {
  dir.write("prog.kvo", "old");
  uint16_t h = begin("PROG.KVO");
  put(h, "new contents");
  EXPECT_EQ(dir.read("prog.kvo"), "old");
  ASSERT_TRUE(dos.commit_replacement(h).ok());
  EXPECT_EQ(dir.read("prog.kvo"), "new contents");
  EXPECT_EQ(entries(), 1u);  // no leftover
  // The commit also ends the handle, so no close follows it.
  EXPECT_FALSE(dos.is_open(h));
}

TEST_F(DosReplace, AbandonOrCloseLeavesTheOldFileAndNoLeftover) {
  dir.write("prog.kvo", "old");
  uint16_t h = begin("prog.kvo");
  put(h, "half");
  dos.abandon_replacement(h);
  EXPECT_EQ(dir.read("prog.kvo"), "old");
  h = begin("prog.kvo");
  put(h, "half");
  // A plain close must not act as a commit.
  dos.close(h);
  EXPECT_EQ(dir.read("prog.kvo"), "old");
  EXPECT_EQ(entries(), 1u);
}

TEST_F(DosReplace, NewFileIsCreatedAsTyped) {
  uint16_t h = begin("New.Kvo");
  put(h, "x");
  ASSERT_TRUE(dos.commit_replacement(h).ok());
  EXPECT_EQ(dir.read("New.Kvo"), "x");
}

TEST_F(DosReplace, KeepsPermissionsAndWritesThroughLinks) {
  dir.write("real.kvo", "old");
  ::chmod((dir / "real.kvo").c_str(), 0640);
  // The target is relative to the link's own directory.
  ASSERT_EQ(::symlink("real.kvo", (dir / "link.kvo").c_str()), 0);
  uint16_t h = begin("LINK.KVO");
  put(h, "via link");
  ASSERT_TRUE(dos.commit_replacement(h).ok());
  EXPECT_EQ(dir.read("real.kvo"), "via link");
  // Replacing the link itself by a file would leave real.kvo with its old contents and fail here.
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.kvo"));
  struct stat st;
  ASSERT_EQ(::stat((dir / "real.kvo").c_str(), &st), 0);
  // The mask removes the file type bits from the mode.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(DosReplace, RefusesWhatCreateRefuses) {
  dir.write("ro.kvo", "keep");
  ::chmod((dir / "ro.kvo").c_str(), 0444);
  dir.mkdir("folder");
  EXPECT_EQ(dos.begin_replacement("RO.KVO").error, dos::kAccessDenied);
  EXPECT_EQ(dos.begin_replacement("FOLDER").error, dos::kAccessDenied);
  EXPECT_EQ(dos.begin_replacement("NOPE\\X.KVO").error, dos::kPathNotFound);
  EXPECT_EQ(dos.begin_replacement("A:X.KVO").error, dos::kInvalidDrive);
  EXPECT_EQ(dir.read("ro.kvo"), "keep");
}

}  // namespace
}  // namespace kvo
