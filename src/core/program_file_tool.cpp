/*
 * Converts program files on the host, each run on an emulated PC of its own that is thrown away at
 * the end. load_into starts the interpreter, has the loader examine the file's bytes and installs
 * the image at PAGE; the entry points then read the program back out of BASIC memory, one through
 * the lister, the other as raw bytes. A failure comes back as false with its reason in `problem`,
 * which the entry points turn into kExitFailure.
 */
#include "core/program_file_tool.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "core/command_line_program.h"
#include "core/error_report.h"
#include "core/lister.h"
#include "core/program_loader.h"
#include "core/program_store.h"
#include "core/startup.h"
#include "pc/pc_model.h"

namespace kvo {

namespace {

constexpr uint8_t kLF = 0x0A;

bool read_host_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& problem) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    problem = path + ": " + std::strerror(errno);
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (file.bad() || bytes.size() > kMaxListingBytes) {
    problem = path + (file.bad() ? ": read error" : ": too large for a program");
    return false;
  }
  return true;
}

// A started interpreter on a PC of its own, holding the program of a file.
struct LoadedFile {
  // Declared before `in`, which is built on *pc: members are built in this order and destroyed in
  // reverse.
  std::unique_ptr<PcModel> pc = std::make_unique<PcModel>();
  std::unique_ptr<Interpreter> in = std::make_unique<Interpreter>(*pc);
};

bool load_into(LoadedFile& loaded, const std::string& path, std::string& problem) {
  std::vector<uint8_t> bytes;
  if (!read_host_file(path, bytes, problem)) return false;
  Interpreter& in = *loaded.in;
  try {
    // Comes first because installing needs PAGE and the stack pointer, and a listing is tokenised
    // in the interpreter's own buffers.
    start_up(in, "");
    ProgramImage image = examine_program_file(in, bytes);
    if (!image.ok()) {
      problem = path + ": " +
                (image.kind == ProgramFileKind::kListing ? describe_listing_problem(image.problem) : "Bad program");
      return false;
    }
    install_program(in, image.bytes);
  } catch (const BasicError& e) {
    problem = path + ": " + message_as_text(e.message);
    return false;
  }
  return true;
}

// The listing's bytes as they are, CR LF as one newline.
class StreamSink final : public ByteSink {
 public:
  explicit StreamSink(std::ostream& out) : out_(out) {}
  void put(uint8_t byte) override {
    if (byte != kCR) out_.put(char(byte == kLF ? '\n' : byte));
  }

 private:
  std::ostream& out_;
};

}  // namespace

int list_program_file(const std::string& path, std::ostream& out, std::string& problem) {
  LoadedFile loaded;
  if (!load_into(loaded, path, problem)) return kExitFailure;
  Interpreter& in = *loaded.in;
  StreamSink sink(out);
  // Lives outside the loop so that FOR and REPEAT levels carry over from line to line.
  ListIndent indent;
  for (uint16_t line = in.ws.page(); in.mem.byte(line) != 0; line = uint16_t(line + in.mem.byte(line)))
    list_program_line(in.mem, in.ws.list_options(), line, indent, sink);
  // Flushed before the test, so that a failure to write buffered output is noticed too.
  out.flush();
  if (!out) {
    problem = "cannot write the listing";
    return kExitFailure;
  }
  return kExitSuccess;
}

int tokenise_program_file(const std::string& in_path, const std::string& out_path, std::string& problem) {
  LoadedFile loaded;
  if (!load_into(loaded, in_path, problem)) return kExitFailure;
  Interpreter& in = *loaded.in;
  std::vector<char> image;
  // TOP lies just past the end marker, so the marker is written as well.
  for (uint16_t p = in.ws.page(); p != in.ws.top(); ++p) image.push_back(char(in.mem.byte(p)));
  std::ofstream file(out_path, std::ios::binary | std::ios::trunc);
  file.write(image.data(), std::streamsize(image.size()));
  // Closing writes out what is still buffered; the one test after it covers a failed open, write
  // or close.
  file.close();
  if (!file) {
    problem = out_path + ": " + std::strerror(errno);
    return kExitFailure;
  }
  return kExitSuccess;
}

}  // namespace kvo
