// The bare viewers as built, inside the generator: the native executable,
// the flat DOS image (linked at 100h, no MZ header) and the web page with
// marks for its document (src/platform/web/page_marks.h).
#ifndef VADAZUD_TOOLS_GEN_EMBEDDED_VIEWER_H
#define VADAZUD_TOOLS_GEN_EMBEDDED_VIEWER_H

#include <string_view>

namespace gen {

extern "C" const char kEmbeddedViewer[];
extern "C" const char kEmbeddedViewerEnd[];

inline std::string_view EmbeddedViewer() {
  return std::string_view(kEmbeddedViewer, kEmbeddedViewerEnd - kEmbeddedViewer);
}

extern "C" const char kEmbeddedDosViewer[];
extern "C" const char kEmbeddedDosViewerEnd[];

inline std::string_view EmbeddedDosViewer() {
  return std::string_view(kEmbeddedDosViewer, kEmbeddedDosViewerEnd - kEmbeddedDosViewer);
}

extern "C" const char kEmbeddedPage[];
extern "C" const char kEmbeddedPageEnd[];

inline std::string_view EmbeddedPage() {
  return std::string_view(kEmbeddedPage, kEmbeddedPageEnd - kEmbeddedPage);
}

}  // namespace gen

#endif
