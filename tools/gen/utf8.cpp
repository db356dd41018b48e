/*
 * Turns pieces of UTF-8 into UTF-32, with one kInvalid for a run of bad bytes. A cut character
 * waits in pending_, and invalid_ outlives the call, so a run split between pieces still gets one
 * mark. Finish must follow the last Decode.
 */
#include "utf8.h"

#include <errno.h>
#include <string.h>

namespace gen {

std::optional<Utf8Decoder> Utf8Decoder::Open(std::string* error) {
  Iconv decode = OpenIconv(kUtf32, "UTF-8");
  if (!decode) {
    *error = std::string("cannot read UTF-8: ") + strerror(errno);
    return std::nullopt;
  }
  return Utf8Decoder(std::move(decode));
}

void Utf8Decoder::Decode(std::string_view bytes, std::u32string* characters) {
  pending_.append(bytes);
  char* in = pending_.data();
  size_t in_left = pending_.size();
  while (in_left > 0) {
    // Never more characters than bytes.
    const size_t had = characters->size();
    characters->resize(had + in_left);
    char* out = reinterpret_cast<char*>(characters->data() + had);
    size_t out_left = in_left * sizeof(char32_t);
    const size_t room = out_left;
    const bool all =
        iconv(decode_.get(), &in, &in_left, &out, &out_left) != static_cast<size_t>(-1);
    const int fault = errno;
    const size_t made = (room - out_left) / sizeof(char32_t);
    characters->resize(had + made);
    // FF FE 41 gives one mark, then 'A': FE adds none, and 'A' ends the run.
    if (made > 0) invalid_ = false;
    if (all || fault == EINVAL) break;  // EINVAL: the rest is a character cut short
    // A byte that starts no character: one mark for the whole run.
    if (!invalid_) characters->push_back(kInvalid);
    invalid_ = true;
    ++in;
    --in_left;
  }
  // Keeps the unread tail: E2 82 stays until AC completes it.
  pending_.erase(0, pending_.size() - in_left);
}

void Utf8Decoder::Finish(std::u32string* characters) {
  // A cut tail right after bad bytes joins their run, already marked.
  if (!pending_.empty() && !invalid_) characters->push_back(kInvalid);
  pending_.clear();
}

}  // namespace gen
