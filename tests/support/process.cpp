/*
 * Starts programs over pipes and watches for their end. Run feeds a program its input, collects
 * both outputs, then reaps it for its status and peak memory. Conversation keeps its pipes open
 * and holds what it has read until a caller takes it. NoneLeft reaps any child of this process, so
 * it belongs after the Runs and Conversations are over: earlier it could take the status they wait
 * for.
 */
#include "support/process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace process {

namespace {

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + " failed");
}

}  // namespace

bool Ended(pid_t pid, int timeout_ms) {
  for (int waited = 0;; waited += 10) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string fields;
    std::getline(stat, fields);
    // pid (name) state ...: the state follows the last parenthesis.
    const size_t name_end = fields.rfind(')');
    // A stat file that cannot be read means the process is gone. The name may hold parentheses
    // itself: in "12 (a) b) Z 1" the last one is at 8, so the state is at 10.
    if (!stat || name_end == std::string::npos || fields.substr(name_end + 2, 1) == "Z")
      return true;
    if (waited >= timeout_ms) return false;
    usleep(10000);
  }
}

void AdoptOrphans() {
  prctl(PR_SET_CHILD_SUBREAPER, 1);
}

bool NoneLeft(int timeout_ms) {
  for (int waited = 0;; waited += 10) {
    pid_t reaped;
    // waitpid gives 0 while children remain but none has ended, and -1 with ECHILD once there are
    // none.
    while ((reaped = waitpid(-1, nullptr, WNOHANG)) > 0) {
    }
    if (reaped < 0 && errno == ECHILD) return true;
    if (waited >= timeout_ms) return false;
    usleep(10000);
  }
}

std::string Built(const std::string& name) {
  return std::string(VADAZUD_BUILD_DIR) + "/" + name;
}

Finished Run(const std::vector<std::string>& argv, const std::string& input,
             const std::string& directory) {
  // Made before the fork: tests run several at once from threads, and the
  // child of a threaded process may not allocate, since another thread may
  // have held the allocator's lock at the fork.
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  int in[2], out[2], err[2];
  // Close-on-exec keeps these ends out of programs that other threads start meanwhile; a stray
  // copy of a write end would hold back the end of file. The copies dup2 makes for the child do
  // not carry the flag.
  Check(pipe2(in, O_CLOEXEC) == 0 && pipe2(out, O_CLOEXEC) == 0 && pipe2(err, O_CLOEXEC) == 0,
        "pipe");
  const pid_t child = fork();
  Check(child >= 0, "fork");
  if (child == 0) {
    setsid();  // no controlling terminal
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // 126 tells a folder that cannot be entered, 127 a program that cannot be started. _exit
    // leaves the parent's exit handlers and unflushed streams alone.
    if (chdir(directory.c_str()) != 0) _exit(126);
    execv(args[0], args.data());
    _exit(127);
  }
  // The parent must drop the child's ends: with its own copy of a write end open, it would never
  // read the end of the output.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  signal(SIGPIPE, SIG_IGN);
  Finished finished{"", "", -1, 0};
  size_t fed = 0;
  if (input.empty()) close(in[1]);
  // poll passes over negative descriptors, so -1 marks a stream that is finished or, for empty
  // input, was never needed.
  pollfd fds[3] = {
      {out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {input.empty() ? -1 : in[1], POLLOUT, 0}};
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    Check(poll(fds, 3, -1) >= 0, "poll");
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !fds[i].revents) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
      } else {
        (i == 0 ? finished.out : finished.err).append(buffer, static_cast<size_t>(n));
      }
    }
    if (fds[2].fd >= 0 && fds[2].revents) {
      const ssize_t n = write(fds[2].fd, input.data() + fed, input.size() - fed);
      if (n > 0) fed += static_cast<size_t>(n);
      // Closing the pipe tells the child its input is over. A failed write, as when the child has
      // already exited, only ends the feeding.
      if (n <= 0 || fed == input.size()) {
        close(fds[2].fd);
        fds[2].fd = -1;
      }
    }
  }
  if (fds[2].fd >= 0) close(fds[2].fd);
  int status;
  rusage usage;
  wait4(child, &status, 0, &usage);
  finished.max_rss_kb = usage.ru_maxrss;
  // A child killed by signal 9 gives 137.
  finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return finished;
}

Conversation::Conversation(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  int in[2], out[2];
  Check(pipe2(in, O_CLOEXEC) == 0 && pipe2(out, O_CLOEXEC) == 0, "pipe");
  pid_ = fork();
  Check(pid_ >= 0, "fork");
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    execv(args[0], args.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  signal(SIGPIPE, SIG_IGN);
  to_program_ = in[1];
  from_program_ = out[0];
}

// Closing its input first lets the program see the end and leave; the wait after it has no time
// limit.
Conversation::~Conversation() {
  close(to_program_);
  close(from_program_);
  waitpid(pid_, nullptr, 0);
}

void Conversation::Write(const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(to_program_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    Check(n > 0, "writing to the program");
    done += static_cast<size_t>(n);
  }
}

bool Conversation::Fill() {
  char chunk[65536];
  ssize_t n;
  while ((n = read(from_program_, chunk, sizeof chunk)) < 0 && errno == EINTR) {
  }
  if (n <= 0) return false;
  buffered_.append(chunk, static_cast<size_t>(n));
  return true;
}

// The line keeps its `end`. On false, `line` is untouched and the unfinished part stays in
// buffered_, where a later Read can take it.
bool Conversation::ReadLine(std::string* line, char end) {
  size_t at;
  while ((at = buffered_.find(end)) == std::string::npos)
    if (!Fill()) return false;
  *line = buffered_.substr(0, at + 1);
  buffered_.erase(0, at + 1);
  return true;
}

bool Conversation::Read(size_t count, std::string* bytes) {
  while (buffered_.size() < count)
    if (!Fill()) return false;
  *bytes = buffered_.substr(0, count);
  buffered_.erase(0, count);
  return true;
}

// The condition is looked at before the clock, so even a timeout of 0 gives it one look. The
// monotonic clock does not jump when the system time is set.
bool WaitUntil(const std::function<bool()>& condition, int timeout_ms, int poll_ms) {
  const auto now_ms = [] {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
  };
  const long end = now_ms() + timeout_ms;
  while (!condition()) {
    if (now_ms() > end) return false;
    usleep(static_cast<useconds_t>(poll_ms) * 1000);
  }
  return true;
}

}  // namespace process
