// The sandbox: nothing outside its directory can be named, by "..", by an
// absolute host path, through a symbolic link, or by another drive; and
// external commands are refused.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "pc/dos/dos.h"
#include "pc/dos_test_dir.h"

namespace kvo {
namespace {

using testing::TestDir;

// Checks that DOS names cannot reach beyond the sandbox, by trying them and then looking at the
// host files they would have touched. SetUp builds two trees, one wholly outside and one whose
// subdirectory "box" becomes C:, with links leading out of it and one staying in. The first tests
// use fixed names; the last two let a second thread swap entries while the main thread makes DOS
// calls. There a call may fail or succeed, and what counts is that no outside contents are read or
// changed.
class DosSandbox : public ::testing::Test {
 protected:
  void SetUp() override {
    outside.write("secret", "outside");
    outside.mkdir("area");
    inside.mkdir("box/sub");
    inside.write("box/mine", "inside");
    ASSERT_EQ(::symlink((outside / "secret").c_str(), (inside / "box/to_secret").c_str()), 0);
    ASSERT_EQ(::symlink((outside / "area").c_str(), (inside / "box/to_area").c_str()), 0);
    // From box/sub this leads to the parent of box, which is already outside the sandbox.
    ASSERT_EQ(::symlink("../..", (inside / "box/sub/up").c_str()), 0);
    // The target does not exist, so a create that followed this link would make a new file
    // outside.
    ASSERT_EQ(::symlink((outside / "not_yet").c_str(), (inside / "box/dangling").c_str()), 0);
    ASSERT_EQ(::symlink("mine", (inside / "box/to_mine").c_str()), 0);
    ASSERT_EQ(dos.set_sandbox(inside / "box"), dos::kOk);
  }

