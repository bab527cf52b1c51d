/*
 * Turns the bytes of a program file into a complete image and only then overwrites the stored
 * program. read_program_file fetches the bytes, examine_program_file tries them as a tokenised
 * image and then as a listing, and install_program copies the result to PAGE and seals it;
 * load_program joins these and turns a rejected file into a printed report. Listing lines pass
 * through line_buffer, so a file name held there is lost once one is tokenised.
 */
#include "core/program_loader.h"

#include <map>
#include <string_view>

#include "core/error_report.h"
#include "core/errors.h"
#include "core/line_numbers.h"
#include "core/program_store.h"
#include "core/tokeniser.h"
#include "os/file_blocks.h"
#include "values/print_char.h"

namespace kvo {

namespace {

constexpr uint8_t kLF = 0x0A;
constexpr uint8_t kTab = 0x09;
constexpr size_t kLineBufferCapacity = 255;  // typed bytes before the CR
// Bytes the interpreter keeps free between the program and the stack.
constexpr uint32_t kLoadStackMargin = 257;

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }
bool is_blank(uint8_t c) { return c == ' ' || c == kTab; }

// The file's lines without their line ends (a CR before the LF goes too).
std::vector<std::string_view> split_lines(std::span<const uint8_t> bytes) {
  // The returned views point into `bytes`, which must outlive them.
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(char(kLF), start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && uint8_t(line.back()) == kCR) line.remove_suffix(1);
    lines.push_back(line);
    // After a final LF, start equals the size and the loop ends, so no empty last line is added.
    start = end + 1;
  }
  return lines;
}

bool is_blank_line(std::string_view line) {
  for (char c : line)
    if (!is_blank(uint8_t(c))) return false;
  return true;
}

// Only spaces may precede the number; a line indented with TAB counts as unnumbered.
bool starts_with_number(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  return i < line.size() && is_digit(uint8_t(line[i]));
}

bool is_script_line(std::string_view line, int file_line) { return file_line == 1 && line.starts_with("#!"); }

struct TokenisedLine {
  uint16_t number;
  std::vector<uint8_t> text;  // tokenised, without the CR
};

// Tokenises one listing line through line_buffer and token_buffer as the
// prompt loop does. Raises what the prompt would raise ("Too big", "LINE
// space").
TokenisedLine tokenise_listing_line(Interpreter& in, std::string_view line) {
  BasicMemory& mem = in.mem;
  // tokenise_listing has already refused lines over 255 bytes, so text and CR fill at most 256
  // bytes here.
  for (size_t i = 0; i < line.size(); ++i) mem.set_byte(uint16_t(ws::kLineBuffer + i), uint8_t(line[i]));
  mem.set_byte(uint16_t(ws::kLineBuffer + line.size()), kCR);
  uint16_t pos = ws::kLineBuffer;
  uint16_t number = parse_line_number(mem, pos);
  skip_spaces(mem, pos);
  uint16_t end = tokenise(mem, pos, ws::kTokenBuffer, TokeniseState::kStatementStart);
  TokenisedLine result{number, {}};
  for (uint16_t p = ws::kTokenBuffer; p != end; ++p) result.text.push_back(mem.byte(p));
  return result;
}

std::vector<uint8_t> image_of(const std::map<uint16_t, std::vector<uint8_t>>& lines) {
  std::vector<uint8_t> image;
  for (const auto& [number, text] : lines) {
    image.push_back(uint8_t(text.size() + 4));
    image.push_back(uint8_t(number & 0xFF));
    image.push_back(uint8_t(number >> 8));
    image.insert(image.end(), text.begin(), text.end());
    image.push_back(kCR);
  }
  image.insert(image.end(), {0x00, 0xFF, 0xFF});
  return image;
}

ProgramImage tokenise_listing(Interpreter& in, std::span<const uint8_t> bytes) {
  ProgramImage image;
  image.kind = ProgramFileKind::kListing;
  std::map<uint16_t, std::vector<uint8_t>> lines;
  std::vector<std::string_view> text_lines = split_lines(bytes);
  for (size_t i = 0; i < text_lines.size(); ++i) {
    std::string_view line = text_lines[i];
    int file_line = int(i + 1);
    // Skipped lines still count in file_line, so a reported line matches what a text editor shows.
    if (is_script_line(line, file_line) || is_blank_line(line)) continue;
    if (!starts_with_number(line)) {
      image.problem = {file_line, "No line number"};
      return image;
    }
    if (line.size() > kLineBufferCapacity) {
      image.problem = {file_line, "Line too long"};
      return image;
    }
    try {
      TokenisedLine tokenised = tokenise_listing_line(in, line);
      lines[tokenised.number] = std::move(tokenised.text);
    } catch (const BasicError& e) {
      // The prompt would report this error for the typed line; here it
      // becomes the listing's problem, and nothing is loaded.
      image.problem = {file_line, message_as_text(e.message)};
      return image;
    }
  }
  // Reached only when no line failed. Until here bytes stays empty, which is how ok() tells a
  // rejected listing.
  image.bytes = image_of(lines);
  return image;
}

}  // namespace

