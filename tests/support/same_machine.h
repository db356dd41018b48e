// Comparing the machines two builds of the viewer leave behind after the
// same scenario, field by field.
#ifndef VADAZUD_TESTS_SUPPORT_SAME_MACHINE_H
#define VADAZUD_TESTS_SUPPORT_SAME_MACHINE_H

#include "support/scenario.h"

namespace scenario {

// Expects every field of `other` to equal the native build's; a video memory
// that differs is reported by the first cell where it does.
void ExpectSameMachine(const Result& native, const Result& other);

}  // namespace scenario

#endif
