# Finds the terminal multiplexer tmux: Tmux_FOUND, and its program in
# Tmux_EXECUTABLE.
find_program(Tmux_EXECUTABLE tmux)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Tmux REQUIRED_VARS Tmux_EXECUTABLE)
