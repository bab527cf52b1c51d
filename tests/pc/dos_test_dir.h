// A temporary host directory for DOS-layer tests, removed with everything
// in it when the test ends.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace kvo::testing {

class TestDir {
 public:
  TestDir() {
    // mkdtemp overwrites the six X's in place, so tmpl has to be a writable string and is passed
    // through data().
    std::string tmpl = (std::filesystem::temp_directory_path() / "kvo_dos_XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
  }
  ~TestDir() {
    std::error_code ignored;
    // Read-only entries must be writable again to be removed.
    for (auto& e : std::filesystem::recursive_directory_iterator(path_, ignored))
      if (!e.is_symlink()) ::chmod(e.path().c_str(), 0755);
    // This overload reports failure through the error code instead of throwing, since an exception
    // must not leave a destructor.
    std::filesystem::remove_all(path_, ignored);
  }
  TestDir(const TestDir&) = delete;
  TestDir& operator=(const TestDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // The stream is a temporary, so the file is flushed and closed before write returns. Old
  // contents are replaced.
  void write(const std::string& name, const std::string& contents) const {
    std::ofstream(*this / name, std::ios::binary) << contents;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(*this / name, std::ios::binary);
    // {} is the end-of-stream iterator. A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(*this / name); }
  void mkdir(const std::string& name) const { std::filesystem::create_directories(*this / name); }

 private:
  std::string path_;
};

}  // namespace kvo::testing
