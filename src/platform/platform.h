// The machine as the viewer sees it: the DOS and PC BIOS services, video
// memory and the two adapter registers, as services.def lists them. The core
// reaches the machine through these names only. Two layers implement them:
// the emulated PC (the native build, the web page and the tests) and the
// real DOS services (the DOS build).
#ifndef VADAZUD_PLATFORM_PLATFORM_H
#define VADAZUD_PLATFORM_PLATFORM_H

#include <stddef.h>
#include <stdint.h>

// DOS handles the viewer uses.
enum : uint16_t { kStdoutHandle = 1, kPrinterHandle = 4 };

// The text screen: 25 rows of 80 cells, each its character and then its
// attribute, in the video memory of the colour or the monochrome adapter.
enum : uint16_t { kColourSegment = 0xB800, kMonoSegment = 0xB000 };
constexpr uint8_t kScreenRows = 25;
constexpr uint8_t kScreenColumns = 80;
constexpr uint16_t kRowBytes = 2 * kScreenColumns;

// The services, each declared as services.def lists it.
#define SERVICE(name, result, parameters, arguments, ...) result name parameters;
#include "platform/services.def"
#undef SERVICE

#endif
