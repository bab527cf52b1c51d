// The program loader: files are examined before the stored program changes.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/program_loader.h"
#include "core/program_store.h"
#include "core/startup.h"
#include "support/basic_error.h"

namespace kvo {
namespace {

// The braces pick the iterator-range constructor, so the bytes are copied one for one, zeros
// included.
std::vector<uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

class ProgramLoaderTest : public ::testing::Test {
 protected:
  // start_up has to run before any test, since the tests rely on the PAGE, TOP and HIMEM it
  // leaves.
  ProgramLoaderTest() : in(pc) { start_up(in, ""); }

  // Copies from PAGE up to but not including TOP, which takes in the end marker 00 FF FF.
  // Comparing this copy with kSaved shows whether the stored program was touched.
  std::vector<uint8_t> program_bytes() const {
    std::vector<uint8_t> bytes;
    for (uint16_t p = in.ws.page(); p != in.ws.top(); ++p) bytes.push_back(in.mem.byte(p));
    return bytes;
  }

  ProgramImage examine(const std::string& text) { return examine_program_file(in, bytes_of(text)); }

  PcModel pc;
  Interpreter in;
};

// 10 PRINT "HI" and 20 GOTO 10, as SAVE writes them.
const std::vector<uint8_t> kSaved = {0x0A, 0x0A, 0x00, 0xF1, 0x20, 0x22, 0x48, 0x49, 0x22, 0x0D,
                                     0x0A, 0x14, 0x00, 0xE5, 0x20, 0x8D, 0x54, 0x4A, 0x40, 0x0D,
                                     0x00, 0xFF, 0xFF};

TEST(TokenisedImage, LengthOfValidAndDamagedImages) {
  // A length of 0 means that the bytes are no program; otherwise it runs through the three-byte
  // end marker and leaves out what follows. A record's first byte must lead to its CR: 0x05 points
  // to the byte at offset 4, and 0x20 there makes the image invalid. A record of one byte has no
  // room for its number and CR.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    size_t length;
  } cases[] = {
      {"saved program", kSaved, kSaved.size()},
      {"empty program", {0x00, 0xFF, 0xFF}, 3},
      {"empty program saved after NEW", {0x00, 0x0A, 0x00}, 3},
      {"trailing bytes ignored", {0x00, 0xFF, 0xFF, 0x1A, 0x1A}, 3},
      {"no bytes", {}, 0},
      {"record without its CR", {0x05, 0x0A, 0x00, 0xF1, 0x20, 0x00, 0xFF, 0xFF}, 0},
      {"record past the end", {0x20, 0x0A, 0x00, 0x0D}, 0},
      {"record of one byte", {0x01, 0x0D, 0x00, 0xFF, 0xFF}, 0},
      {"no end marker", {0x05, 0x0A, 0x00, 0x41, 0x0D}, 0},
      {"end marker without its number", {0x05, 0x0A, 0x00, 0x41, 0x0D, 0x00, 0x12, 0x34}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(tokenised_image_length(c.bytes), c.length) << c.what;
}

TEST_F(ProgramLoaderTest, ListingTokenisesAsTyped) {
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"LF line ends", "10 PRINT \"HI\"\n20 GOTO 10\n"},
      {"CR LF line ends", "10 PRINT \"HI\"\r\n20 GOTO 10\r\n"},
      {"no final line end", "10 PRINT \"HI\"\n20 GOTO 10"},
      {"a #! line and blank lines", "#!/usr/bin/env -S kvobasic --headless\n\n10 PRINT \"HI\"\n  \n20 GOTO 10\n"},
      {"out of order and replaced", "20 GOTO 10\n10 P.\"HI\"\n10 PRINT \"HI\"\n"},
      {"as LIST shows it", "   10 PRINT \"HI\"\n   20 GOTO 10\n"},
  };
  for (const Case& c : cases) {
    ProgramImage image = examine(c.text);
    EXPECT_EQ(image.kind, ProgramFileKind::kListing) << c.what;
    EXPECT_EQ(image.bytes, kSaved) << c.what;
  }
}

// The bare number becomes the smallest record, 04 14 00 0D: length, number 20 and CR, with the
// trailing space dropped.
TEST_F(ProgramLoaderTest, NumberAloneIsALineWithoutText) {
  ProgramImage image = examine("10 PRINT \"HI\"\n   20 \n");
  EXPECT_EQ(image.bytes, (std::vector<uint8_t>{0x0A, 0x0A, 0x00, 0xF1, 0x20, 0x22, 0x48, 0x49, 0x22, 0x0D,  //
                                               0x04, 0x14, 0x00, 0x0D, 0x00, 0xFF, 0xFF}));
}

// Lines are counted from 1, with blank lines and the #! line included. The tokenised case comes to
// 4 + 247 + 1 = 252 bytes, one over the tokeniser's limit of 251. A file with such a fault still
// counts as a listing, so the user can be told where it is.
TEST_F(ProgramLoaderTest, BadListingLinesAreReportedByTheirLineInTheFile) {
  struct Case {
    const char* what;
    std::string text;
    int file_line;
    std::string problem;
  } cases[] = {
      {"no line number", "10 PRINT 1\nPRINT 2\n", 2, "No line number"},
      {"over-long text", "10 PRINT 1\n\n20 REM " + std::string(300, 'X') + "\n", 3, "Line too long"},
      {"over-long tokenised", "1 A$=\"" + std::string(247, 'X') + "\"\n", 1, "LINE space"},
      {"number too big", "#!kvobasic\n70000 PRINT 1\n", 2, "Too big"},
  };
  for (const Case& c : cases) {
    ProgramImage image = examine(c.text);
    EXPECT_EQ(image.kind, ProgramFileKind::kListing) << c.what;
    EXPECT_FALSE(image.ok()) << c.what;
    EXPECT_EQ(image.problem.file_line, c.file_line) << c.what;
    EXPECT_EQ(image.problem.what, c.problem) << c.what;
  }
}

// A first line without a number makes the file no listing at all, whereas a later one is reported
// as a problem in a listing. A control byte, CR alone as line end and an empty file are refused
// too.
TEST_F(ProgramLoaderTest, OtherFilesAreNoProgram) {
  const char* texts[] = {"PRINT 1\n10 PRINT 2\n", "hello world\n", "#!/bin/sh\n", "10 PRINT 1\n\x01\n",
                         "10 PRINT 1\r20 PRINT 2\r", ""};
  for (const char* text : texts) EXPECT_EQ(examine(text).kind, ProgramFileKind::kBad) << text;
}

TEST_F(ProgramLoaderTest, RandomBytesLeaveTheStoredProgramIntact) {
  // Gives the examinations something to damage; the comparison after the loop shows that none of
  // them wrote to it.
  install_program(in, kSaved);
  std::mt19937 random(17);
  for (int trial = 0; trial < 200; ++trial) {
    std::vector<uint8_t> bytes(1 + random() % 3000);
    for (uint8_t& b : bytes) b = uint8_t(random());
    ProgramImage image = examine_program_file(in, bytes);
    if (!image.ok()) continue;  // what a failed LOAD sees: nothing to install
    ADD_FAILURE() << "random bytes taken for a program in trial " << trial;
  }
  EXPECT_EQ(program_bytes(), kSaved);
}

TEST_F(ProgramLoaderTest, RandomListingsGiveSoundProgramsOrAProblem) {
  install_program(in, kSaved);
  std::mt19937 random(29);
  const std::string alphabet = "0123456789 :\"PRINTGOTOREM&()+-*/=,;\t\xE5\xF1\x8D";
  for (int trial = 0; trial < 300; ++trial) {
    std::string text;
    for (int line = 0, lines = 1 + int(random() % 20); line < lines; ++line) {
      // Numbers run to 69999 and texts to 299 characters, so some lines exceed 65535 or the length
      // limits and take the problem path.
      text += std::to_string(random() % 70000);
      for (int n = int(random() % 300); n > 0; --n) text += alphabet[random() % alphabet.size()];
      text += random() % 2 ? "\n" : "\r\n";
    }
    ProgramImage image = examine(text);
    // Each line starts with a number and has no control byte but tab, so even a faulty text must
    // be recognised as a listing.
    ASSERT_EQ(image.kind, ProgramFileKind::kListing) << text;
    if (!image.ok()) {
      EXPECT_GE(image.problem.file_line, 1);
      continue;
    }
    EXPECT_EQ(tokenised_image_length(image.bytes), image.bytes.size()) << text;  // a valid image
  }
  EXPECT_EQ(program_bytes(), kSaved);
}

TEST_F(ProgramLoaderTest, ImageThatDoesNotFitIsNoRoomAndChangesNothing) {
  install_program(in, kSaved);
  // kSaved needs 23 bytes, so the second install must fail before it writes anything.
  in.sp = in.ws.page() + 257 + 10;  // room for ten bytes
  EXPECT_EQ(error_of([&] { install_program(in, kSaved); }), err::kNoRoom);
  in.sp = in.ws.himem();
  EXPECT_EQ(program_bytes(), kSaved);
}

TEST_F(ProgramLoaderTest, InstalledImageIsSealed) {
  std::vector<uint8_t> image = kSaved;
  install_program(in, image);
  // TOP lies just after the end marker, 23 bytes above PAGE for kSaved, and LOMEM is moved there
  // as well so that variables start above the program.
  EXPECT_EQ(in.ws.top(), in.ws.page() + kSaved.size());
  EXPECT_EQ(in.ws.lomem(), in.ws.top());
}

}  // namespace
}  // namespace kvo
