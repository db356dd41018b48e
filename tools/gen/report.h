// What vadazud-gen says on standard error: every message names the
// program first, and a message about the text names the input file.
#ifndef VADAZUD_TOOLS_GEN_REPORT_H
#define VADAZUD_TOOLS_GEN_REPORT_H

#include <string>

#include "records.h"

namespace gen {

// Says `message` and gives the exit status of a refusal, 1.
int Refuse(const std::string& message);

// The faults that refuse the text, or for a text that goes in, one line
// for the characters changed and the lines too wide for the screen. Each
// line ends with a line feed; empty when there is nothing to say.
std::string DescribeFindings(const Findings& findings, const TextOptions& options,
                             const std::string& input);

}  // namespace gen

#endif
