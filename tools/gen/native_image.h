// The native image: a copy of the bare viewer with the document's block and
// a trailer behind it, laid out as image/image_block.h gives it, and the
// viewer's document section pointed at them.
#ifndef VADAZUD_TOOLS_GEN_NATIVE_IMAGE_H
#define VADAZUD_TOOLS_GEN_NATIVE_IMAGE_H

#include <string>
#include <string_view>

#include "document.h"

namespace gen {

// The document's block and its trailer: what a native image carries in its
// document section, and a web page in base64.
std::string MakeImageBlock(const Document& document);

// A copy of `viewer` with the block and trailer behind it and its document
// section pointed at them.
std::string MakeNativeImage(std::string_view viewer, const Document& document);

}  // namespace gen

#endif
