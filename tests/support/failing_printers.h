// Printer settings that fail, each with the reason the viewer gives: the
// printer sink's tests and the whole viewer's run the same table.
#ifndef VADAZUD_TESTS_SUPPORT_FAILING_PRINTERS_H
#define VADAZUD_TESTS_SUPPORT_FAILING_PRINTERS_H

#include <string>
#include <vector>

struct FailingPrinter {
  const char* name;
  std::string setting;  // VADAZUD_PRINTER
  std::string reason;   // part of what the viewer says on standard error
};

// The table, with the test's folder `dir` where a setting names one.
inline std::vector<FailingPrinter> FailingPrinters(const std::string& dir) {
  return {
      {"ExitStatus", "|exit 1", "\"exit 1\" failed (exit status 1)"},
      {"False", "|false", "\"false\" failed (exit status 1)"},
      {"FailsLater", "|sleep 0.3; exit 1", "\"sleep 0.3; exit 1\" failed (exit status 1)"},
      {"KillsItself", "|kill -9 $$", "\"kill -9 $$\" failed (killed by signal 9, Killed)"},
      {"ReadsNothing", "|sleep 0.2", "\"sleep 0.2\" ended before it took the whole stream"},
      {"EmptyCommand", "|", "VADAZUD_PRINTER names an empty command"},
      {"BlankCommand", "|  ", "VADAZUD_PRINTER names an empty command"},
      {"Directory", dir, "cannot open \"" + dir + "\": Is a directory"},
      {"MissingFolder", dir + "/missing/printer", "cannot open \"" + dir + "/missing/printer\""},
      {"FullDevice", "/dev/full", "cannot write to \"/dev/full\": No space left on device"},
  };
}

#endif
