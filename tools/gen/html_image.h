// The web page of a document: a copy of the built page (src/platform/web)
// with the document inside, as the image block a native image appends.
#ifndef VADAZUD_TOOLS_GEN_HTML_IMAGE_H
#define VADAZUD_TOOLS_GEN_HTML_IMAGE_H

#include <string>
#include <string_view>

#include "document.h"

namespace gen {

// `title` is UTF-8 text.
std::string MakeHtmlImage(std::string_view page, const Document& document, std::string_view title);

}  // namespace gen

#endif
