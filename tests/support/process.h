// Running a built program as a child process with given input.
#ifndef VADAZUD_TESTS_SUPPORT_PROCESS_H
#define VADAZUD_TESTS_SUPPORT_PROCESS_H

#include <sys/types.h>

#include <functional>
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

// A program that runs beside the test, talked to through its standard input
// and output (pipes); its standard error is the test's. It ends when the
// test closes its input, at the latest when the Conversation goes.
class Conversation {
 public:
  explicit Conversation(const std::vector<std::string>& argv);
  ~Conversation();
  Conversation(const Conversation&) = delete;
  Conversation& operator=(const Conversation&) = delete;

  void Write(const std::string& bytes);
  // Reads up to and with `end`; false when the program's output ends first.
  bool ReadLine(std::string* line, char end = '\n');
  // Reads `count` bytes; false when the program's output ends first.
  bool Read(size_t count, std::string* bytes);

 private:
  pid_t pid_;
  int to_program_, from_program_;
  std::string buffered_;  // read from the program, not yet taken
  bool Fill();            // more into buffered_; false at the output's end
};

// Looks every `poll_ms` whether `condition` holds; false once it has not
// for `timeout_ms`.
bool WaitUntil(const std::function<bool()>& condition, int timeout_ms, int poll_ms);

// The path of a file in the build folder: a program, an image, the locale.
std::string Built(const std::string& name);

}  // namespace process

#endif
