// Printer sinks: opening them for a job, writing, and ending the job.
#include "platform/native/printer.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace

Printer::Printer(const char* setting) : setting_(setting ? setting : ""), unset_(!setting) {}

Printer::~Printer() {
  EndJob();
}

void Printer::Fail(const std::string& reason) {
  failed_ = true;
  messages_ += "vadazud: printer: " + reason + "\n";
}

bool Printer::StartCommand(const std::string& command) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    Fail(std::string("cannot make a pipe: ") + strerror(errno));
    return false;
  }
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
  // The viewer ignores SIGPIPE so that a broken pipe is a failed write; the
  // command gets the default back.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  const int error = posix_spawn(&command_pid_, "/bin/sh", &actions, &attributes,
                                const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(pipe_fds[0]);
  if (error != 0) {
    close(pipe_fds[1]);
    command_pid_ = -1;
    Fail("cannot run \"" + command + "\": " + strerror(error));
    return false;
  }
  fd_ = pipe_fds[1];
  command_ = command;
  return true;
}

bool Printer::Open() {
  if (unset_) {
    if (OnPath("lp")) return StartCommand("lp");
    Fail("VADAZUD_PRINTER is not set and lp is not on PATH");
    return false;
  }
  if (setting_[0] == '|') return StartCommand(setting_.substr(1));
  fd_ = open(setting_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    Fail("cannot open \"" + setting_ + "\": " + strerror(errno));
    return false;
  }
  return true;
}

long Printer::Write(const uint8_t* bytes, uint32_t count) {
  if (failed_ || (fd_ < 0 && !Open())) return -1;
  uint32_t done = 0;
  while (done < count) {
    const ssize_t n = write(fd_, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const std::string sink = command_.empty() ? "\"" + setting_ + "\"" : "\"" + command_ + "\"";
      Fail("cannot write to " + sink + ": " + strerror(n < 0 ? errno : EIO));
      return -1;
    }
    done += static_cast<uint32_t>(n);
  }
  return done;
}

void Printer::EndJob() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (command_pid_ > 0) {
    int status = 0;
    while (waitpid(command_pid_, &status, 0) < 0 && errno == EINTR) {
    }
    if (command_output_) {
      rewind(command_output_);
      char buffer[4096];
      size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, command_output_)) > 0)
        messages_.append(buffer, n);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      char outcome[64];
      if (WIFEXITED(status))
        snprintf(outcome, sizeof outcome, "exit status %d", WEXITSTATUS(status));
      else
        snprintf(outcome, sizeof outcome, "signal %d", WTERMSIG(status));
      messages_ += "vadazud: printer: \"" + command_ + "\" failed (" + outcome + ")\n";
    }
  }
  if (command_output_) fclose(command_output_);
  command_output_ = nullptr;
  command_pid_ = -1;
  command_.clear();
  failed_ = false;
}

}  // namespace native
