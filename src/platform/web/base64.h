// Base64 (RFC 4648, with padding): how the page carries binary data as text.
#ifndef VADAZUD_PLATFORM_WEB_BASE64_H
#define VADAZUD_PLATFORM_WEB_BASE64_H

#include <string>
#include <string_view>

namespace web {

std::string Base64(std::string_view bytes);

}  // namespace web

#endif
