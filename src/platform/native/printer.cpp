// Printer sinks: opening them for a job, writing, waiting for the job and
// ending it.
#include "platform/native/printer.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/posix/ending_signals.h"
#include "platform/posix/write_all.h"

extern char** environ;

namespace native {

namespace {

bool OnPath(const char* name) {
  const char* path = getenv("PATH");
  if (!path) return false;
  for (const char* dir = path;; ++dir) {
    const char* end = strchr(dir, ':');
    const size_t length = end ? static_cast<size_t>(end - dir) : strlen(dir);
    // An empty entry is the current directory.
    const std::string file = (length ? std::string(dir, length) : std::string(".")) + "/" + name;
    if (access(file.c_str(), X_OK) == 0) return true;
    if (!end) return false;
    dir = end;
  }
}

// How a command ended, for a message: "" when it exited with status 0.
std::string FailureOf(int status) {
  if (WIFEXITED(status))
    return WEXITSTATUS(status) == 0 ? "" : "exit status " + std::to_string(WEXITSTATUS(status));
  return "killed by signal " + std::to_string(WTERMSIG(status)) + ", " +
         strsignal(WTERMSIG(status));
}

}  // namespace

Printer::Printer(const char* setting) : setting_(setting ? setting : ""), unset_(!setting) {}

Printer::~Printer() {
  KillJob("ended with the viewer");
}

void Printer::WatchKeys(std::function<int()> keys_fd, std::function<bool()> cancel_pressed) {
  keys_fd_ = std::move(keys_fd);
  cancel_pressed_ = std::move(cancel_pressed);
}

int Printer::ending_signal() const {
  return posix::NotedSignal();
}

void Printer::Note(const std::string& reason) {
  messages_ += "vadazud: printer: " + reason + "\n";
}

// ---- Starting a job ----------------------------------------------------------

bool Printer::StartCommand(const std::string& command) {
  sink_ = "\"" + command + "\"";
  if (command.find_first_not_of(" \t") == std::string::npos) {
    Note("VADAZUD_PRINTER names an empty command");
    return false;
  }
  int input[2], output[2];
  if (pipe2(input, O_CLOEXEC) != 0) {
    Note(std::string("cannot make a pipe: ") + strerror(errno));
    return false;
  }
  if (pipe2(output, O_CLOEXEC) != 0) {
    Note(std::string("cannot make a pipe: ") + strerror(errno));
    close(input[0]);
    close(input[1]);
    return false;
  }
  // Writes wait in poll, where keys and signals are watched too, and the
  // command's output is read as it comes.
  fcntl(input[1], F_SETFL, O_NONBLOCK);
  fcntl(output[0], F_SETFL, O_NONBLOCK);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  // A session of its own: no controlling terminal, whose keys and screen
  // are the viewer's, and one process group that cancelling ends whole.
  // The viewer ignores SIGPIPE; the command gets the default back.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  // A signal that ends the program finds the command held from its start.
  posix::CatchEndingSignals();
  posix::HoldEndingRequests(true);
  const int error = posix_spawn(&command_pid_, "/bin/sh", &actions, &attributes,
                                const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(output[1]);
  if (error != 0) {
    posix::HoldEndingRequests(false);
    close(input[0]);
    close(input[1]);
    close(output[0]);
    command_pid_ = -1;
    Note("cannot run " + sink_ + ": " + strerror(error));
    return false;
  }
  posix::SetJobGroup(command_pid_);
  // The read end stays open here too: what the command leaves in the pipe
  // when it exits is what it did not take.
  command_input_ = input[0];
  fd_ = input[1];
  command_output_ = output[0];
  output_tail_.clear();
  output_bytes_ = 0;
  command_pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, command_pid_, 0));
  return true;
}

bool Printer::Open() {
  if (unset_) {
    if (OnPath("lp")) return StartCommand("lp");
    Note("VADAZUD_PRINTER is not set and lp is not on PATH");
    return false;
  }
  if (setting_[0] == '|') return StartCommand(setting_.substr(1));
  sink_ = "\"" + setting_ + "\"";
  fd_ = open(setting_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    Note("cannot open " + sink_ + ": " + strerror(errno));
    return false;
  }
  return true;
}

// ---- Waiting -------------------------------------------------------------------

// Until `fd` is ready for `events`, the command exits, the user cancels, or a
// signal asks the program to end. What the command writes meanwhile is read.
Printer::Wake Printer::WaitFor(int fd, short events) {
  int keys = keys_fd_ ? keys_fd_() : -1;
  const int exit = fd == command_pidfd_ ? -1 : command_pidfd_;
  for (;;) {
    if (posix::NotedSignal()) return Wake::kEnding;
    if (keys >= 0 && cancel_pressed_()) return Wake::kCancelled;
    pollfd fds[5] = {{fd, events, 0},
                     {exit, POLLIN, 0},
                     {keys, POLLIN, 0},
                     {posix::NotedSignalFd(), POLLIN, 0},
                     {command_output_, POLLIN, 0}};
    if (poll(fds, 5, -1) < 0) {
      if (errno == EINTR) continue;  // a signal: looked at above
      return Wake::kCancelled;       // no way to wait: the job goes
    }
    if (fds[0].revents) return Wake::kReady;
    if (fds[1].revents) return Wake::kExited;
    if (fds[2].revents & (POLLHUP | POLLERR | POLLNVAL)) keys = -1;  // the terminal is gone
    if (fds[4].revents) TakeOutput(SIZE_MAX);
  }
}

