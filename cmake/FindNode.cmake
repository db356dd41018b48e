# Finds Node.js: Node_FOUND, and its program in Node_EXECUTABLE.
find_program(Node_EXECUTABLE NAMES node nodejs)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Node REQUIRED_VARS Node_EXECUTABLE)
