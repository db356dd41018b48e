// The bare viewer's executable, as built, inside the generator.
#ifndef VADAZUD_TOOLS_GEN_EMBEDDED_VIEWER_H
#define VADAZUD_TOOLS_GEN_EMBEDDED_VIEWER_H

#include <string_view>

namespace gen {

extern "C" const char kEmbeddedViewer[];
extern "C" const char kEmbeddedViewerEnd[];

inline std::string_view EmbeddedViewer() {
  return std::string_view(kEmbeddedViewer, kEmbeddedViewerEnd - kEmbeddedViewer);
}

}  // namespace gen

#endif
