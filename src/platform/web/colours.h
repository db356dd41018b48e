// The 16 colours of the PC's text screen as the web page shows them: the
// script draws with them, and vadazud-gen's first screen is in them.
#ifndef VADAZUD_PLATFORM_WEB_COLOURS_H
#define VADAZUD_PLATFORM_WEB_COLOURS_H

#include <stdint.h>

namespace web {

// Black, blue, green, cyan, red, magenta, brown, light grey, then their
// bright forms, as CSS colours.
constexpr const char* kPcColours[16] = {
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
};

}  // namespace web

#endif
