# emscripten 3.1.6's libc++ has no std::bit_cast and no floating-point
# std::to_chars / std::from_chars: every file of the build sees the stand-ins'
# declarations first, and every program links them.
add_library(standard_library_gaps STATIC ${PROJECT_SOURCE_DIR}/wasm/standard_library_gaps.cpp)
add_compile_options(-include ${PROJECT_SOURCE_DIR}/wasm/standard_library_gaps.h)
link_libraries(standard_library_gaps)
# Nor has its C library all of Linux's that the POSIX system files use: the
# stand-ins in wasm/system_gaps.
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/wasm/system_gaps)
