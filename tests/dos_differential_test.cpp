// The DOS build against the native one: every replayable scenario of the
// core's tests, run on both, must leave the same machine behind, and the DOS
// program must touch no memory but its own segment, video memory and the
// BIOS data area.
#include <gtest/gtest.h>

#include "support/dos_scenario.h"
#include "support/same_machine.h"

namespace {

using scenario::Scenario;

class DosDifferentialTest : public testing::TestWithParam<Scenario> {};

TEST_P(DosDifferentialTest, LeavesTheMachineAsTheNativeBuildDoes) {
  const scenario::DosRun dos = scenario::RunDos(GetParam());
  if (!dos.fits) GTEST_SKIP() << dos.fault;
  ASSERT_EQ(dos.fault, "");
  scenario::ExpectSameMachine(scenario::RunNative(GetParam()), dos.result);
}

INSTANTIATE_TEST_SUITE_P(Replayable, DosDifferentialTest,
                         testing::ValuesIn(scenario::ReplayableScenarios()), scenario::CaseName());

}  // namespace
