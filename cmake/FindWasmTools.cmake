# Finds what builds the WebAssembly viewer: clang (which targets wasm32),
# wasm-ld and wasm-opt, and the C and C++ libraries for wasm32-wasi that
# clang links the emulated PC with (wasi-libc, libc++ and clang's builtins
# for wasm32). WasmTools_FOUND, and the programs in WasmTools_CXX,
# WasmTools_LD and WasmTools_OPT.
find_program(WasmTools_CXX NAMES clang++ clang++-14)
find_program(WasmTools_LD NAMES wasm-ld wasm-ld-14)
find_program(WasmTools_OPT NAMES wasm-opt)
# The libraries as clang finds them: a full path when they are there.
set(WasmTools_LIBRARIES)
if(WasmTools_CXX)
  foreach(option -print-file-name=libc.a -print-file-name=libc++.a -print-libgcc-file-name)
    execute_process(COMMAND ${WasmTools_CXX} --target=wasm32-wasi ${option}
                    OUTPUT_VARIABLE library OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(IS_ABSOLUTE "${library}" AND EXISTS "${library}")
      list(APPEND WasmTools_LIBRARIES ${library})
    else()
      set(WasmTools_LIBRARIES WasmTools_LIBRARIES-NOTFOUND)
      break()
    endif()
  endforeach()
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(WasmTools REQUIRED_VARS WasmTools_CXX WasmTools_LD WasmTools_OPT
                                  WasmTools_LIBRARIES)
