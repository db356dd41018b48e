// The native viewer: the core on the emulated PC, with the document read
// from the viewer's own executable, the screen and keys in the terminal and
// the printer stream sent to VADAZUD_PRINTER's sink.
#include <errno.h>
#include <fcntl.h>
#include <locale.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "frame/frame.h"
#include "platform/emulated/run.h"
#include "platform/native/image_file.h"
#include "platform/native/printer.h"
#include "platform/terminal/session.h"

namespace {

// Opens /dev/null on each of descriptors 0-2 that is closed, so that no file
// opened later takes the place of standard input, output or error. Returns
// whether standard output was closed.
bool FillClosedStandardDescriptors() {
  bool stdout_closed = false;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor: this one, as those below are open.
    open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (fd == STDOUT_FILENO) stdout_closed = true;
  }
  return stdout_closed;
}

// Writes all of `bytes` to `fd`: 0, or the error that stopped it.
int WriteAll(int fd, const uint8_t* bytes, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    const ssize_t n = write(fd, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<uint32_t>(n);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool stdout_closed = FillClosedStandardDescriptors();
  // The document travels inside this very executable.
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string path = length > 0 ? std::string(self, static_cast<size_t>(length)) : argv[0];
  std::string error;
  if (!native::LoadImage(path, &error)) {
    fprintf(stderr, "vadazud: %s\n", error.c_str());
    return 1;
  }
  setlocale(LC_ALL, "");
  // A reader gone from a pipe is a failed write, not the end of the program.
  signal(SIGPIPE, SIG_IGN);

  terminal::Open();
  emu::Pc pc(terminal::WantsMonochrome() ? emu::Adapter::kMda : emu::Adapter::kCga);
  native::Printer printer(getenv("VADAZUD_PRINTER"));
  pc.SetArguments(std::vector<std::string>(argv + 1, argv + argc));
  // Why the viewer was stopped before the program ended, if it was.
  std::string failure;
  pc.stdout_redirected = !terminal::ShowsStandardOutput();
  // A listing that cannot be written ends the viewer at once.
  pc.on_stdout = [&failure, stdout_closed](const uint8_t* bytes, uint32_t count) -> long {
    // A closed standard output only has /dev/null holding its place.
    const int error = stdout_closed ? EBADF : WriteAll(STDOUT_FILENO, bytes, count);
    if (error != 0) {
      failure = std::string("cannot write to standard output: ") + strerror(error);
      emu::Stop();
    }
    return count;
  };
  pc.on_printer = [&printer](const uint8_t* bytes, uint32_t count) {
    return printer.Write(bytes, count);
  };
  pc.on_screen_use = [&failure] {
    if (!terminal::UseScreen(&failure)) emu::Stop();
  };
  pc.on_teletype = terminal::ShowConsole;
  pc.on_beep = terminal::Beep;
  pc.on_key_wait = [&pc, &printer] {
    printer.EndJob();  // a print is over once the program waits for a key
    return terminal::WaitForKeys(pc);
  };

  const emu::Outcome outcome = emu::Run(pc, ViewerMain);
  printer.EndJob();
  terminal::Close();
  fputs(printer.messages().c_str(), stderr);
  if (outcome.stopped) {
    fprintf(stderr, "vadazud: %s\n", failure.c_str());
    return 1;
  }
  return outcome.exit_code;
}
