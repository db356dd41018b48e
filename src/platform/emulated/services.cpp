// The platform services bound to the emulated PC that is running: each
// passes its arguments to the PC's service of the same name.
#include "platform/emulated/pc.h"
#include "platform/platform.h"

namespace emu {

Pc* running = nullptr;

}  // namespace emu

#define SERVICE(name, result, parameters, arguments, ...) \
  result name parameters {                                \
    return emu::running->name arguments;                  \
  }
#define NORETURN_SERVICE(name, parameters, arguments, ...) \
  [[noreturn]] void name parameters {                      \
    emu::running->name arguments;                          \
  }
#include "platform/services.def"
#undef SERVICE
#undef NORETURN_SERVICE
