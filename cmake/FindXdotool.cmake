# Finds xdotool, which types at X windows: Xdotool_FOUND, and its program in
# Xdotool_EXECUTABLE.
find_program(Xdotool_EXECUTABLE xdotool)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Xdotool REQUIRED_VARS Xdotool_EXECUTABLE)
