# MPFR, for the tests only (the programs never link it): the imported target
# Mpfr::mpfr with its headers and its libraries, GMP included. A native build
# takes the host's; a cross build the target's from Debian's multiarch package
# (libmpfr-dev:arm64), linked statically so that the emulator needs nothing
# more at run time, its two headers in a folder of their own so that no host
# header stands before the cross compiler's. No MPFR exists for Windows.
if(CMAKE_CROSSCOMPILING)
  set(mpfr_multiarch ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)
  find_library(MPFR_LIBRARY NAMES libmpfr.a PATHS /usr/lib/${mpfr_multiarch}
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  find_library(GMP_LIBRARY NAMES libgmp.a PATHS /usr/lib/${mpfr_multiarch}
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(MPFR_INCLUDE_DIR ${CMAKE_BINARY_DIR}/mpfr-include)
  file(MAKE_DIRECTORY ${MPFR_INCLUDE_DIR})
  file(CREATE_LINK /usr/include/mpfr.h ${MPFR_INCLUDE_DIR}/mpfr.h SYMBOLIC)
  file(CREATE_LINK /usr/include/${mpfr_multiarch}/gmp.h ${MPFR_INCLUDE_DIR}/gmp.h SYMBOLIC)
else()
  find_path(MPFR_INCLUDE_DIR mpfr.h REQUIRED)
  find_library(MPFR_LIBRARY mpfr REQUIRED)
  find_library(GMP_LIBRARY gmp REQUIRED)
endif()
add_library(Mpfr::mpfr INTERFACE IMPORTED GLOBAL)
target_include_directories(Mpfr::mpfr INTERFACE ${MPFR_INCLUDE_DIR})
target_link_libraries(Mpfr::mpfr INTERFACE ${MPFR_LIBRARY} ${GMP_LIBRARY})
