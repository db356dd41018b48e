/* The least a viewer can do to show a screen: a static program that writes
 * a screen rendered beforehand (the bytes a viewer sent for it) to its
 * terminal in one write, in the terminal's modes the viewer sets (its
 * bytes reach the screen as they are), then waits until a signal ends it.
 *
 *   floor SCREEN-FILE
 *
 * Beside the viewers in a benchmark it shows what starting a process and
 * sending one screen cost on the machine: the floor under every ratio. */
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

static char screen[1 << 16];

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int fd = open(argv[1], O_RDONLY);
  const ssize_t length = fd >= 0 ? read(fd, screen, sizeof screen) : -1;
  struct termios modes;
  if (tcgetattr(STDOUT_FILENO, &modes) == 0) {
    modes.c_oflag &= ~OPOST;
    tcsetattr(STDOUT_FILENO, TCSANOW, &modes);
  }
  if (length <= 0 || write(STDOUT_FILENO, screen, (size_t)length) != length) return 1;
  pause();
  return 0;
}
