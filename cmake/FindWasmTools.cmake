# Finds what builds the WebAssembly viewer: clang (which targets wasm32),
# wasm-ld and wasm-opt. WasmTools_FOUND, and the programs in
# WasmTools_CXX, WasmTools_LD and WasmTools_OPT.
find_program(WasmTools_CXX NAMES clang++ clang++-14)
find_program(WasmTools_LD NAMES wasm-ld wasm-ld-14)
find_program(WasmTools_OPT NAMES wasm-opt)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(WasmTools REQUIRED_VARS WasmTools_CXX WasmTools_LD WasmTools_OPT)
