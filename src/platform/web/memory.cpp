// The module's memory: the heap the C++ library allocates from and the byte
// routines it calls, small rather than fast, as every page carries them.
//
// The heap only grows. A module instance runs the viewer once (the page
// starts a new one for every run), and what the run allocates is the PC,
// its disk and the streams' strings, which it keeps to the end.
#include <stddef.h>
#include <stdint.h>

extern "C" {

extern uint8_t __heap_base;  // the first byte behind the module's data and stack

void* malloc(size_t size) {
  constexpr uintptr_t kAlignment = 16, kPageBytes = 65536;
  static uintptr_t next = reinterpret_cast<uintptr_t>(&__heap_base);
  const uintptr_t start = (next + kAlignment - 1) & ~(kAlignment - 1);
  const uintptr_t end = start + size;
  const uintptr_t top = __builtin_wasm_memory_size(0) * kPageBytes;
  if (end > top && __builtin_wasm_memory_grow(0, (end - top + kPageBytes - 1) / kPageBytes) ==
                       static_cast<size_t>(-1))
    return nullptr;
  next = end;
  return reinterpret_cast<void*>(start);
}

void free(void*) {}

void* memcpy(void* destination, const void* source, size_t count) {
  uint8_t* to = static_cast<uint8_t*>(destination);
  const uint8_t* from = static_cast<const uint8_t*>(source);
  while (count--) *to++ = *from++;
  return destination;
}

void* memmove(void* destination, const void* source, size_t count) {
  if (destination <= source) return memcpy(destination, source, count);
  // Overlapping with the source ahead: copy from the last byte down.
  uint8_t* to = static_cast<uint8_t*>(destination) + count;
  const uint8_t* from = static_cast<const uint8_t*>(source) + count;
  while (count--) *--to = *--from;
  return destination;
}

void* memset(void* destination, int value, size_t count) {
  uint8_t* to = static_cast<uint8_t*>(destination);
  while (count--) *to++ = static_cast<uint8_t>(value);
  return destination;
}

}  // extern "C"

// The C++ library's allocations, from the same heap. Nothing is thrown here:
// a heap that cannot grow ends the module.
void* operator new(size_t size) {
  void* const memory = malloc(size);
  if (!memory) __builtin_trap();
  return memory;
}

void operator delete(void*) noexcept {}
void operator delete(void*, size_t) noexcept {}
