// What ends the viewer on an exception nothing catches, or any other call of
// std::terminate: abort, as the C++ runtime's own handler does once it has
// printed the exception's type. Defining the runtime's handler here keeps
// that one, and the demangler it needs for the type's name, out of every
// viewer (a tenth of its size). Only for the runtime linked in statically.
#include <stdlib.h>

#include <exception>

namespace __cxxabiv1 {
std::terminate_handler __terminate_handler = abort;
}
