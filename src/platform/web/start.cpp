// Start-up in a web page. The page carries the document as the image block a
// native image appends (image/image_block.h); the script copies it into the
// module's memory and calls WebStart, which installs it and runs the viewer.
#include "frame/frame.h"
#include "image/image_block.h"

// Returns only when the block is missing or damaged (the BlockCheck as a
// number); the viewer itself ends through DosExit.
extern "C" __attribute__((export_name("WebStart"))) int WebStart(const uint8_t* bytes,
                                                                 uint32_t size) {
  ImageBlock block;
  const BlockCheck check = FindImageBlock(bytes, size, &block);
  if (check != BlockCheck::kValid) return static_cast<int>(check);
  InstallImageBlock(block);
  ViewerMain();
}
