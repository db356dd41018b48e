// Running a built program as a child process with given input.
#ifndef VADAZUD_TESTS_SUPPORT_PROCESS_H
#define VADAZUD_TESTS_SUPPORT_PROCESS_H

#include <string>
#include <vector>

namespace process {

struct Finished {
  std::string out;  // standard output
  std::string err;  // standard error
  int status;       // exit status, or 128 + signal
};

// Runs `argv` in `directory` with `input` as standard input (a pipe) and
// standard output and error captured (pipes): no terminal anywhere.
Finished Run(const std::vector<std::string>& argv, const std::string& input = "",
             const std::string& directory = ".");

// The path of a program in the build folder.
std::string Built(const std::string& name);

}  // namespace process

#endif
