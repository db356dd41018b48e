// Showing a generated viewer at once, without writing it anywhere.
#ifndef VADAZUD_TOOLS_GEN_PREVIEW_H
#define VADAZUD_TOOLS_GEN_PREVIEW_H

#include <string>
#include <string_view>

namespace gen {

// Runs the native `image` from memory in place of this process, named
// `name`, with `keys` (when not -1) as its standard input. Returns only
// when it could not be started, with the reason in `error`.
bool RunPreview(std::string_view image, const std::string& name, int keys, std::string* error);

}  // namespace gen

#endif
