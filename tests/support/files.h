// Files and folders for the tests: reading a file whole, and a folder of a
// test's own that goes with everything in it.
#ifndef VADAZUD_TESTS_SUPPORT_FILES_H
#define VADAZUD_TESTS_SUPPORT_FILES_H

#include <filesystem>
#include <string>

namespace files {

// Every byte of the file at `path`; empty when there is none to read.
std::string Read(const std::filesystem::path& path);

// A new folder under the tests' temporary folder, removed with everything
// in it when the object goes. A member of a test's fixture gives each test
// a folder of its own, so that a file left behind shows.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const std::string& prefix = "vadazud");
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of `name` inside the folder.
  std::string Path(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace files

#endif
