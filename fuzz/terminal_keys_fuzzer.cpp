// Any bytes from the terminal through the key decoder. The first byte picks
// the locale (UTF-8 or 8-bit) and where the escape delay passes between the
// bytes that follow. Whatever came, every key given is one the PC keyboard
// has (a byte other than 00h, or 00h and a scan code), and the decoder is
// not wedged: once the delay has passed, ESC is ESC and PgDn is PgDn.
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "platform/terminal/keys.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  fprintf(stderr, "terminal_keys_fuzzer: %s\n", what);
  abort();
}

void RequirePcKey(const std::string& key) {
  Require(key.empty() || (key.size() == 1 && key[0] != '\0') || (key.size() == 2 && key[0] == '\0'),
          "a key the PC keyboard does not have");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t choice = size > 0 ? data[0] : 0;
  const bool utf8 = choice & 1;
  const size_t delay_every = (choice >> 1) + 1;  // the delay passes after every so many bytes
  terminal::KeyDecoder decoder(utf8);
  for (size_t i = 1; i < size; ++i) {
    RequirePcKey(decoder.Feed(data[i]));
    if (i % delay_every == 0) RequirePcKey(decoder.Expire());
  }
  RequirePcKey(decoder.Expire());
  Require(!decoder.Pending(), "still waiting after the escape delay");

  Require(decoder.Feed(0x1B).empty() && decoder.Expire() == "\x1b", "ESC is not ESC");
  std::string pgdn;
  for (const char byte : std::string("\033[6~")) pgdn += decoder.Feed(static_cast<uint8_t>(byte));
  Require(pgdn == std::string("\0Q", 2), "PgDn is not PgDn");
  return 0;
}
