# Sourced: Debian's build flags with every hardening feature, the
# preprocessor's given to the compilers too, and GCC by name. The package
# test's Release build takes them, and so does the test command's build, so
# that the one compiles nothing the other has not (through ccache).
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS" LDFLAGS
export CC=gcc CXX=g++
