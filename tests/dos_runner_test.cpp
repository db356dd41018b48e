// The harness that runs DOS images: it must catch every access outside the
// program's segment, video memory and the BIOS data area (the CPU emulator
// enforces no real-mode segment limits), a stack that outgrows its kilobyte,
// every service the PC does not offer, a program that never ends, and one
// that trusts an interrupt to keep the upper halves of its registers.
#include "support/dos_runner.h"

#include <gtest/gtest.h>

#include "gen/dos_image.h"
#include "support/scenario.h"

namespace {

// An MZ file laid out as the generator lays out the viewer, around a few
// bytes of code: the near jump at offset 0 skips the header fields, which
// the generator overwrites, to the code behind them.
std::string ProgramOf(const std::string& code) {
  const std::string jump = {'\xE9', static_cast<char>(kBlockFieldBytes), '\0'};
  std::string viewer = jump + std::string(kBlockFieldBytes, '\0') + code;
  std::string image, error;
  gen::Document document;
  if (!gen::MakeDosImage(viewer, document, &image, &error)) ADD_FAILURE() << error;
  return image;
}

const std::string kExit7 = "\xB8\x07\x4C\xCD\x21";  // mov ax, 4C07h; int 21h

struct FaultCase {
  const char* name;
  std::string code;
  std::string fault;  // the start of the fault expected; empty for none
};

void PrintTo(const FaultCase& one, std::ostream* out) {
  *out << one.name;
}

class DosRunnerTest : public testing::TestWithParam<FaultCase> {};

TEST_P(DosRunnerTest, ReportsWhatBreaksTheRules) {
  emu::Pc pc;
  const dos::Execution run =
      dos::Execute(ProgramOf(GetParam().code + kExit7), pc, false, {100'000, 10'000'000});
  if (GetParam().fault.empty()) {
    EXPECT_EQ(run.fault, "");
    EXPECT_EQ(run.outcome.exit_code, 7);
  } else {
    EXPECT_EQ(run.fault.substr(0, GetParam().fault.size()), GetParam().fault) << run.fault;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, DosRunnerTest,
    testing::Values(
        // mov ax, 40h; mov es, ax; mov al, es:[49h]; mov ax, B800h; mov es, ax;
        // mov es:[0], al; mov ax, B000h; mov es, ax; mov es:[7FFFh], al
        FaultCase{"BiosDataAndVideoMemory",
                  std::string("\xB8\x40\x00\x8E\xC0\x26\xA0\x49\x00\xB8\x00\xB8\x8E\xC0\x26\xA2"
                              "\x00\x00\xB8\x00\xB0\x8E\xC0\x26\xA2\xFF\x7F",
                              27),
                  ""},
        // mov ax, 2000h; mov es, ax; mov byte es:[0], 1
        FaultCase{"WriteAboveTheSegment",
                  std::string("\xB8\x00\x20\x8E\xC0\x26\xC6\x06\x00\x00\x01", 11),
                  "write to 20000h"},
        // mov ebx, 10000h; mov al, [ebx]: past the segment's limit, which the
        // CPU emulator does not enforce
        FaultCase{"OffsetPastTheLimit", std::string("\x66\xBB\x00\x00\x01\x00\x67\x8A\x03", 9),
                  "read from 20000h"},
        // xor ax, ax; mov ds, ax; mov al, [0]: the interrupt table
        FaultCase{"InterruptTable", std::string("\x31\xC0\x8E\xD8\xA0\x00\x00", 7),
                  "read from 00000h"},
        // mov ax, 50h; mov es, ax; mov byte es:[0], 1: just past the BIOS data area
        FaultCase{"PastTheBiosData",
                  std::string("\xB8\x50\x00\x8E\xC0\x26\xC6\x06\x00\x00\x01", 11),
                  "write to 00500h"},
        // mov byte [F000h], 1: free memory below the stack's kilobyte
        FaultCase{"StoreBelowTheStack", std::string("\xC6\x06\x00\xF0\x01", 5), "write to F000h"},
        // jmp B800h:0000h
        FaultCase{"CodeInVideoMemory", std::string("\xEA\x00\x00\x00\xB8", 5),
                  "code fetched from B8000h"},
        FaultCase{"KeyboardPort", "\xE4\x60", "read from port 0060h"},              // in al, 60h
        FaultCase{"BiosKeyboard", "\xCD\x16", "unexpected interrupt 16h"},          // int 16h
        FaultCase{"DosOpen", "\xB4\x3D\xCD\x21", "unknown DOS function AX=3D00h"},  // mov ah, 3Dh
        FaultCase{"NeverEnds", "\xEB\xFE", "the program did not end"},              // jmp $
        // xor ebx, ebx; int 11h; mov al, [ebx]: the interrupt left junk in
        // the upper half of EBX
        FaultCase{"UpperHalfAfterAnInterrupt", std::string("\x66\x31\xDB\xCD\x11\x67\x8A\x03", 8),
                  "read from"}),
    scenario::CaseName());

TEST(DosRunnerLoadTest, RefusesAnImageWithRelocations) {
  std::string exe = ProgramOf(kExit7);
  exe[gen::kMzRelocations] = 1;
  emu::Pc pc;
  EXPECT_EQ(dos::Execute(exe, pc, false).fault, "the image has relocations");
}

TEST(DosRunnerLoadTest, RefusesAnImageThatAsksForLessThanASegment) {
  std::string exe = ProgramOf(kExit7);
  WriteLe(exe.data() + gen::kMzLeastParagraphs, 2, 0);
  emu::Pc pc;
  EXPECT_EQ(dos::Execute(exe, pc, false).fault,
            "the MZ header asks for less memory than a whole segment");
}

}  // namespace
