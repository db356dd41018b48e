// Reading the document a native image carries in its document section.
#ifndef VADAZUD_PLATFORM_NATIVE_IMAGE_FILE_H
#define VADAZUD_PLATFORM_NATIVE_IMAGE_FILE_H

#include <string>

namespace native {

// Reads the image file at `path`, checks its block's fields and the records
// of the document's first page, and installs the document into the
// viewer's header and record base. On failure returns false and puts a
// one-line reason into `error`.
bool LoadImage(const std::string& path, std::string* error);

// Checks the rest of the document LoadImage installed, before anything
// beyond its first page is read: its records and the whole block's CRC-32.
// On failure returns false with the reason LoadImage gives.
bool CheckRestOfDocument(std::string* error);

}  // namespace native

#endif
