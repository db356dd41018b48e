/*
 * Reads files whole through stream buffers, and ties a uniquely named folder to an object's
 * lifetime: the constructor makes it, the destructor deletes it.
 */
#include "support/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace files {

std::string Read(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;  // copied a buffer at a time, not byte by byte
  if (file) bytes << file.rdbuf();
  return bytes.str();
}

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
  std::string pattern = (std::filesystem::path(testing::TempDir()) / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder like " + pattern);
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  // With an error code a failed removal is passed over; an exception leaving a destructor would
  // end the test program.
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

}  // namespace files