// Steps from length byte to length byte until a zero. With one 7-byte record before 00 FF FF, p
// stops at 7 and the result is 10.
size_t tokenised_image_length(std::span<const uint8_t> bytes) {
  size_t p = 0;
  while (p < bytes.size() && bytes[p] != 0) {
    size_t next = p + bytes[p];
    // The size test must come first, as it guards the read of the record's last byte. The length
    // is not zero here, so p moves forward on each pass.
    if (next > bytes.size() || bytes[next - 1] != kCR) return 0;
    p = next;
  }
  if (p >= bytes.size()) return 0;
  // Such a file passes whatever its last two bytes are, since NEW clears only the length byte and
  // leaves the old line number behind it.
  if (p == 0 && bytes.size() == size_t(kEndMarkerSize)) return kEndMarkerSize;  // an empty program
  if (p + kEndMarkerSize > bytes.size() || bytes[p + 1] != 0xFF || bytes[p + 2] != 0xFF) return 0;
  return p + kEndMarkerSize;
}

bool looks_like_listing(std::span<const uint8_t> bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    uint8_t b = bytes[i];
    if (b >= 0x20 || b == kTab || b == kLF) continue;
    // A CR elsewhere would end the line early once it is copied to line_buffer.
    if (b == kCR && (i + 1 == bytes.size() || bytes[i + 1] == kLF)) continue;
    return false;
  }
  std::vector<std::string_view> lines = split_lines(bytes);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (is_script_line(lines[i], int(i + 1)) || is_blank_line(lines[i])) continue;
    // The first line with content decides. A later line without a number is left to
    // tokenise_listing, which can name it, instead of making the whole file a "Bad program".
    return starts_with_number(lines[i]);
  }
  return false;
}

ProgramImage examine_program_file(Interpreter& in, std::span<const uint8_t> bytes) {
  // No file fits both kinds: the zero byte of the end marker is a control byte that
  // looks_like_listing refuses.
  if (size_t length = tokenised_image_length(bytes); length != 0) {
    ProgramImage image;
    image.kind = ProgramFileKind::kTokenised;
    image.bytes.assign(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
    return image;
  }
  if (looks_like_listing(bytes)) return tokenise_listing(in, bytes);
  return ProgramImage{};
}

uint32_t load_capacity(const Interpreter& in) {
  uint16_t page = in.ws.page();
  // Both comparisons keep the unsigned subtractions from wrapping; no space gives 0. With sp at
  // 32768 and PAGE at 6400 the result is 32768 - 257 - 6400 = 26111.
  uint32_t limit = in.sp >= kLoadStackMargin ? in.sp - kLoadStackMargin : 0;
  return limit > page ? limit - page : 0;
}

void install_program(Interpreter& in, const std::vector<uint8_t>& image) {
  uint16_t page = in.ws.page();
  // Tested before the first byte is written, so the old program survives "No room". An image of
  // exactly the capacity is refused too: with 26111, the largest that loads is 26110 bytes.
  if (image.size() >= load_capacity(in)) signal_error(err::kNoRoom);
  for (size_t i = 0; i < image.size(); ++i) in.mem.set_byte(uint16_t(page + i), image[i]);
  seal_program(in);
}

ProgramImage read_program_file(Interpreter& in) {
  // Asking for one byte beyond the limit tells a file that is too large from one of exactly the
  // limit.
  std::vector<uint8_t> bytes = read_file_bytes(in, ws::kLineBuffer, kMaxListingBytes + 1);
  if (bytes.size() > kMaxListingBytes) signal_error(err::kNoRoom);
  ProgramImage image = examine_program_file(in, bytes);
  // A file too large to be loaded was always "No room", whatever it holds.
  if (image.kind == ProgramFileKind::kBad && bytes.size() >= load_capacity(in)) signal_error(err::kNoRoom);
  return image;
}

void load_program(Interpreter& in) {
  ProgramImage image = read_program_file(in);
  if (!image.ok()) {
    std::string report = image.kind == ProgramFileKind::kListing ? describe_listing_problem(image.problem)
                                                                 : "Bad program";
    print_string(in, (report + "\r\n").c_str());
    // Leaving by exception skips the install here and also what callers do next: LOAD does not
    // clear the variables and CHAIN does not run.
    throw PromptRestart{};
  }
  install_program(in, image.bytes);
}

std::string describe_listing_problem(const ListingProblem& problem) {
  return problem.what + " in line " + std::to_string(problem.file_line) + " of the listing";
}

}  // namespace kvo
