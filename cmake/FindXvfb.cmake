# Finds Xvfb, the X server without a display: Xvfb_FOUND, and its program in
# Xvfb_EXECUTABLE.
find_program(Xvfb_EXECUTABLE Xvfb)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Xvfb REQUIRED_VARS Xvfb_EXECUTABLE)