bool Printer::WaitForRoom(int fd) {
  return WaitFor(fd, POLLOUT) == Wake::kReady;
}

// Reads what the command has written, up to `most` bytes, keeping the last
// kKeptOutputBytes of it.
void Printer::TakeOutput(size_t most) {
  char buffer[65536];
  while (command_output_ >= 0 && most > 0) {
    const ssize_t n = read(command_output_, buffer, most < sizeof buffer ? most : sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The end, once every writer is gone: nothing more comes.
      if (n == 0) {
        close(command_output_);
        command_output_ = -1;
      }
      return;
    }
    most -= static_cast<size_t>(n);
    output_bytes_ += static_cast<uint64_t>(n);
    output_tail_.append(buffer, static_cast<size_t>(n));
    if (output_tail_.size() > kKeptOutputBytes)
      output_tail_.erase(0, output_tail_.size() - kKeptOutputBytes);
  }
}

// ---- Writing and ending ---------------------------------------------------------

long Printer::Write(const uint8_t* bytes, uint32_t count) {
  if (posix::NotedSignal()) {
    FinishJob(false, Wake::kEnding);
    return -1;
  }
  if (fd_ < 0 && !Open()) return -1;
  // The sink does not block: a full pipe waits here, where keys and signals
  // are heard.
  uint32_t done = 0;
  while ((done += posix::WriteAll(fd_, bytes + done, count - done)) < count) {
    if (errno != EAGAIN) {
      Note("cannot write to " + sink_ + ": " + strerror(errno));
      FinishJob(false, Wake::kReady);
      return -1;
    }
    const Wake wake = WaitFor(fd_, POLLOUT);
    if (wake != Wake::kReady) {
      FinishJob(false, wake);
      return -1;
    }
  }
  return done;
}

bool Printer::EndJob() {
  return FinishJob(true, Wake::kReady);
}

// Closes the sink and, unless `wake` already ended the wait otherwise, waits
// for the command. The job printed when `printed` still holds, the sink took
// the end, and the command took the whole stream and exited with status 0.
bool Printer::FinishJob(bool printed, Wake wake) {
  if (fd_ >= 0 && close(fd_) != 0 && printed) {
    Note("cannot write to " + sink_ + ": " + strerror(errno));
    printed = false;
  }
  fd_ = -1;
  if (command_pid_ < 0) return printed;
  if (wake == Wake::kReady && command_pidfd_ >= 0) wake = WaitFor(command_pidfd_, POLLIN);
  if (wake == Wake::kCancelled || wake == Wake::kEnding) {
    KillJob(wake == Wake::kCancelled
                ? "cancelled"
                : std::string("ended with the viewer (") + strsignal(posix::NotedSignal()) + ")");
    return false;
  }
  // The shell has exited (or is waited for here): what is left in the pipe
  // is what the job did not take. Then whatever it left running goes.
  siginfo_t exited = {};
  while (waitid(P_PID, static_cast<id_t>(command_pid_), &exited, WEXITED | WNOWAIT) < 0 &&
         errno == EINTR) {
  }
  int unread = 0;
  ioctl(command_input_, FIONREAD, &unread);
  int status = 0;
  EndCommand(&status);
  const std::string failure = FailureOf(status);
  if (!failure.empty())
    Note(sink_ + " failed (" + failure + ")");
  else if (unread > 0)
    Note(sink_ + " ended before it took the whole stream");
  return printed && failure.empty() && unread == 0;
}

void Printer::KillJob(const std::string& why) {
  const bool running = fd_ >= 0 || command_pid_ > 0;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (command_pid_ > 0) EndCommand(nullptr);
  if (running) Note(sink_ + " " + why);
}

// Kills the command's process group, the shell too if it still runs, waits
// for the shell (its `status`, unless null) and keeps what they all wrote.
// The shell's process stays until it is waited for, and with it the group's
// number: no other group can take it meanwhile.
void Printer::EndCommand(int* status) {
  kill(-command_pid_, SIGKILL);
  posix::SetJobGroup(0);  // before the wait frees the group's number
  int ended = 0;
  while (waitpid(command_pid_, &ended, 0) < 0 && errno == EINTR) {
  }
  if (status) *status = ended;
  command_pid_ = -1;
  posix::HoldEndingRequests(false);
  close(command_input_);
  command_input_ = -1;
  if (command_pidfd_ >= 0) close(command_pidfd_);
  command_pidfd_ = -1;
  // Every writer is gone, but one that left the group: what the pipe holds
  // now is all there is.
  int pending = 0;
  ioctl(command_output_, FIONREAD, &pending);
  TakeOutput(static_cast<size_t>(pending));
  if (command_output_ >= 0) close(command_output_);
  command_output_ = -1;
  if (output_bytes_ > output_tail_.size())
    Note(sink_ + " wrote " + std::to_string(output_bytes_) + " bytes; the first " +
         std::to_string(output_bytes_ - output_tail_.size()) + " are left out");
  messages_ += output_tail_;
  output_tail_.clear();
  output_bytes_ = 0;
}

}  // namespace native
