// The native viewer: the core on the emulated PC, with the document read
// from the viewer's own executable.
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "frame/frame.h"
#include "platform/emulated/run.h"
#include "platform/native/image_file.h"

namespace {

// Keys from a standard input that is no terminal: its bytes as they come.
bool ReadKeysFromStdin(emu::Pc& pc) {
  char buffer[4096];
  const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
  if (n <= 0) return false;
  pc.PushKeys(std::string(buffer, static_cast<size_t>(n)));
  return true;
}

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
  // The document travels inside this very executable.
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string path = length > 0 ? std::string(self, static_cast<size_t>(length)) : argv[0];
  std::string error;
  if (!native::LoadImage(path, &error)) {
    fprintf(stderr, "vadazud: %s\n", error.c_str());
    return 1;
  }
  emu::Pc pc;
  pc.SetArguments(std::vector<std::string>(argv + 1, argv + argc));
  pc.on_key_wait = [&pc] { return ReadKeysFromStdin(pc); };
  pc.stdout_redirected = !isatty(STDOUT_FILENO);
  pc.on_stdout = [](const uint8_t* bytes, uint32_t count) {
    return WriteToFd(STDOUT_FILENO, bytes, count);
  };
  const emu::Outcome outcome = emu::Run(pc, ViewerMain);
  return outcome.exit_code;
}
