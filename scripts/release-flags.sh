# Sourced: Debian's build flags with every hardening feature, the
# preprocessor's given to the compilers too, and GCC by name. The test
# command's build takes them, and so do the package test's builds, so that
# these compile only what that one has not (through ccache).
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS" LDFLAGS
export CC=gcc CXX=g++
