// The native viewer: the core on the emulated PC, with the document read
// from the viewer's own executable, the screen and keys in the terminal and
// the printer stream sent to VADAZUD_PRINTER's sink.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "frame/frame.h"
#include "image/state.h"
#include "platform/emulated/files.h"
#include "platform/emulated/run.h"
#include "platform/native/image_file.h"
#include "platform/native/printer.h"
#include "platform/posix/write_all.h"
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

// The name to open this very executable by, which carries the document:
// the one it was started by, or where that name is gone or was a
// descriptor's, the one the system knows it by. A viewer whose file has no
// name on disk (run from memory, as vadazud-gen --preview does) opens itself
// through /proc/self/exe. The system's name is asked for last, as a
// process's first look into /proc costs it more than the rest of its start
// up to the first screen.
std::string OwnFile(const char* argv0) {
  const char* started_as = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
  if (started_as && strncmp(started_as, "/dev/fd/", 8) != 0 &&
      strncmp(started_as, "/proc/", 6) != 0 && access(started_as, F_OK) == 0)
    return started_as;
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string path = length > 0 ? std::string(self, static_cast<size_t>(length)) : argv0;
  return access(path.c_str(), F_OK) == 0 ? path : "/proc/self/exe";
}

}  // namespace

int main(int argc, char** argv) {
  const bool stdout_closed = FillClosedStandardDescriptors();
  const std::string path = OwnFile(argv[0]);
  std::string error;
  if (!native::LoadImage(path, &error)) {
    fprintf(stderr, "vadazud: %s\n", error.c_str());
    return 1;
  }
  // A reader gone from a pipe is a failed write, not the end of the program.
  signal(SIGPIPE, SIG_IGN);

  terminal::Open(Header.CloneName, Header.LineCount);
  emu::Pc pc(terminal::WantsMonochrome() ? emu::Adapter::kMda : emu::Adapter::kCga);
  emu::Files files;
  pc.disk = &files;
  native::Printer printer(getenv("VADAZUD_PRINTER"));
  // A terminal that cannot place the cursor reads the document as the "/s"
  // listing, its lines ended by CR LF, as text in the locale's characters.
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool reads_lines = terminal::ReadsLines();
  if (reads_lines && (args.empty() || args == std::vector<std::string>{"/c"})) args = {"/s"};
  const bool lines_to_terminal = reads_lines && terminal::ShowsStandardOutput();
  pc.SetArguments(args);
  // Why the viewer stopped the program, if it did: it then ends with status 1.
  std::string failure;
  pc.stdout_redirected = reads_lines || !terminal::ShowsStandardOutput();
  // A listing that cannot be written ends the viewer at once.
  pc.on_stdout = [&failure, stdout_closed, lines_to_terminal](const uint8_t* bytes,
                                                              uint32_t count) -> long {
    if (lines_to_terminal) {
      terminal::ShowText(bytes, count);
      return count;
    }
    // A closed standard output only has /dev/null holding its place.
    const int error = stdout_closed                                           ? EBADF
                      : posix::WriteAll(STDOUT_FILENO, bytes, count) == count ? 0
                                                                              : errno;
    if (error != 0) {
      failure = std::string("cannot write to standard output: ") + strerror(error);
      emu::Stop();
    }
    return count;
  };
  // A signal that ends the program while a print job waits has ended the
  // job; the program ends by it below, once the terminal is back.
  pc.on_printer = [&printer](const uint8_t* bytes, uint32_t count) {
    const long written = printer.Write(bytes, count);
    if (printer.ending_signal()) emu::Stop();
    return written;
  };
  pc.on_print_job_end = [&printer] {
    const bool printed = printer.EndJob();
    if (printer.ending_signal()) emu::Stop();
    return printed;
  };
  printer.WatchKeys(terminal::PendingKeysFd, [&pc] { return terminal::TakeCancelKey(pc); });
  // A clone onto a FIFO whose reader lags waits as a print job does.
  files.wait_for_room = [&printer](int fd) { return printer.WaitForRoom(fd); };
  pc.on_screen_use = terminal::UseScreen;
  pc.on_page_shown = terminal::PageShown;
  pc.on_teletype = terminal::ShowConsole;
  pc.on_beep = terminal::Beep;
  // The rest of the document is checked once the first screen is out, and
  // before any key can lead beyond the first page.
  bool document_checked = false;
  pc.on_key_wait = [&pc, &failure, &document_checked] {
    terminal::ShowOutput(pc);
    if (!document_checked) {
      document_checked = true;
      if (!native::CheckRestOfDocument(&failure)) emu::Stop();
    }
    return terminal::WaitForKeys(pc);
  };

  const emu::Outcome outcome = emu::Run(pc, ViewerMain);
  printer.KillJob("ended with the viewer");
  terminal::Close();
  fwrite(printer.messages().data(), 1, printer.messages().size(), stderr);
  for (const std::string& error : files.errors()) fprintf(stderr, "vadazud: %s\n", error.c_str());
  if (const int sig = printer.ending_signal()) {
    signal(sig, SIG_DFL);
    raise(sig);
  }
  if (!failure.empty()) {
    fprintf(stderr, "vadazud: %s\n", failure.c_str());
    return 1;
  }
  return outcome.exit_code;
}
