/*
 * Turns bytes into Base64 text three at a time, four digits a group, filling a short last group
 * with = signs.
 */
#include "platform/web/base64.h"

#include <stdint.h>

namespace web {

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t at = 0; at < bytes.size(); at += 3) {
    const size_t left = bytes.size() - at;
    // Unsigned casts keep a byte above 0x7F from sign-extending into its neighbours. The two bytes
    // "Ma" make 0x4D6100, written TWE=.
    uint32_t group = static_cast<uint8_t>(bytes[at]) << 16;
    if (left > 1) group |= static_cast<uint8_t>(bytes[at + 1]) << 8;
    if (left > 2) group |= static_cast<uint8_t>(bytes[at + 2]);
    text += kDigits[group >> 18 & 63];
    text += kDigits[group >> 12 & 63];
    text += left > 1 ? kDigits[group >> 6 & 63] : '=';
    text += left > 2 ? kDigits[group & 63] : '=';
  }
  return text;
}

}  // namespace web
