// Star commands: the table lookup (order, abbreviations, the early end of
// the search), and the handlers whose arguments have rules of their own.
#include <gtest/gtest.h>

#include <string>

#include "asm/os_vectors.h"
#include "core/errors.h"
#include "core/interpreter.h"
#include "os/channels.h"
#include "os/dos_errors.h"
#include "os/file_workspace.h"
#include "os/star_command_table.h"
#include "os/star_commands.h"
#include "os/file_size_limit.h"
#include "pc/dos_test_dir.h"

namespace kvo {
namespace {

using testing::TestDir;

constexpr uint16_t kText = 0x0A00;

class StarCommands : public ::testing::Test {
 protected:
  // File commands act inside the test directory, so a test can prepare files and check results
  // through dir.
  void SetUp() override {
    ASSERT_EQ(pc.dos.set_sandbox(dir.path()), dos::kOk);
    reset_channels(in);
  }
  // Stores the text with the carriage return (13) that ends a command line, and returns its
  // address.
  uint16_t put(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) in.mem.set_byte(uint16_t(kText + i), uint8_t(text[i]));
    in.mem.set_byte(uint16_t(kText + text.size()), 13);
    return kText;
  }
  void star(const std::string& text) { command_line_interpreter(in, put(text)); }
  // Gives -1 when the command ends normally. Only BasicError is caught here, so the exit tests
  // call star themselves.
  int error_of(const std::string& text) {
    try {
      star(text);
    } catch (const BasicError& e) {
      return e.number;
    }
    return -1;
  }

