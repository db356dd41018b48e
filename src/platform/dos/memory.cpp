// The memory helpers the compiler calls for copies and fills, over the
// program's one segment (ES = DS). String instructions keep them small.
#include <stddef.h>
#include <stdint.h>

extern "C" {

void* memcpy(void* destination, const void* source, size_t count) {
  void* d = destination;
  asm volatile("rep movsb" : "+D"(d), "+S"(source), "+c"(count) : : "memory");
  return destination;
}

void* memmove(void* destination, const void* source, size_t count) {
  if (destination <= source) return memcpy(destination, source, count);
  // Overlapping with the source ahead: copy from the last byte down.
  void* d = static_cast<uint8_t*>(destination) + count - 1;
  const void* s = static_cast<const uint8_t*>(source) + count - 1;
  asm volatile("std; rep movsb; cld" : "+D"(d), "+S"(s), "+c"(count) : : "memory");
  return destination;
}

void* memset(void* destination, int value, size_t count) {
  void* d = destination;
  asm volatile("rep stosb" : "+D"(d), "+c"(count) : "a"(value) : "memory");
  return destination;
}

int memcmp(const void* a, const void* b, size_t count) {
  const uint8_t* x = static_cast<const uint8_t*>(a);
  const uint8_t* y = static_cast<const uint8_t*>(b);
  for (; count > 0; --count, ++x, ++y)
    if (*x != *y) return *x - *y;
  return 0;
}

}  // extern "C"
