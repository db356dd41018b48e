# Finds the DOSBox emulator: DOSBox_FOUND, and its program in DOSBox_EXECUTABLE.
find_program(DOSBox_EXECUTABLE dosbox)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(DOSBox REQUIRED_VARS DOSBox_EXECUTABLE)
