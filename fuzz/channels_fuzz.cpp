// File channels against a plain model of the files: random sequences of
// OPENIN, OPENOUT, OPENUP, BPUT#, BGET#, PTR#=, PTR#, EXT# and CLOSE# on a
// few names. Every byte read inside a file, every PTR# and EXT# where the
// model knows the answer, and every file's contents after its close must
// agree with the model; a disagreement aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "core/errors.h"
#include "core/interpreter.h"
#include "fuzz_support.h"
#include "os/channels.h"

namespace {

constexpr uint16_t kNameText = 0x0900;
constexpr const char* kNames[] = {"A", "B", "C"};

struct OpenChannel {
  int file;           // index into kNames
  bool writable;
  uint32_t position;  // PTR# as the model sees it
  bool sure = true;   // false once the position is beyond what the model follows
};

struct Model {
  std::string files[std::size(kNames)];
  bool exists[std::size(kNames)] = {};
  std::map<uint16_t, OpenChannel> open;
};

void fail(const char* what, uint32_t expected, uint32_t actual) {
  std::fprintf(stderr, "channel model: %s: expected %u, got %u\n", what, expected, actual);
  std::abort();
}

std::string read_host_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

class Session {
 public:
  Session(kvo::Interpreter& in, const std::string& dir) : in_(in), dir_(dir) {}

  void step(uint8_t op, uint8_t arg) {
    switch (op % 8) {
      case 0: open(arg, kvo::OpenMode::kCreate); break;
      case 1: open(arg, kvo::OpenMode::kRead); break;
      case 2: open(arg, kvo::OpenMode::kUpdate); break;
      case 3: put(arg); break;
      case 4: get(arg); break;
      case 5: set_ptr(arg); break;
      case 6: ask(arg); break;
      case 7: close(arg); break;
    }
  }

  void close_all() {
    while (!model_.open.empty()) close_handle(model_.open.begin()->first);
  }

 private:
  uint16_t handle_for(uint8_t arg) {
    if (model_.open.empty()) return 0;
    auto it = model_.open.begin();
    std::advance(it, arg % model_.open.size());
    return it->first;
  }
  bool file_open(int file) const {
    for (const auto& [h, c] : model_.open)
      if (c.file == file) return true;
    return false;
  }

  void open(uint8_t arg, kvo::OpenMode mode) {
    const int file = arg % int(std::size(kNames));
    if (file_open(file)) return;  // one channel per file keeps the model simple
    const std::string name = kNames[file];
    for (size_t i = 0; i < name.size(); ++i) in_.mem.set_byte(uint16_t(kNameText + i), uint8_t(name[i]));
    in_.mem.set_byte(uint16_t(kNameText + name.size()), 13);
    uint16_t h = 0;
    try {
      h = kvo::channel_open(in_, kNameText, mode);
    } catch (const kvo::BasicError&) {
      return;  // too many open files
    }
    const bool creates = mode == kvo::OpenMode::kCreate;
    if (!creates && !model_.exists[file]) {
      if (h != 0) fail("open of a missing file", 0, h);
      return;
    }
    if (h == 0) fail("open of an existing file", 1, 0);
    if (creates) {
      model_.files[file].clear();
      model_.exists[file] = true;
    }
    model_.open[h] = OpenChannel{file, mode != kvo::OpenMode::kRead, 0};
  }

  void put(uint8_t arg) {
    const uint16_t h = handle_for(arg);
    if (h == 0 || !model_.open[h].writable || !model_.open[h].sure) return;
    OpenChannel& c = model_.open[h];
    std::string& f = model_.files[c.file];
    kvo::channel_write_byte(in_, h, arg);
    if (c.position > f.size()) f.resize(c.position, '\0');
    if (c.position == f.size()) f.push_back(char(arg));
    else f[c.position] = char(arg);
    ++c.position;
  }

  void get(uint8_t arg) {
    const uint16_t h = handle_for(arg);
    if (h == 0) return;
    OpenChannel& c = model_.open[h];
    const kvo::ChannelByte b = kvo::channel_read_byte(in_, h);
    if (!c.sure) return;
    const std::string& f = model_.files[c.file];
    if (c.position < f.size()) {
      if (b.at_end || b.value != uint8_t(f[c.position])) fail("BGET#", uint8_t(f[c.position]), b.value);
      ++c.position;
    } else {
      // Past the end the buffer algorithm has its own rule for PTR#: the
      // model follows the channel again after the next PTR#=.
      if (!b.at_end) fail("BGET# at the end", 1, 0);
      c.sure = false;
    }
  }

  void set_ptr(uint8_t arg) {
    const uint16_t h = handle_for(arg);
    if (h == 0) return;
    const uint32_t value = uint32_t(arg) * 3;  // up to 765: across buffer boundaries
    kvo::channel_set_ptr(in_, h, value);
    model_.open[h].position = value;
    model_.open[h].sure = true;
  }

  void ask(uint8_t arg) {
    const uint16_t h = handle_for(arg);
    if (h == 0) return;
    const OpenChannel& c = model_.open[h];
    const uint32_t ptr = kvo::channel_ptr(in_, h);
    const uint32_t ext = kvo::channel_ext(in_, h);
    if (!c.sure) return;
    if (ptr != c.position) fail("PTR#", c.position, ptr);
    const uint32_t size = uint32_t(model_.files[c.file].size());
    if (c.position <= size && ext != size) fail("EXT#", size, ext);
  }

  void close(uint8_t arg) {
    const uint16_t h = handle_for(arg);
    if (h != 0) close_handle(h);
  }

  void close_handle(uint16_t h) {
    const OpenChannel c = model_.open[h];
    model_.open.erase(h);
    kvo::channel_close(in_, h);
    const std::string on_disk = read_host_file(dir_ + "/" + kNames[c.file] + ".KVO");
    if (on_disk != model_.files[c.file]) {
      fail("file contents after CLOSE# (sizes)", uint32_t(model_.files[c.file].size()), uint32_t(on_disk.size()));
    }
  }

  kvo::Interpreter& in_;
  std::string dir_;
  Model model_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kvo::fuzz::ScratchDir* dir = new kvo::fuzz::ScratchDir;
  if (size > 4096) return 0;
  dir->empty();
  kvo::PcModel pc;
  if (pc.dos.set_sandbox(dir->path()) != 0) return 0;
  kvo::Interpreter in(pc);
  kvo::reset_channels(in);
  Session session(in, dir->path());
  for (size_t i = 0; i + 1 < size; i += 2) session.step(data[i], data[i + 1]);
  session.close_all();
  return 0;
}
