# Finds the Unicorn CPU emulator through pkg-config: Unicorn_FOUND, and the
# target PkgConfig::Unicorn.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(Unicorn QUIET IMPORTED_TARGET unicorn)
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Unicorn REQUIRED_VARS Unicorn_LINK_LIBRARIES
                                  VERSION_VAR Unicorn_VERSION)