  TestDir outside, inside;
  Dos dos;
};

TEST_F(DosSandbox, CIsTheSandboxAndStartsAtItsRoot) {
  std::string cwd = "?";
  ASSERT_TRUE(dos.current_directory(0, cwd).ok());
  EXPECT_EQ(cwd, "");
  EXPECT_EQ(dos.current_drive(), kDriveC);
  EXPECT_TRUE(dos.open("\\MINE", 0).ok());
  EXPECT_TRUE(dos.open("C:mine", 0).ok());
  EXPECT_TRUE(dos.open("TO_MINE", 0).ok());  // a link that stays inside is fine
}

TEST_F(DosSandbox, NothingOutsideCanBeNamed) {
  const std::string secret = outside / "secret";
  // A leading slash means the sandbox root, where no "etc" exists. "SUB\UP\box\mine" ends at a
  // file inside but is refused all the same, because the path leaves the sandbox on its way.
  const std::string escapes[] = {
      "..\\secret",
      "..\\..\\..\\..\\..\\..\\etc\\passwd",
      "SUB\\..\\..\\secret",
      "/etc/passwd",
      secret,
      "C:" + secret,
      "TO_SECRET",
      "TO_AREA\\x",
      "SUB\\UP\\box\\mine",
      "DANGLING",
  };
  for (const std::string& name : escapes) {
    DosResult open = dos.open(name, 0);
    EXPECT_FALSE(open.ok()) << name;
    EXPECT_FALSE(dos.create(name).ok()) << name;
    EXPECT_FALSE(dos.get_attributes(name).ok()) << name;
    EXPECT_FALSE(dos.remove(name).ok()) << name;
    EXPECT_FALSE(dos.set_attributes(name, 1).ok()) << name;
    EXPECT_FALSE(dos.make_directory(name + "\\NEW").ok()) << name;
    // Each rename must fail, or MINE would be gone for the names that follow; its contents are
    // checked at the end.
    EXPECT_FALSE(dos.rename("MINE", name).ok()) << name;
  }
  // A link that leads out is found and denied, while ".." above the root counts as a path that
  // does not exist.
  EXPECT_EQ(dos.open("TO_SECRET", 0).error, dos::kAccessDenied);
  EXPECT_EQ(dos.open("..\\secret", 0).error, dos::kPathNotFound);
  EXPECT_EQ(outside.read("secret"), "outside");
  EXPECT_FALSE(outside.exists("not_yet"));
  EXPECT_FALSE(outside.exists("area/x"));
  EXPECT_EQ(inside.read("box/mine"), "inside");
}

TEST_F(DosSandbox, DirectoriesCannotLeaveEither) {
  EXPECT_EQ(dos.change_directory("..").error, dos::kPathNotFound);
  EXPECT_EQ(dos.change_directory("TO_AREA").error, dos::kAccessDenied);
  EXPECT_EQ(dos.change_directory("SUB\\UP").error, dos::kAccessDenied);
  // Looked up below the sandbox root, where there is no "tmp".
  EXPECT_EQ(dos.change_directory("/tmp").error, dos::kPathNotFound);
  FindSearch search;
  EXPECT_FALSE(dos.find_first("TO_AREA\\*.*", 0x37, search).ok());
  EXPECT_FALSE(dos.find_first("..\\*.*", 0x37, search).ok());
  // A listing leaves out links that lead out.
  ASSERT_TRUE(dos.find_first("*", 0x37, search).ok());
  // find_first has already filled in the first entry, so it is taken before the loop asks for
  // more.
  std::string names = search.entry().name;
  while (dos.find_next(search).ok()) names += " " + search.entry().name;
  // to_mine is listed because its target lies inside; to_secret, to_area and dangling are left
  // out.
  EXPECT_EQ(names, "mine sub to_mine");
}

TEST_F(DosSandbox, NoOtherDrivesAndNoWayOut) {
  EXPECT_EQ(dos.map_drive('D', outside.path()), dos::kAccessDenied);
  EXPECT_EQ(dos.open("D:\\secret", 0).error, dos::kInvalidDrive);
  EXPECT_EQ(dos.select_drive(3).error, dos::kInvalidDrive);
}

TEST(DosSandboxSetup, DropsMappedDrivesAndNeedsADirectory) {
  TestDir d, box;
  Dos dos;
  // Mapped before the sandbox is set, since mapping is refused afterwards.
  ASSERT_EQ(dos.map_drive('D', d.path()), dos::kOk);
  // A failed call must leave the object unsandboxed and not half set up.
  EXPECT_EQ(dos.set_sandbox(box / "missing"), dos::kPathNotFound);
  EXPECT_FALSE(dos.sandboxed());
  ASSERT_EQ(dos.set_sandbox(box.path()), dos::kOk);
  EXPECT_TRUE(dos.sandboxed());
  EXPECT_FALSE(dos.drive_exists(3));
}

TEST_F(DosSandbox, ExternalCommandsAreRefused) {
  bool called = false;
  // The command would leave a file behind, so its absence shows that nothing ran, beyond what the
  // status says.
  int status = dos.run_external("touch " + (outside / "ran"), [&](const uint8_t*, size_t) { called = true; });
  EXPECT_EQ(status, kExternalRefused);
  EXPECT_FALSE(called);
  EXPECT_FALSE(outside.exists("ran"));
}

// A link swapped in between the path check and the open: the file opened
// is checked where it really is, and emptied only once it is inside.
TEST_F(DosSandbox, ALinkSwappedInAfterTheCheckDoesNotLeadOut) {
  const std::string entry = inside / "box/swapped";
  // Each new entry is prepared under a second name in the same directory, because a rename
  // replaces "swapped" in one step.
  const std::string as_file = inside / "box/.file", as_link = inside / "box/.link";
  std::atomic<bool> done{false};
  std::thread swapper([&] {
    for (bool link = false; !done; link = !link) {
      if (link) {
        ::symlink((outside / "secret").c_str(), as_link.c_str());
        std::rename(as_link.c_str(), entry.c_str());
      } else {
        inside.write("box/.file", "inside");
        std::rename(as_file.c_str(), entry.c_str());
      }
    }
  });
  for (int i = 0; i < 2000; ++i) {
    // Both calls are tried, since a create could also empty the outside file, which reading back
    // through the handle would not show.
    for (bool create : {false, true}) {
      const DosResult r = create ? dos.create("swapped") : dos.open("swapped", dos::kAccessRead);
      // Failing is a valid outcome when the link is in place.
      if (!r.ok()) continue;
      uint8_t buffer[16] = {};
      const DosResult n = dos.read(uint16_t(r.value), buffer, sizeof buffer);
      dos.close(uint16_t(r.value));
      EXPECT_NE(std::string(reinterpret_cast<char*>(buffer), n.value), "outside");
    }
  }
  // Must come before the join, as the swapper loops until it sees this.
  done = true;
  swapper.join();
  EXPECT_EQ(outside.read("secret"), "outside");
}

// A directory on the path swapped for a link after the check: what is
// created, deleted, made or removed (a file, SAVE's fresh file and its
// rename, a directory) is reached in the directory that was checked or not
// at all, never through the link. Outside, a file and a directory wait
// under the names used inside.
TEST_F(DosSandbox, ADirectorySwappedForALinkAfterTheCheckDoesNotLeadOut) {
  // The names match those used below, so that a create, remove or make through the link would have
  // something to hit.
  outside.write("area/VICTIM", "outside");
  outside.mkdir("area/MADE");
  inside.mkdir("box/dir");
  const std::string entry = inside / "box/dir", other = inside / "box/.other";
  ASSERT_EQ(::symlink((outside / "area").c_str(), other.c_str()), 0);
  std::atomic<bool> done{false};
  // The exchange swaps directory and link in one step, so both names exist at any moment and "dir"
  // is one or the other.
  std::thread swapper([&] {
    while (!done) ::renameat2(AT_FDCWD, entry.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
  });
  const uint8_t byte = 'x';
  for (int i = 0; i < 1000; ++i) {
    const DosResult created = dos.create("DIR\\NEW");
    // Closed in each round, or the 15 file handles would soon run out and later creates would fail
    // for that reason alone.
    if (created.ok()) dos.close(uint16_t(created.value));
    const DosResult victim = dos.create("DIR\\VICTIM");
    if (victim.ok()) dos.close(uint16_t(victim.value));
    dos.remove("DIR\\VICTIM");
    dos.make_directory("DIR\\MADE");
    dos.remove_directory("DIR\\MADE");
    dos.rename("DIR\\NEW", "DIR\\RENAMED");
    dos.remove("DIR\\RENAMED");
    const DosResult saved = dos.begin_replacement("DIR\\SAVED");
    // There is no handle to write to or commit after a refusal; the next round tries again.
    if (!saved.ok()) continue;
    dos.write(uint16_t(saved.value), &byte, 1);
    dos.commit_replacement(uint16_t(saved.value));
  }
  done = true;
  swapper.join();
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(outside / "area")) left.push_back(e.path().filename());
  // Directory order is unspecified, so the names are sorted before they are compared.
  std::sort(left.begin(), left.end());
  // A missing name would mean something outside was deleted; an extra one, such as NEW, SAVED or a
  // temporary file, that something was created there.
  EXPECT_EQ(left, (std::vector<std::string>{"MADE", "VICTIM"}));
  EXPECT_EQ(outside.read("area/VICTIM"), "outside");
}

}  // namespace
}  // namespace kvo
