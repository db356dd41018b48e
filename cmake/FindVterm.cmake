# Finds libvterm, the terminal emulator, through pkg-config: Vterm_FOUND, and
# the target PkgConfig::Vterm.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(Vterm QUIET IMPORTED_TARGET vterm)
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Vterm REQUIRED_VARS Vterm_LINK_LIBRARIES
                                  VERSION_VAR Vterm_VERSION)
