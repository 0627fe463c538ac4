// A scratch directory for a test: fresh under the temporary directory,
// removed with everything in it when the test is done.  A WorkDir is also
// the working directory while it lives, as the game works in its current
// directory.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tesk-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a directory like " << pattern;
    path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code error;
    if (entered_) std::filesystem::current_path(old_, error);
    // A test may have taken the owner's own access away.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 error);
    std::filesystem::remove_all(path_, error);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // Makes the directory the working directory until it is removed.
  void Enter() {
    if (!entered_) old_ = std::filesystem::current_path();
    entered_ = true;
    std::filesystem::current_path(path_);
  }

  const std::filesystem::path& path() const { return path_; }
  std::string operator/(std::string_view name) const { return (path_ / name).string(); }

  void Write(std::string_view name, std::string_view bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
  }
  // The file under exactly this name, whole; "" when there is none.
  std::string Read(std::string_view name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Has(std::string_view name) const { return std::filesystem::exists(path_ / name); }
  // The names in the directory, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
  std::filesystem::path old_;
  bool entered_ = false;
};

class WorkDir : public ScratchDir {
 public:
  WorkDir() { Enter(); }
};

}  // namespace testsupport
