# Finds the terminal emulator xterm: Xterm_FOUND, and its program in
# Xterm_EXECUTABLE.
find_program(Xterm_EXECUTABLE xterm)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Xterm REQUIRED_VARS Xterm_EXECUTABLE)
