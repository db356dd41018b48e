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
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    Note(std::string("cannot make a pipe: ") + strerror(errno));
    return false;
  }
  // Writes wait in poll, where keys and signals are watched too.
  fcntl(pipe_fds[1], F_SETFL, O_NONBLOCK);
  // The command's own output would land in the middle of the screen; it is
  // kept and shown when the program ends.
  command_output_ = tmpfile();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], STDIN_FILENO);
  if (command_output_) {
    posix_spawn_file_actions_adddup2(&actions, fileno(command_output_), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fileno(command_output_), STDERR_FILENO);
  }
  // A process group of its own, so that cancelling ends everything the
  // command started, and the terminal's signal keys do not reach it. The
  // viewer ignores SIGPIPE; the command gets the default back.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  // A signal that ends the program finds the command held from its start.
  posix::CatchEndingSignals();
  posix::HoldEndingRequests(true);
  const int error = posix_spawn(&command_pid_, "/bin/sh", &actions, &attributes,
                                const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    posix::HoldEndingRequests(false);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    if (command_output_) fclose(command_output_);
    command_output_ = nullptr;
    command_pid_ = -1;
    Note("cannot run " + sink_ + ": " + strerror(error));
    return false;
  }
  // The read end stays open here too: what the command leaves in the pipe
  // when it exits is what it did not take.
  command_input_ = pipe_fds[0];
  fd_ = pipe_fds[1];
  command_pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, command_pid_, 0));
  posix::SetJobGroup(command_pid_);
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
// signal asks the program to end.
Printer::Wake Printer::WaitFor(int fd, short events) {
  int keys = keys_fd_ ? keys_fd_() : -1;
  const int exit = fd == command_pidfd_ ? -1 : command_pidfd_;
  for (;;) {
    if (posix::NotedSignal()) return Wake::kEnding;
    if (keys >= 0 && cancel_pressed_()) return Wake::kCancelled;
    pollfd fds[4] = {
        {fd, events, 0}, {exit, POLLIN, 0}, {keys, POLLIN, 0}, {posix::NotedSignalFd(), POLLIN, 0}};
    if (poll(fds, 4, -1) < 0) continue;  // a signal: looked at above
    if (fds[0].revents) return Wake::kReady;
    if (fds[1].revents) return Wake::kExited;
    if (fds[2].revents & (POLLHUP | POLLERR | POLLNVAL)) keys = -1;  // the terminal is gone
  }
}

// ---- Writing and ending ---------------------------------------------------------

long Printer::Write(const uint8_t* bytes, uint32_t count) {
  if (posix::NotedSignal() || (fd_ < 0 && !Open())) return -1;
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
  int status = 0;
  while (waitpid(command_pid_, &status, 0) < 0 && errno == EINTR) {
  }
  int unread = 0;
  ioctl(command_input_, FIONREAD, &unread);
  CollectCommand();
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
  if (command_pid_ > 0) {
    kill(-command_pid_, SIGKILL);
    while (waitpid(command_pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    CollectCommand();
  }
  if (running) Note(sink_ + " " + why);
}

// The command has been waited for: what it wrote goes into the messages.
void Printer::CollectCommand() {
  command_pid_ = -1;
  close(command_input_);
  command_input_ = -1;
  if (command_pidfd_ >= 0) close(command_pidfd_);
  command_pidfd_ = -1;
  if (command_output_) {
    rewind(command_output_);
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, command_output_)) > 0) messages_.append(buffer, n);
    fclose(command_output_);
  }
  command_output_ = nullptr;
  posix::SetJobGroup(0);
  posix::HoldEndingRequests(false);
}

}  // namespace native
