// The built web page inside the generator (embedded_page.S).
#ifndef VADAZUD_TOOLS_GEN_EMBEDDED_PAGE_H
#define VADAZUD_TOOLS_GEN_EMBEDDED_PAGE_H

#include <string_view>

namespace gen {

extern "C" const char kEmbeddedPage[];
extern "C" const char kEmbeddedPageEnd[];

inline std::string_view EmbeddedPage() {
  return std::string_view(kEmbeddedPage, kEmbeddedPageEnd - kEmbeddedPage);
}

}  // namespace gen

#endif
