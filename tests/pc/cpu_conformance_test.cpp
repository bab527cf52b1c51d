// Replays the single-instruction vectors captured from a real 8086: each
// case gives the instruction bytes, the registers and the RAM it touches
// before and after. Every case runs twice, once with the core accessing RAM
// directly and once with every access made through the bus (which also
// catches writes the hardware did not make).
//
// The vectors live outside the project; the build finds them (the CMake
// setting KVO_X86_VECTORS, by default from the environment or a
// shared/x86-tests directory beside the source tree). A case is made for
// each opcode file there; without the vectors one test says so and skips.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pc/cpu/cpu.h"
#include "pc/cpu/flat_memory_bus.h"

namespace kvo {
namespace {

// --- A small JSON reader: enough for the vector files ---

struct Json {
  // One struct serves all kinds of value, and kind tells which field counts: number for numbers
  // and booleans (true is 1), text for strings, items for arrays, members for objects.
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = Kind::kNull;
  int64_t number = 0;
  std::string text;
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> members;

  // Returns the first member with this key, or nullptr when there is none or the value is not an
  // object. The pointer leads into this Json and is good only while that stays unchanged.
  const Json* get(const std::string& key) const {
    for (const auto& [k, v] : members)
      if (k == key) return &v;
    return nullptr;
  }
};

// A recursive descent reader: value reads one value and calls itself for nested ones. A false from
// any depth goes straight up and makes document return nullopt. The position is not put back after
// a failure, so a reader is good for one document.
class JsonReader {
 public:
  explicit JsonReader(const std::string& text) : s_(text) {}

  std::optional<Json> document() {
    Json v;
    if (!value(v)) return std::nullopt;
    skip_space();
    // Text after the first complete value makes the whole document fail.
    if (pos_ != s_.size()) return std::nullopt;
    return v;
  }

