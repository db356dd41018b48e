#include "preview.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/posix/write_all.h"

namespace gen {

bool RunPreview(std::string_view image, const std::string& name, int keys, std::string* error) {
  // The file lives in memory only and goes with the viewer; close-on-exec
  // leaves the viewer no descriptor of it. Its name is for /proc alone,
  // and one of any length would not do.
  const int fd = memfd_create("vadazud-preview", MFD_CLOEXEC);
  if (fd >= 0 && posix::WriteAll(fd, image) &&
      (keys < 0 || dup2(keys, STDIN_FILENO) == STDIN_FILENO)) {
    fflush(nullptr);  // what was said so far stays before the viewer's screen
    char* const argv[] = {const_cast<char*>(name.c_str()), nullptr};
    fexecve(fd, argv, environ);
  }
  *error = std::string("cannot start the preview: ") + strerror(errno);
  if (fd >= 0) close(fd);
  return false;
}

}  // namespace gen
