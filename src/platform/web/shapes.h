// How the page draws the shade, line and block glyphs of code page 437
// (B0h-DFh): as shapes that fill the cell edge to edge, so that frames join
// whatever font the browser has.
#ifndef VADAZUD_PLATFORM_WEB_SHAPES_H
#define VADAZUD_PLATFORM_WEB_SHAPES_H

#include <stdint.h>

namespace web {

// B0h-B2h: how much of the foreground shows through each shade.
constexpr uint8_t kFirstShade = 0xB0;
constexpr double kShades[] = {0.25, 0.5, 0.75};

// B3h-DAh: the arms of each box-drawing character from the cell's centre:
// up, down, left, right; 1 a single line, 2 a double one.
constexpr uint8_t kFirstBox = 0xB3;
constexpr const char* kBoxArms[] = {
    "1100", "1110", "1120", "2210", "0210", "0120", "2220", "2200",  // B3h
    "0220", "2020", "2010", "1020", "0110", "1001", "1011", "0111",  // BBh
    "1101", "0011", "1111", "1102", "2201", "2002", "0202", "2022",  // C3h
    "0222", "2202", "0022", "2222", "1022", "2011", "0122", "0211",  // CBh
    "2001", "1002", "0102", "0201", "2211", "1122", "1010", "0101",  // D3h
};

// DBh-DFh: the part of the cell each block fills, as fractions of it: left,
// top, width, height.
constexpr uint8_t kFirstBlock = 0xDB;
constexpr double kBlocks[][4] = {
    {0, 0, 1, 1},        // DBh full block
    {0, 0.5, 1, 0.5},    // DCh lower half
    {0, 0, 0.5, 1},      // DDh left half
    {0.5, 0, 0.5, 1},    // DEh right half
    {0, 0, 1, 0.5},      // DFh upper half
};

}  // namespace web

#endif
