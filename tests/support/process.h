// Running a built program as a child process with given input.
#ifndef VADAZUD_TESTS_SUPPORT_PROCESS_H
#define VADAZUD_TESTS_SUPPORT_PROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace process {

struct Finished {
  std::string out;  // standard output
  std::string err;  // standard error
  int status;       // exit status, or 128 + signal
  long max_rss_kb;  // peak memory in use, kilobytes
};

// Runs `argv` in `directory` with `input` as standard input (a pipe) and
// standard output and error captured (pipes): no terminal anywhere.
Finished Run(const std::vector<std::string>& argv, const std::string& input = "",
             const std::string& directory = ".");

// Whether process `pid` has ended (is gone, or a zombie), waiting for it up
// to `timeout_ms`.
bool Ended(pid_t pid, int timeout_ms = 10000);

// Makes this process the one that inherits the orphans of the programs it
// runs, so that NoneLeft can tell whether they left anything running.
void AdoptOrphans();
// Reaps what has ended among the children; true once none is left, false
// when one is still running after `timeout_ms`.
bool NoneLeft(int timeout_ms = 10000);

// The path of a program in the build folder.
std::string Built(const std::string& name);

}  // namespace process

#endif
