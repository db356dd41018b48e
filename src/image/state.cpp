// The working state and the record base, with their initial values.
#include "image/state.h"

constinit ViewerState State = kInitialState;
constinit const uint8_t* RecordBase = nullptr;

void ResetViewerState() {
  State = kInitialState;
}
