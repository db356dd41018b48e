// The native viewer: the core on the emulated PC, with the document read
// from the viewer's own executable, the screen and keys in the terminal and
// the printer stream sent to VADAZUD_PRINTER's sink.
#include <locale.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "frame/frame.h"
#include "platform/emulated/run.h"
#include "platform/native/image_file.h"
#include "platform/native/printer.h"
#include "platform/terminal/session.h"

namespace {

long WriteToFd(int fd, const uint8_t* bytes, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    const ssize_t n = write(fd, bytes + done, count - done);
    if (n <= 0) return done > 0 ? static_cast<long>(done) : -1;
    done += static_cast<uint32_t>(n);
  }
  return done;
}

}  // namespace

int main(int argc, char** argv) {
  // The document travels inside this very executable. A viewer whose file
  // has no name on disk (run from memory, as vadazud-gen --preview does)
  // still opens itself through /proc/self/exe.
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path = length > 0 ? std::string(self, static_cast<size_t>(length)) : argv[0];
  if (access(path.c_str(), F_OK) != 0) path = "/proc/self/exe";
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
  pc.stdout_redirected = !isatty(STDOUT_FILENO);
  pc.on_stdout = [](const uint8_t* bytes, uint32_t count) {
    return WriteToFd(STDOUT_FILENO, bytes, count);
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
  pc.on_screen_use = terminal::UseScreen;
  pc.on_teletype = terminal::ShowConsole;
  pc.on_beep = terminal::Beep;
  pc.on_key_wait = [&pc] { return terminal::WaitForKeys(pc); };

  const emu::Outcome outcome = emu::Run(pc, ViewerMain);
  printer.KillJob("ended with the viewer");
  terminal::Close();
  fputs(printer.messages().c_str(), stderr);
  for (const std::string& error : pc.file_errors()) fprintf(stderr, "vadazud: %s\n", error.c_str());
  if (const int sig = printer.ending_signal()) {
    signal(sig, SIG_DFL);
    raise(sig);
  }
  return outcome.exit_code;
}
