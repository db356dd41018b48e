// Replacing a file so that nothing is lost on the way: the new contents go
// into a temporary file beside it, which takes its place only once every
// byte is written and flushed; until then, and for ever after a failure,
// the file stays as it was. A name's symbolic links are followed to the
// file they stand for, which is the one replaced.
#ifndef VADAZUD_PLATFORM_POSIX_REPLACE_H
#define VADAZUD_PLATFORM_POSIX_REPLACE_H

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace posix {

// The file a name stands for, its symbolic links followed; it need not
// exist.
struct Target {
  Target() = default;
  ~Target();
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

  int folder_fd = -1;  // the folder it is in (O_PATH), closed with the target
  std::string name;    // its name there; "." when the name leads to a folder
  bool exists = false;
  struct stat status = {};  // when it exists
};

// Follows `path`, relative to the folder `directory_fd` (or AT_FDCWD),
// through its symbolic links, at most 40 as the kernel does. False with
// errno set when a folder on the way cannot be opened or a link read.
bool Resolve(int directory_fd, const std::string& path, Target* target);

// Whether the program may add and remove names in `target`'s folder.
bool CanWriteFolder(const Target& target);

// The temporary file of one replacement. It is listed with the ending
// signals from its first moment, so that a signal that ends the program
// removes it.
class Replacement {
 public:
  Replacement() = default;
  // A replacement never committed is abandoned.
  ~Replacement() { Abandon(); }
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // Makes the temporary file beside `target`, which is a regular file or
  // none. A new file gets `mode` less the umask; one that replaces a file
  // gets its permissions and, where the program may give it, its owner.
  // False with errno set.
  bool Begin(const Target& target, mode_t mode);
  // Where the contents go.
  int fd() const { return fd_; }
  // Flushes and closes the temporary file and renames it over the target.
  // False with errno set at the first of them that fails; the temporary
  // file is then gone and the target as it was.
  bool Commit();
  // Removes the temporary file; the target stays as it was.
  void Abandon();

 private:
  int fd_ = -1;
  int folder_fd_ = -1;  // a descriptor of its own
  std::string target_, temporary_;
  int listed_ = -1;  // its place among the ending signals' temporary files
};

}  // namespace posix

#endif
