// Reading the document a native image carries in its document section.
#ifndef VADAZUD_PLATFORM_NATIVE_IMAGE_FILE_H
#define VADAZUD_PLATFORM_NATIVE_IMAGE_FILE_H

#include <string>

namespace native {

// Reads the image file at `path`, checks its block and installs the document
// into the viewer's header and record base. On failure returns false and
// puts a one-line reason into `error`.
bool LoadImage(const std::string& path, std::string* error);

}  // namespace native

#endif
