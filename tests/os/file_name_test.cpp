// parse_file_name, the default extension and the bar escape.
#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "core/interpreter.h"
#include "os/dos_errors.h"
#include "os/file_name.h"

namespace kvo {
namespace {

constexpr uint16_t kText = 0x1000;

class FileNameTest : public ::testing::Test {
 protected:
  void put_text(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) in.mem.set_byte(uint16_t(kText + i), uint8_t(text[i]));
    in.mem.set_byte(uint16_t(kText + text.size()), 13);
  }
  // The error number a parse raises, or -1.
  int parse_error(const std::string& text, bool extension) {
    put_text(text);
    try {
      extension ? parse_file_name_with_extension(in, kText) : parse_file_name(in, kText);
    } catch (const BasicError& e) {
      EXPECT_EQ(reinterpret_cast<const char*>(message_text(e.message)), std::string(file_error_message(e.number)));
      return e.number;
    }
    return -1;
  }

  PcModel pc;
  Interpreter in{pc};
};

TEST_F(FileNameTest, NamesAndWhereTheyEnd) {
  struct Case {
    const char* text;
    const char* name;       // as stored, without the default extension
    const char* with_ext;   // as stored, with it
    int end;                // offset of the text position after the name
  };
  const Case cases[] = {
      {"DATA", "DATA", "DATA.KVO", 4},
      {"DATA.", "DATA.", "DATA.", 5},
      {"data.txt", "data.txt", "data.txt", 8},
      {"A.B\\DATA", "A.B\\DATA", "A.B\\DATA.KVO", 8},   // a dot before the last backslash does not count
      {"A.B/DATA", "A.B/DATA", "A.B/DATA.KVO", 8},
      {"DIR\\X.Y\\", "DIR\\X.Y\\", "DIR\\X.Y\\.KVO", 8},
      {"   PROG   next", "PROG", "PROG.KVO", 10},
      {"F=42", "F", "F.KVO", 1},
      {"\"MY=FILE\" 100", "MY=FILE", "MY=FILE.KVO", 10},
      {"\"NAME   \"x", "NAME", "NAME.KVO", 9},  // spaces before the closing quote
      {"\"\"", "", ".KVO", 2},
      {"", "", ".KVO", 0},
      {"A|MB", "A\rB", "A\rB.KVO", 4},
      {"A| B", "A B", "A B.KVO", 4},
      {"|?|@x", "\x7f", "\x7f", 5},  // |@ is a zero byte: the stored name ends there
      {"|!A|!|A", "\xc1\x81", "\xc1\x81.KVO", 7},
      {"||x|a", "|xa", "|xa.KVO", 5},
      {"END|", "END|", "END|.KVO", 4},     // a bar at the end stands for itself
      {"END|!", "END|!", "END|!.KVO", 5},
  };
  for (const Case& c : cases) {
    for (bool ext : {false, true}) {
      put_text(c.text);
      FileName n = ext ? parse_file_name_with_extension(in, kText) : parse_file_name(in, kText);
      EXPECT_EQ(stored_file_name(in), ext ? c.with_ext : c.name) << c.text;
      EXPECT_EQ(n.end, kText + c.end) << c.text;
      EXPECT_EQ(in.mem.byte(uint16_t(ws::kFileNameBuffer + n.length)), 0) << c.text;
    }
  }
}

TEST_F(FileNameTest, DriveAndColonFacts) {
  struct Case {
    const char* text;
    uint8_t drive;
    bool after_colon;
  };
  const Case cases[] = {
      {"PROG", 0, false}, {"C:PROG", 3, true}, {"a:", 1, false},
      {"B:\\", 2, true},  {"X\\Y:Z", 25, true}, {"A:B:", 2, false},
  };
  for (const Case& c : cases) {
    put_text(c.text);
    FileName n = parse_file_name(in, kText);
    EXPECT_EQ(n.drive, c.drive) << c.text;
    EXPECT_EQ(n.text_after_colon, c.after_colon) << c.text;
  }
}

TEST_F(FileNameTest, LengthLimits) {
  EXPECT_EQ(parse_error(std::string(59, 'N'), true), -1);
  EXPECT_EQ(stored_file_name(in), std::string(59, 'N') + ".KVO");
  EXPECT_EQ(parse_error(std::string(60, 'N'), true), err::kBadName);  // no room for ".KVO"
  EXPECT_EQ(parse_error(std::string(60, 'N'), false), -1);
  EXPECT_EQ(parse_error(std::string(59, 'N') + ".", true), -1);
  EXPECT_EQ(parse_error(std::string(63, 'N'), false), -1);
  EXPECT_EQ(parse_error(std::string(64, 'N'), false), err::kBadName);
  EXPECT_EQ(parse_error(std::string(62, 'N') + "|A|B", false), err::kBadName);  // counted after escapes
  // The buffer's neighbour is never written, however long the text.
  in.mem.set_byte(ws::kFileNameBuffer + kFileNameBufferSize, 0x5A);
  EXPECT_EQ(parse_error(std::string(200, 'N'), false), err::kBadName);
  EXPECT_EQ(in.mem.byte(ws::kFileNameBuffer + kFileNameBufferSize), 0x5A);
}

TEST_F(FileNameTest, QuotedNameNeedsItsClosingQuote) {
  EXPECT_EQ(parse_error("\"UNENDED", false), err::kBadString);
  EXPECT_EQ(parse_error("\"TWO WORDS\"", false), err::kBadString);  // a space ends it
  EXPECT_EQ(parse_error("\"ok\"", false), -1);
}

TEST_F(FileNameTest, ParsesIntoAnotherTarget) {
  put_text("OTHER");
  in.mem.set_byte(ws::kFileNameBuffer, 0);
  FileName n = parse_file_name_with_extension(in, kText, 0x2000);
  EXPECT_EQ(stored_file_name(in, 0x2000), "OTHER.KVO");
  EXPECT_EQ(n.length, 9);
  EXPECT_EQ(stored_file_name(in), "");
}

}  // namespace
}  // namespace kvo