 private:
  void skip_space() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' || s_[pos_] == '\t')) ++pos_;
  }
  // Skips spaces and then takes c if it comes next. On a miss only spaces are used up, so the
  // caller can go on to try something else.
  bool eat(char c) {
    skip_space();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // Does not skip spaces itself; value has already done so before calling it.
  bool literal(const char* word) {
    std::string w(word);
    if (s_.compare(pos_, w.size(), w) != 0) return false;
    pos_ += w.size();
    return true;
  }
  bool string(std::string& out) {
    if (!eat('"')) return false;
    while (pos_ < s_.size() && s_[pos_] != '"') {
      char c = s_[pos_++];
      if (c == '\\' && pos_ < s_.size()) {
        char e = s_[pos_++];
        switch (e) {
          case 'n': c = '\n'; break;
          case 't': c = '\t'; break;
          // Steps over the four hex digits without reading them. If that goes past the end of the
          // text, the loop stops and the size check in the return gives false.
          case 'u': pos_ += 4; c = '?'; break;  // not used by the vectors
          // Quotes, backslashes and slashes stand for themselves after a backslash.
          default: c = e; break;
        }
      }
      out.push_back(c);
    }
    // False when the text ran out before the closing quote. The size check has to come first, as
    // it guards the index.
    return pos_ < s_.size() && s_[pos_++] == '"';
  }
  bool value(Json& v) {
    skip_space();
    if (pos_ >= s_.size()) return false;
    char c = s_[pos_];
    if (c == '{') {
      ++pos_;
      v.kind = Json::Kind::kObject;
      // The empty object is handled before the loop, because the loop insists on a key at the
      // start and after each comma.
      if (eat('}')) return true;
      do {
        std::string key;
        Json member;
        if (!string(key) || !eat(':') || !value(member)) return false;
        v.members.emplace_back(std::move(key), std::move(member));
      } while (eat(','));
      return eat('}');
    }
    if (c == '[') {
      ++pos_;
      v.kind = Json::Kind::kArray;
      if (eat(']')) return true;
      do {
        Json item;
        // After a comma another value must follow: in "[1,]" this call meets the closing bracket,
        // reads no number and fails.
        if (!value(item)) return false;
        v.items.push_back(std::move(item));
      } while (eat(','));
      return eat(']');
    }
    if (c == '"') {
      v.kind = Json::Kind::kString;
      return string(v.text);
    }
    if (literal("true")) { v.kind = Json::Kind::kBool; v.number = 1; return true; }
    if (literal("false")) { v.kind = Json::Kind::kBool; return true; }
    // kind is already kNull in a fresh Json.
    if (literal("null")) return true;
    v.kind = Json::Kind::kNumber;
    bool negative = false;
    if (s_[pos_] == '-') { negative = true; ++pos_; }
    size_t start = pos_;
    while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') v.number = v.number * 10 + (s_[pos_++] - '0');
    // Fractions and exponents do not occur in the vectors; skip them.
    while (pos_ < s_.size() && (s_[pos_] == '.' || s_[pos_] == 'e' || s_[pos_] == 'E' || s_[pos_] == '+' ||
                                s_[pos_] == '-' || (s_[pos_] >= '0' && s_[pos_] <= '9'))) ++pos_;
    if (negative) v.number = -v.number;
    // Numbers are the last case tried, so a character that starts no value ends up here. Nothing
    // is read, the position stays at start, and the result is false.
    return pos_ > start;
  }

  const std::string& s_;
  size_t pos_ = 0;
};

std::optional<std::string> read_gzip(const std::filesystem::path& path) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (f == nullptr) return std::nullopt;
  std::string out;
  char buffer[1 << 16];
  int n;
  while ((n = gzread(f, buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));
  gzclose(f);
  // gzread gives 0 at the end of the data and a negative number on an error, and n still holds the
  // last result. A damaged file therefore gives nullopt and not the part read so far.
  if (n < 0) return std::nullopt;
  return out;
}

std::optional<std::string> read_file(const std::filesystem::path& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return std::nullopt;
  std::string out;
  char buffer[1 << 16];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
  std::fclose(f);
  return out;
}

// The build looks for the vectors (tests/CMakeLists.txt) and names their
// directory here; empty when it found none.
#ifndef KVO_X86_VECTORS_DIR
#define KVO_X86_VECTORS_DIR ""
#endif

std::optional<std::filesystem::path> vector_directory() {
  const std::filesystem::path dir = KVO_X86_VECTORS_DIR;
  // metadata.json marks a usable directory; one without it counts as having no vectors.
  if (dir.empty() || !std::filesystem::exists(dir / "metadata.json")) return std::nullopt;
  return dir;
}

// --- The machine around the core ---

// Every access goes through the bus, which remembers what was written.
class RecordingBus : public FlatMemoryBus {
 public:
  RecordingBus() : FlatMemoryBus(/*direct=*/false) {}
  void write8(uint32_t linear, uint8_t value) override {
    // The 8086 has 20 address lines, so 0x100000 is recorded as 0. Addresses kept this way can be
    // compared with those in the vector files.
    written.insert(linear & 0xFFFFF);
    FlatMemoryBus::write8(linear, value);
  }
  std::set<uint32_t> written;
};

struct Vectors {
  std::filesystem::path dir;
  Json metadata;
};

const Vectors* vectors() {
  // Loaded on the first call and kept for the whole run, so the returned pointer stays valid. A
  // missing directory or metadata that does not parse gives nullptr, and later calls do not try
  // again.
  static const std::optional<Vectors> loaded = []() -> std::optional<Vectors> {
    auto dir = vector_directory();
    if (!dir) return std::nullopt;
    auto text = read_file(*dir / "metadata.json");
    if (!text) return std::nullopt;
    auto json = JsonReader(*text).document();
    if (!json) return std::nullopt;
    return Vectors{*dir, std::move(*json)};
  }();
  return loaded ? &*loaded : nullptr;
}

// The FLAGS bits defined after the instruction, from the metadata.
uint16_t flags_mask(const Json& metadata, const std::string& opcode, int group_reg) {
  // Follows opcodes, then the opcode, and for a group file also reg and the digit: F6 with 4 reads
  // opcodes / F6 / reg / 4 / flags-mask. If any step is missing the mask is 0xFFFF, and all flag
  // bits are compared.
  const Json* ops = metadata.get("opcodes");
  const Json* entry = ops ? ops->get(opcode) : nullptr;
  if (entry && group_reg >= 0) {
    const Json* regs = entry->get("reg");
    entry = regs ? regs->get(std::to_string(group_reg)) : nullptr;
  }
  const Json* mask = entry ? entry->get("flags-mask") : nullptr;
  return mask ? uint16_t(mask->number) : 0xFFFF;
}

constexpr const char* kRegNames[] = {"ax", "bx", "cx", "dx", "cs", "ss", "ds", "es",
                                     "sp", "bp", "si", "di", "ip", "flags"};

uint16_t& field(Registers& r, const std::string& name) {
  static const std::map<std::string, uint16_t Registers::*> fields = {
      {"ax", &Registers::ax}, {"bx", &Registers::bx}, {"cx", &Registers::cx}, {"dx", &Registers::dx},
      {"cs", &Registers::cs}, {"ss", &Registers::ss}, {"ds", &Registers::ds}, {"es", &Registers::es},
      {"sp", &Registers::sp}, {"bp", &Registers::bp}, {"si", &Registers::si}, {"di", &Registers::di},
      {"ip", &Registers::ip}, {"flags", &Registers::flags}};
  // at throws for a register name that is not in the table, so an unknown name in a vector file
  // cannot pass unnoticed.
  return r.*fields.at(name);
}

std::string hex(unsigned v, int digits = 4) {
  char b[16];
  std::snprintf(b, sizeof b, "%0*X", digits, v);
  return b;
}

std::string flag_names(uint16_t bits) {
  static const std::pair<uint16_t, const char*> names[] = {
      {flag::kOF, "OF"}, {flag::kDF, "DF"}, {flag::kIF, "IF"}, {flag::kTF, "TF"}, {flag::kSF, "SF"},
      {flag::kZF, "ZF"}, {flag::kAF, "AF"}, {flag::kPF, "PF"}, {flag::kCF, "CF"}};
  std::string out;
  for (auto [bit, name] : names)
    if (bits & bit) out += std::string(out.empty() ? "" : " ") + name;
  // Differing bits that have no name in the table are shown as a hex number instead.
  return out.empty() ? hex(bits) : out;
}

// Runs one case on bus; returns the differences, empty when it matches.
std::string run_case(const Json& test, uint16_t mask, FlatMemoryBus& bus, const std::set<uint32_t>* written) {
  // Each case must have initial and final, both with regs and ram; a ram entry is a pair of
  // address and value.
  const Json& initial = *test.get("initial");
  const Json& final = *test.get("final");
  Registers before;
  for (const auto& [name, v] : initial.get("regs")->members) field(before, name) = uint16_t(v.number);
  for (const Json& cell : initial.get("ram")->items) bus.write8(uint32_t(cell.items[0].number), uint8_t(cell.items[1].number));
  // Filling the RAM also went through write8. Clearing here, after the setup and before the step,
  // leaves only the writes of the instruction itself.
  if (auto* rec = dynamic_cast<RecordingBus*>(&bus)) rec->written.clear();

  Cpu cpu(bus);
  cpu.set_registers(before);
  cpu.step();
  Registers after = cpu.registers();

  std::ostringstream diff;
  Registers expected = before;
  // The expected state starts as the initial one, and the final registers are laid over it, so a
  // register that final does not list must be unchanged. Flags are normalised first, so that a
  // value given by final is then taken as it stands.
  expected.flags = flag::normalise(expected.flags);
  for (const auto& [name, v] : final.get("regs")->members) field(expected, name) = uint16_t(v.number);
  for (const char* name : kRegNames) {
    uint16_t want = field(expected, name), got = field(after, name);
    const bool is_flags = std::string(name) == "flags";
    const uint16_t m = is_flags ? mask : 0xFFFF;
    // Flag bits outside the mask may differ. With mask 0xFFEF, 0x0046 and 0x0056 count as equal,
    // because only AF (0x0010) differs.
    if ((want & m) != (got & m)) {
      diff << "  " << name << ": expected " << hex(want) << ", actual " << hex(got);
      if (is_flags) diff << " (mask " << hex(mask) << "; differ: " << flag_names(uint16_t((want ^ got) & m)) << ")";
      diff << "\n";
    }
  }
  std::set<uint32_t> listed;
  for (const Json& cell : final.get("ram")->items) {
    const uint32_t address = uint32_t(cell.items[0].number);
    const uint8_t want = uint8_t(cell.items[1].number);
    const uint8_t got = bus.read8(address);
    listed.insert(address);
    if (want != got) diff << "  ram[" << hex(address, 5) << "]: expected " << hex(want, 2) << ", actual " << hex(got, 2) << "\n";
  }
  if (written) {
    // A write to an address outside the final list is reported even if it stored the value already
    // there, which comparing memory contents could not show.
    for (uint32_t address : *written)
      if (!listed.count(address))
        diff << "  ram[" << hex(address, 5) << "]: written (" << hex(bus.read8(address), 2) << ") but not by the hardware\n";
  }
  // Leave the memory zeroed for the next case.
  for (const Json& cell : initial.get("ram")->items) bus.write8(uint32_t(cell.items[0].number), 0);
  for (uint32_t address : listed) bus.write8(address, 0);
  // On the recording bus write8 adds to the very set this loop walks. That is allowed: each
  // address is already in it, and inserting into a std::set keeps iterators valid.
  if (written)
    for (uint32_t address : *written) bus.write8(address, 0);
  return diff.str();
}

struct OpcodeFile {
  std::string opcode;  // "F6"
  int group_reg;       // -1, or the ModRM reg field of a group file
  std::string stem() const { return group_reg < 0 ? opcode : opcode + "." + std::to_string(group_reg); }
};

// GoogleTest finds this function by its name and uses it to show the parameter in messages, as
// F6.4 and not as raw bytes.
void PrintTo(const OpcodeFile& file, std::ostream* os) { *os << file.stem(); }

// The opcode files the vector directory holds.
std::vector<OpcodeFile> available_opcode_files() {
  // In these opcodes the reg field of the ModRM byte picks the operation, so the vectors have a
  // file for each value: F6.0.json.gz to F6.7.json.gz, but a single 00.json.gz for opcode 00.
  // Files that do not exist are left out.
  const std::set<int> groups = {0x80, 0x81, 0x82, 0x83, 0xD0, 0xD1, 0xD2, 0xD3, 0xF6, 0xF7, 0xFE, 0xFF};
  std::vector<OpcodeFile> files;
  const auto dir = vector_directory();
  if (!dir) return files;
  auto add_if_present = [&](OpcodeFile file) {
    if (std::filesystem::exists(*dir / (file.stem() + ".json.gz"))) files.push_back(file);
  };
  for (int op = 0; op < 256; ++op) {
    if (groups.count(op)) {
      for (int r = 0; r < 8; ++r) add_if_present({hex(unsigned(op), 2), r});
    } else {
      add_if_present({hex(unsigned(op), 2), -1});
    }
  }
  return files;
}

TEST(CpuConformanceVectors, ArePresent) {
  // This test is there with or without vectors, so a run without them shows a skip and not just
  // fewer tests.
  if (vector_directory() == std::nullopt) GTEST_SKIP() << "8086 test vectors not found (configure with KVO_X86_VECTORS=DIR)";
  EXPECT_NE(vectors(), nullptr) << "metadata.json does not read";
  EXPECT_FALSE(available_opcode_files().empty());
}

class CpuConformance : public ::testing::TestWithParam<OpcodeFile> {};

TEST_P(CpuConformance, MatchesHardware) {
  const Vectors* v = vectors();
  ASSERT_NE(v, nullptr) << "metadata.json does not read";
  const OpcodeFile& file = GetParam();
  const std::string name = file.stem() + ".json.gz";
  auto text = read_gzip(v->dir / name);
  ASSERT_TRUE(text) << name << " does not read";
  auto tests = JsonReader(*text).document();
  ASSERT_TRUE(tests && tests->kind == Json::Kind::kArray) << name << ": not a JSON array";
  const uint16_t mask = flags_mask(v->metadata, file.opcode, file.group_reg);

  // Both buses serve all cases of the file, so each case depends on run_case having zeroed the
  // memory used by the one before.
  FlatMemoryBus direct_bus(/*direct=*/true);
  RecordingBus recording_bus;
  int failures = 0;
  for (size_t i = 0; i < tests->items.size(); ++i) {
    const Json& test = tests->items[i];
    // Both runs are made even if the first one fails, so the message can show whether the fault
    // lies in the direct path, the bus path or both.
    std::string through_bus = run_case(test, mask, recording_bus, &recording_bus.written);
    std::string direct = run_case(test, mask, direct_bus, nullptr);
    if (through_bus.empty() && direct.empty()) continue;
    std::ostringstream bytes;
    for (const Json& b : test.get("bytes")->items) bytes << hex(unsigned(b.number), 2) << " ";
    ADD_FAILURE() << name << " test " << i << " \"" << test.get("name")->text << "\" bytes " << bytes.str() << "\n"
                  << (direct.empty() ? "" : " direct memory:\n" + direct)
                  << (through_bus.empty() ? "" : " through the bus:\n" + through_bus);
    // A broken opcode could fail in every case of its file; the limit keeps the output readable.
    // It counts cases, not the two runs of a case.
    if (++failures >= 5) {
      ADD_FAILURE() << name << ": stopping after 5 failing cases";
      break;
    }
  }
}

// Without vectors the parameter list is empty, and GoogleTest would report a suite with no
// instances as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(CpuConformance);
INSTANTIATE_TEST_SUITE_P(Vectors, CpuConformance, ::testing::ValuesIn(available_opcode_files()),
                         [](const ::testing::TestParamInfo<OpcodeFile>& info) {
                           // Test names may hold only letters, digits and underscores, so the dot
                           // of stem cannot be used: F6.4 becomes op_F6_4.
                           return "op_" + info.param.opcode +
                                  (info.param.group_reg < 0 ? "" : "_" + std::to_string(info.param.group_reg));
                         });

}  // namespace
}  // namespace kvo
