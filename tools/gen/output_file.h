// Writing a generated image so that nothing is lost on the way, to
// whatever kind of file OUTPUT names.
#ifndef VADAZUD_TOOLS_GEN_OUTPUT_FILE_H
#define VADAZUD_TOOLS_GEN_OUTPUT_FILE_H

#include <sys/types.h>

#include <string>
#include <string_view>

namespace gen {

// Where the image goes and how.
struct OutputPlan {
  enum How {
    kReplace,       // a new file beside OUTPUT (src/platform/posix/replace.h)
    kWriteThrough,  // a FIFO or a character device, opened and written as it is
  };
  How how = kReplace;
};

// Plans the writing of `path`: a regular file or a new name is replaced, a
// symbolic link is followed to its target, a FIFO or a character device
// is written straight through. Any other kind is refused with the reason
// in `error`.
bool PlanOutput(const std::string& path, OutputPlan* plan, std::string* error);

// The permissions of a new file, less the umask: a viewer is a program, a
// web page is not.
constexpr mode_t kProgramMode = 0755;
constexpr mode_t kPageMode = 0666;

// Writes `bytes` as `plan` says: a new file gets `mode` less the umask, one
// that replaces a file keeps that file's permissions.
// On failure returns false with the reason in `error`, leaves no file
// behind and leaves an existing file as it was.
bool WriteOutput(const std::string& path, const OutputPlan& plan, std::string_view bytes,
                 mode_t mode, std::string* error);

}  // namespace gen

#endif
