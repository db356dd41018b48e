// The DOS program's start on processors before the 386: it says so and ends
// with status 1 before it runs a 386 instruction or touches the machine.
#include <gtest/gtest.h>

#include "support/dos_runner.h"
#include "support/dos_scenario.h"

namespace {

TEST(DosCpuCheckTest, RefusesEveryProcessorBeforeThe386) {
  for (const dos::Cpu cpu : {dos::Cpu::k8086, dos::Cpu::k80286}) {
    SCOPED_TRACE(cpu == dos::Cpu::k8086 ? "8086" : "80286");
    emu::Pc pc;
    pc.stdout_redirected = true;
    const dos::Execution run = dos::Execute(scenario::DosManual(), pc, false, {}, cpu);
    ASSERT_EQ(run.fault, "");
    EXPECT_EQ(run.outcome.exit_code, 1);
    EXPECT_EQ(pc.stdout_bytes, "This program needs an 80386 or later.\r\n");
    ASSERT_EQ(run.calls.size(), 2u);
    EXPECT_EQ(run.calls[0].interrupt, 0x21);
    EXPECT_EQ(run.calls[0].function, 0x09);
    EXPECT_EQ(run.calls[1].interrupt, 0x21);
    EXPECT_EQ(run.calls[1].function, 0x4C);
    // Nothing else of the machine changed.
    EXPECT_EQ(pc.mode_control, -1);
    EXPECT_EQ(pc.cursor_shape, emu::Pc().cursor_shape);
    EXPECT_EQ(pc.colour_memory[1], 0x07);
  }
}

TEST(DosCpuCheckTest, RunsOnThe386) {
  emu::Pc pc;
  pc.stdout_redirected = true;
  const dos::Execution run = dos::Execute(scenario::DosManual(), pc, false, {}, dos::Cpu::k80386);
  ASSERT_EQ(run.fault, "");
  EXPECT_EQ(run.outcome.exit_code, 0);  // the viewer ran and read ESC
  EXPECT_EQ(pc.stdout_bytes, "");
}

}  // namespace
