// The header with its initial values, the help window included. The
// generator overwrites the document's fields in each image it makes.
#include "image/state.h"

namespace {

// 37 horizontal box bars: the inside width of the help window.
#define RULE                                                                                     \
  "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4" \
  "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4"

// The help window, framed in code page 437 box drawing characters.
constexpr char kHelpRows[kHelpTextBytes + 1] =
    "\xDA\xC4"
    " DOCUMENATION/MANUAL   HELP SCREEN "
    "\xC4\xBF\r\n"
    "\xB3"
    "  Press <ESC> to Return to Document  "
    "\xB3\r\n"
    "\xC3" RULE
    "\xB4\r\n"
    "\xB3"
    "                                     "
    "\xB3\r\n"
    "\xB3"
    " ESC   :  Return to DOS              "
    "\xB3\r\n"
    "\xB3"
    " F1    :  See This Help Screen       "
    "\xB3\r\n"
    "\xB3"
    " F, F7 :  Find Word or Phrase        "
    "\xB3\r\n"
    "\xB3"
    " R, F8 :  Repeat Find                "
    "\xB3\r\n"
    "\xB3"
    " PgUp  :  Up a Screen                "
    "\xB3\r\n"
    "\xB3"
    " PgDn  :  Down a Screen              "
    "\xB3\r\n"
    "\xB3"
    " UpKey :  Up a Line                  "
    "\xB3\r\n"
    "\xB3"
    " DnKey :  Down a Line                "
    "\xB3\r\n"
    "\xB3"
    " Alt-H :  Hardcopy (Print Document)  "
    "\xB3\r\n"
    "\xB3"
    " (0-9) :  Go to Page Number          "
    "\xB3\r\n"
    "\xB3"
    "                                     "
    "\xB3\r\n"
    "\xC0" RULE "\xD9\r\n";

#undef RULE

constexpr ImageHeader InitialHeader() {
  ImageHeader header{};
  header.LineCount = 0;
  header.ColourTextAttr = 0x1F;
  header.HighlightAttr = 0xF1;
  const char name[] = "guide.doc";
  for (size_t i = 0; i < sizeof name; ++i) header.CloneName[i] = name[i];
  header.CloneHandle = 0;
  for (size_t i = 0; i < kHelpTextBytes; ++i)
    header.HelpText[i] = static_cast<uint8_t>(kHelpRows[i]);
  return header;
}

}  // namespace

constinit ImageHeader Header = InitialHeader();
