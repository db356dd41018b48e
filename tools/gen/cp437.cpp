#include "cp437.h"

#include <errno.h>
#include <string.h>

namespace gen {

namespace {

const iconv_t kClosed = reinterpret_cast<iconv_t>(-1);  // iconv_open's failure

// Runs the whole of `in` through `cd` into `out`. Returns whether all of it
// went through; `*stop` is the number of input bytes taken.
bool Run(iconv_t cd, std::string_view in, std::string* out, size_t* stop) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh start for each line
  out->resize(in.size() * 4 + 4);
  char* in_at = const_cast<char*>(in.data());
  size_t in_left = in.size();
  char* out_at = out->data();
  size_t out_left = out->size();
  const bool done = iconv(cd, &in_at, &in_left, &out_at, &out_left) != static_cast<size_t>(-1);
  out->resize(out->size() - out_left);
  *stop = in.size() - in_left;
  return done;
}

}  // namespace

std::optional<Cp437Converter> Cp437Converter::Open(std::string* error) {
  Descriptor decode = OpenDescriptor("UTF-32LE", "UTF-8");
  Descriptor encode = OpenDescriptor("CP437", "UTF-32LE");
  if (!decode || !encode) {
    *error = std::string("cannot convert to code page 437: ") + strerror(errno);
    return std::nullopt;
  }
  return Cp437Converter(std::move(decode), std::move(encode));
}

Cp437Converter::Descriptor Cp437Converter::OpenDescriptor(const char* to, const char* from) {
  const iconv_t cd = iconv_open(to, from);
  return Descriptor(cd == kClosed ? nullptr : cd);
}

Conversion Cp437Converter::Convert(std::string_view utf8) {
  Conversion result;
  std::string utf32;
  size_t stop = 0;
  if (!Run(decode_.get(), utf8, &utf32, &stop)) {
    result.outcome = Conversion::kInvalidUtf8;
    result.column = utf32.size() / 4 + 1;
    return result;
  }
  if (!Run(encode_.get(), utf32, &result.bytes, &stop)) {
    const auto* unit = reinterpret_cast<const unsigned char*>(utf32.data() + stop);
    result.outcome = Conversion::kNoCp437Form;
    result.column = stop / 4 + 1;
    result.code_point =
        unit[0] | unit[1] << 8 | unit[2] << 16 | static_cast<char32_t>(unit[3]) << 24;
    result.bytes.clear();
  }
  return result;
}

}  // namespace gen
