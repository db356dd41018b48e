// Writing a generated image so that nothing is lost on the way.
#ifndef VADAZUD_TOOLS_GEN_OUTPUT_FILE_H
#define VADAZUD_TOOLS_GEN_OUTPUT_FILE_H

#include <string>
#include <string_view>

namespace gen {

// Writes `bytes` to a new file in the folder of `path`, makes it executable
// (0755 less the umask) and renames it over `path` once all is written. On
// failure returns false with the reason in `error`, leaves no file behind
// and leaves an existing file at `path` as it was.
bool WriteExecutable(const std::string& path, std::string_view bytes, std::string* error);
// The same for a file that is not a program: 0666 less the umask.
bool WriteFile(const std::string& path, std::string_view bytes, std::string* error);

}  // namespace gen

#endif
