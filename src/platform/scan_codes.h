// The PC keyboard's keys as DOS hands them to a program: an ordinary key as
// its character, an extended key as 00h and then its scan code. The viewer
// reads them, the terminal and the web page make them, the tests type them.
#ifndef VADAZUD_PLATFORM_SCAN_CODES_H
#define VADAZUD_PLATFORM_SCAN_CODES_H

#include <stdint.h>

// ---- Ordinary keys: the character --------------------------------------------

constexpr uint8_t kKeyCtrlC = 0x03;  // the break key at a prompt that checks for it
constexpr uint8_t kKeyBackspace = 0x08;
constexpr uint8_t kKeyEnter = 0x0D;
constexpr uint8_t kKeyEsc = 0x1B;

// ---- Extended keys: the scan code behind the 00h -----------------------------

constexpr uint8_t kScanCtrl2 = 0x03;  // Ctrl-2 (Ctrl-@, Ctrl-Space): the key that types NUL
constexpr uint8_t kScanShiftTab = 0x0F;
constexpr uint8_t kScanAltCloseBracket = 0x1B;
constexpr uint8_t kScanF1 = 0x3B;  // F1-F10: 3Bh-44h
constexpr uint8_t kScanHome = 0x47;
constexpr uint8_t kScanUp = 0x48;
constexpr uint8_t kScanPgUp = 0x49;
constexpr uint8_t kScanLeft = 0x4B;
constexpr uint8_t kScanRight = 0x4D;
constexpr uint8_t kScanEnd = 0x4F;
constexpr uint8_t kScanDown = 0x50;
constexpr uint8_t kScanPgDn = 0x51;
constexpr uint8_t kScanIns = 0x52;
constexpr uint8_t kScanDel = 0x53;
constexpr uint8_t kScanShiftF1 = 0x54;  // Shift+F1-F10: 54h-5Dh
constexpr uint8_t kScanCtrlF1 = 0x5E;   // Ctrl+F1-F10: 5Eh-67h
constexpr uint8_t kScanAltF1 = 0x68;    // Alt+F1-F10: 68h-71h
constexpr uint8_t kScanCtrlLeft = 0x73;
constexpr uint8_t kScanCtrlRight = 0x74;
constexpr uint8_t kScanCtrlEnd = 0x75;
constexpr uint8_t kScanCtrlPgDn = 0x76;
constexpr uint8_t kScanCtrlHome = 0x77;
constexpr uint8_t kScanAlt1 = 0x78;  // Alt+1-9, Alt+0: 78h-81h
constexpr uint8_t kScanCtrlPgUp = 0x84;

// F1 to F10 in a row from `f1`, one of the four F1 codes above.
constexpr uint8_t FunctionKey(uint8_t f1, int number) {
  return static_cast<uint8_t>(f1 + number - 1);
}

// Alt with a letter: the scan code of the letter's key, A to Z. The codes
// follow the keyboard's rows: Q-P from 10h, A-L from 1Eh, Z-M from 2Ch.
constexpr uint8_t kScanAltLetter[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                        0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                        0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
constexpr uint8_t kScanAltF = kScanAltLetter['F' - 'A'];
constexpr uint8_t kScanAltH = kScanAltLetter['H' - 'A'];

#endif