  TestDir dir;
  PcModel pc;
  // Built on pc, so it has to be declared after it; it is then also destroyed first.
  Interpreter in{pc};
};

// A name matches at the start of the text and needs no space after it, so CDROM is CD with the
// argument ROM. Where two names fit, the longer one is expected: ERASE, not ERA. A dot right after
// the letters abbreviates, but in "DEL X." it belongs to the argument. For \xC4, 0xC4 - 0x80 =
// 0x44, the letter D.
TEST_F(StarCommands, TableLookup) {
  const struct {
    const char* text;
    const char* entry;  // nullptr: not in the table
    const char* argument;
  } cases[] = {
      {"DIR", "DIR", ""},
      {"dir *.*", "DIR", "*.*"},
      {"DIRB:", "DIR", "B:"},
      {"D.", "DIR", ""},
      {"D. X", "DIR", "X"},
      {"DE.X", "DELETE", "X"},
      {"DEL X.", "DEL", "X."},
      {"E.", "EDIT", ""},
      {"ERA X", "ERA", "X"},
      {"ERASE X", "ERASE", "X"},
      {"S.", "SAVE", ""},
      {"SP.", "SPOOL ", ""},
      {"SPOOL X", "SPOOL ", "X"},
      {"SPOOL", "SPOOL", ""},
      {"SPOOLON X", "SPOOLON", "X"},
      {"SPOOLX", "SPOOL", "X"},
      {"B.", "BYE", ""},
      {"CDROM", "CD", "ROM"},
      {"CHDIR \\A", "CHDIR", "\\A"},
      {"ren a b", "REN", "a b"},
      {"RENAME a b", "RENAME", "a b"},
      {"Q.", "QUIT", ""},
      {"\xC4IR", "DIR", ""},  // bit 7 is dropped
      {"fx 15", "FX", "15"},
      {"COPY A B", nullptr, ""},
      {"DI", nullptr, ""},
      {"ZAP", nullptr, ""},
      {"UNLOCKED", "UNLOCK", "ED"},
      {"TV 1", "TV", "1"},
  };
  for (const auto& c : cases) {
    uint16_t pos = put(c.text);
    // The lookup moves pos past the name and the spaces after it, so what is left up to the
    // carriage return is the argument.
    const int found = find_star_command(in.mem, pos);
    if (c.entry == nullptr) {
      EXPECT_EQ(found, -1) << c.text;
      continue;
    }
    ASSERT_GE(found, 0) << c.text;
    EXPECT_EQ(kStarCommands[size_t(found)].name, c.entry) << c.text;
    std::string argument;
    while (in.mem.byte(pos) != 13) argument += char(in.mem.byte(pos++));
    EXPECT_EQ(argument, c.argument) << c.text;
  }
}

// The search may stop early only because first letters never go down in the table. Within one
// letter the order is free, but it matters for abbreviations: "D." has to find DIR although DELETE
// comes before it in the alphabet.
TEST_F(StarCommands, TableIsSortedByFirstLetter) {
  for (size_t i = 1; i < kStarCommands.size(); ++i)
    EXPECT_LE(kStarCommands[i - 1].name[0], kStarCommands[i].name[0]) << kStarCommands[i].name;
}

TEST_F(StarCommands, CommentsAndEmptyCommandsDoNothing) {
  // Spaces before the command are skipped, and a bar makes the rest of the line a comment.
  for (const char* text : {"", "   ", "| anything at all", "  |DIR"}) EXPECT_EQ(error_of(text), -1) << text;
}

TEST_F(StarCommands, FileCommandsAndTheirExtensions) {
  dir.write("X.KVO", "1");
  dir.write("X", "2");
  // Both X.KVO and X exist. A bare name gets the default extension, so this deletes X.KVO; the
  // closing dot in "X." below asks for no extension and deletes X.
  star("ERA X");
  EXPECT_FALSE(dir.exists("X.KVO"));
  star("DEL X.");
  EXPECT_FALSE(dir.exists("X"));

  dir.write("A.KVO", "a");
  star("RENAME A B");  // the first name has the extension, the second not
  EXPECT_TRUE(dir.exists("B"));
  // With = the new name comes first. The default extension still goes to the name written first,
  // here the new one.
  star("RENAME A=B");  // B is renamed to A.KVO
  EXPECT_EQ(dir.read("A.KVO"), "a");
  dir.write("C", "c");
  // The target is C without an extension, which exists, and a rename does not replace a file.
  EXPECT_EQ(error_of("REN A C"), err::kFileExists);
  EXPECT_EQ(error_of("DELETE NOTHERE"), err::kFileNotFound);

  star("LOCK A");
  EXPECT_EQ(error_of("SAVE A 0 +10"), err::kAccessDenied);
  star("UNLOCK A");
  EXPECT_EQ(error_of("SAVE A 0 +10"), -1);
}

TEST_F(StarCommands, LoadAndSaveAddresses) {
  for (int i = 0; i < 16; ++i) in.mem.set_byte(uint16_t(0x5000 + i), uint8_t('a' + i));
  // Numbers are hexadecimal, so +10 is 16 bytes, a to p. Without the plus the second number is an
  // end address that is not itself saved: 5004 5008 gives the four bytes e to h.
  star("SAVE P 5000 +10");
  EXPECT_EQ(dir.read("P.KVO"), "abcdefghijklmnop");
  star("SAVE Q 5004 5008");
  EXPECT_EQ(dir.read("Q.KVO"), "efgh");
  star("LOAD P 6000");
  EXPECT_EQ(in.mem.byte(0x600F), 'p');
  star("LOAD Q");  // offset 0 of BASIC memory
  EXPECT_EQ(in.mem.byte(0x0003), 'h');
  // Five digits or more: a segment and an offset.
  pc.memory.write8(linear_address(0x3000, 0x0002), 'S');
  star("SAVE SEG 30000000 +3");
  // The length is given because the expected text starts with zero bytes, which would end a plain
  // C string.
  EXPECT_EQ(dir.read("SEG.KVO"), std::string("\0\0S", 3));
  // Q holds "efgh". Only e and f fit at FFFE and FFFF, and offset 0 must stay 0. With the length
  // given, g and h go on to offsets 0 and 1.
  star("LOAD Q 3000FFFE");  // up to the end of the segment: two bytes
  EXPECT_EQ(pc.memory.read8(linear_address(0x3000, 0xFFFF)), 'f');
  EXPECT_EQ(pc.memory.read8(linear_address(0x3000, 0x0000)), 0);
  star("LOAD Q 3000FFFE +4");  // wraps inside segment &3000
  EXPECT_EQ(pc.memory.read8(linear_address(0x3000, 0x0001)), 'h');

  // An end below the start and extra text after the last argument are refused before a file is
  // made, as the check for X.KVO shows.
  EXPECT_EQ(error_of("SAVE X 5000 4000"), err::kBadCommand);
  EXPECT_EQ(error_of("SAVE X 5000 +10 JUNK"), err::kBadCommand);
  EXPECT_EQ(error_of("LOAD P 4000 X"), err::kBadCommand);
  EXPECT_FALSE(dir.exists("X.KVO"));
  EXPECT_EQ(error_of("LOAD MISSING"), err::kFileNotFound);
}

// *SAVE replaces a file only once the new contents are all written.
TEST_F(StarCommands, FailedSaveLeavesTheOldFileWhole) {
  dir.write("OLD.KVO", std::string(300, 'o'));
  {
    // +2000 is 8192 bytes, far over the limit, so the save fails partway. The block ends the limit
    // before the old file is read back.
    testing::FileSizeLimit limit(1000);
    EXPECT_EQ(error_of("SAVE OLD 0 +2000"), err::kDiskFull);
  }
  EXPECT_EQ(dir.read("OLD.KVO"), std::string(300, 'o'));
  // DOS uses handles 0 to 4 for the standard devices, so 5 is the first one a file gets. It must
  // not stay open after the failure.
  EXPECT_FALSE(pc.dos.is_open(5));
}

// A length of 0 (no end, or end = start) is 65535 bytes.
TEST_F(StarCommands, ZeroLengthIsTheWholeSegment) {
  star("SAVE W 0");
  EXPECT_EQ(dir.read("W.KVO").size(), 0xFFFFu);
  // Starting in the middle of the segment does not shorten the length.
  star("SAVE V 8000 +0");
  EXPECT_EQ(dir.read("V.KVO").size(), 0xFFFFu);
}

TEST_F(StarCommands, DriveAndDirectories) {
  EXPECT_EQ(error_of("DRIVE"), err::kBadCommand);
  // Without a drive letter the command itself is bad, while A: is well formed but names a drive
  // that is not there.
  EXPECT_EQ(error_of("DRIVE 3"), err::kBadCommand);
  EXPECT_EQ(error_of("DRIVE A:"), err::kBadDrive);
  EXPECT_EQ(error_of("DRIVE C:"), -1);
  star("MD SUB");
  star("CD SUB");
  std::string cwd;
  // Drive 0 means the current drive. The path comes back without a drive letter or leading
  // backslash.
  pc.dos.current_directory(0, cwd);
  EXPECT_EQ(cwd, "SUB");
  // DOS does not remove the current directory, so the test leaves SUB before RD.
  star("CD \\");
  star("RD SUB");
  EXPECT_FALSE(dir.exists("SUB"));
  EXPECT_EQ(error_of("CD NOWHERE"), err::kBadDirectory);
}

TEST_F(StarCommands, ExternalCommandsAreRefusedInTheSandbox) {
  // With the sandbox set in SetUp, each of these forms ends in the same error as a malformed
  // command.
  EXPECT_EQ(error_of("COPY A B"), err::kBadCommand);
  EXPECT_EQ(error_of("/ls"), err::kBadCommand);
  EXPECT_EQ(error_of("**ls"), err::kBadCommand);
  EXPECT_EQ(error_of("RUN ls"), err::kBadCommand);
  EXPECT_EQ(error_of("HELP DIR"), err::kBadCommand);
}

TEST_F(StarCommands, SpoolAndExecHandles) {
  EXPECT_EQ(error_of("SPOOLON MISSING"), err::kFileNotFound);
  EXPECT_EQ(error_of("EXEC MISSING"), err::kFileNotFound);
  dir.write("LOG.KVO", "old");
  star("SPOOLON LOG");
  const uint16_t spool = in.mem.word(ws::kSpoolHandle);
  ASSERT_NE(spool, 0);
  // The pointer starts at 3, the length of "old", so spooled text goes after what the file holds.
  EXPECT_EQ(channel_ptr(in, spool), 3u);  // appends
  // Without a name SPOOL closes the file and sets the handle to 0, which stands for no spooling.
  star("SPOOL");
  EXPECT_EQ(in.mem.word(ws::kSpoolHandle), 0);
  EXPECT_FALSE(pc.dos.is_open(spool));

  dir.write("IN.KVO", "x");
  star("EXEC IN");
  const uint16_t exec = in.mem.word(ws::kExecHandle);
  ASSERT_NE(exec, 0);
  dir.write("OTHER.KVO", "y");
  star("EXEC OTHER");  // the first one stays
  EXPECT_EQ(in.mem.word(ws::kExecHandle), exec);
}

TEST_F(StarCommands, ByeClosesEverythingAndExits) {
  const uint16_t h = channel_open(in, put("OUT"), OpenMode::kCreate);
  // The channel is left open on purpose: BYE has to close it and leave the q in the file.
  channel_write_byte(in, h, 'q');
  try {
    star("BYE");
    FAIL() << "no exit";
  } catch (const InterpreterExit& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_FALSE(pc.dos.is_open(h));
  EXPECT_EQ(dir.read("OUT.KVO"), "q");
}

// The tick and font vectors a program changed (VDU 23, a tick handler) are
// set back to those saved at the start, by both names of the command.
TEST_F(StarCommands, ByeAndQuitRestoreTheSavedVectors) {
  // Has to run before the two vectors are read below, since those values are what the exit must
  // bring back.
  install_default_vectors(in);
  // A vector is four bytes at 4 * v, offset first and then segment; the segment goes into the
  // upper half of the result.
  auto vector = [&](unsigned v) { return uint32_t(pc.memory.read16(4 * v + 2)) << 16 | pc.memory.read16(4 * v); };
  const uint32_t tick = vector(0x1C), font = vector(0x1F);
  for (const char* command : {"BYE", "QUIT"}) {
    // One vector gets a new offset and the other a new segment, so a restore that wrote back only
    // one half would show.
    pc.memory.write16(4 * 0x1C, 0x1234);
    pc.memory.write16(4 * 0x1F + 2, 0x5678);
    EXPECT_THROW(star(command), InterpreterExit) << command;
    EXPECT_EQ(vector(0x1C), tick) << command;
    EXPECT_EQ(vector(0x1F), font) << command;
  }
}

}  // namespace
}  // namespace kvo
