#include "text_decoder.h"

#include <errno.h>
#include <string.h>

namespace gen {

std::optional<TextDecoder> TextDecoder::Open(const std::string& charset, std::string* error) {
  Iconv decode = OpenIconv(kUtf32, charset.c_str());
  if (!decode) {
    *error = errno == EINVAL ? "iconv knows no charset \"" + charset + "\" (iconv -l lists them)"
                             : "cannot read " + charset + ": " + strerror(errno);
    return std::nullopt;
  }
  return TextDecoder(std::move(decode));
}

bool TextDecoder::Decode(std::string_view bytes, std::u32string* characters) {
  pending_.append(bytes);
  char* in = pending_.data();
  size_t in_left = pending_.size();
  for (;;) {
    // Room for a character a byte: E2BIG asks for more where a byte stands
    // for several.
    const size_t had = characters->size();
    characters->resize(had + in_left + 1);
    char* out = reinterpret_cast<char*>(characters->data() + had);
    size_t out_left = (in_left + 1) * sizeof(char32_t);
    const size_t room = out_left;
    const bool all =
        iconv(decode_.get(), &in, &in_left, &out, &out_left) != static_cast<size_t>(-1);
    const int fault = errno;
    characters->resize(had + (room - out_left) / sizeof(char32_t));
    if (!all && fault == E2BIG) continue;
    // EINVAL: the rest is a character cut short, which the next piece ends.
    if (all || fault == EINVAL) break;
    bad_byte_ = static_cast<uint8_t>(*in);
    pending_.clear();
    return false;
  }
  pending_.erase(0, pending_.size() - in_left);
  return true;
}

bool TextDecoder::Finish() {
  if (pending_.empty()) return true;
  bad_byte_ = static_cast<uint8_t>(pending_[0]);
  pending_.clear();
  return false;
}

}  // namespace gen
