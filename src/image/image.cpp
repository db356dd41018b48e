// Finding a record: there is no index, every lookup walks from record 0.
#include "image/image.h"

#include "image/state.h"

const uint8_t* LocateLine(LineIndex n) {
  const uint8_t* position = RecordBase;
  for (LineIndex i = 0; i < n; ++i) position += 1 + *position;
  return position;
}

LineRecord ReadRecord(const uint8_t* position) {
  const uint8_t length = *position;
  return {length, position + 1, position + 1 + length};
}
