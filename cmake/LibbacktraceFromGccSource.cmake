# Builds libbacktrace for the target from Debian's GCC source package
# (gcc-12-source), for a compiler that ships none (mingw-w64). The library
# reads the PE executable's DWARF. Sets TEXTIO_LIBBACKTRACE (the archive) and
# textio_backtrace_include (the folder of backtrace.h), or leaves them empty.
set(TENSORSTATE_GCC_SOURCE_TARBALL /usr/src/gcc-12/gcc-12.2.0-dfsg.tar.xz CACHE FILEPATH
  "GCC source tarball holding libbacktrace")

set(bt_root ${CMAKE_BINARY_DIR}/libbacktrace)
set(bt_build ${bt_root}/build)
set(TEXTIO_LIBBACKTRACE "")
set(textio_backtrace_include "")
if(NOT EXISTS ${bt_build}/.libs/libbacktrace.a)
  if(NOT EXISTS ${TENSORSTATE_GCC_SOURCE_TARBALL})
    message(STATUS "No ${TENSORSTATE_GCC_SOURCE_TARBALL}: no libbacktrace for the target")
    return()
  endif()
  message(STATUS "Building libbacktrace for ${CMAKE_SYSTEM_NAME} from ${TENSORSTATE_GCC_SOURCE_TARBALL}")
  file(MAKE_DIRECTORY ${bt_root} ${bt_build})
  set(top gcc-12.2.0)
  execute_process(
    COMMAND tar -xJf ${TENSORSTATE_GCC_SOURCE_TARBALL} --wildcards
      "${top}/libbacktrace/*" "${top}/config/*" "${top}/include/*" ${top}/config.guess
      ${top}/config.sub ${top}/install-sh ${top}/ltmain.sh ${top}/missing ${top}/mkinstalldirs
      ${top}/depcomp ${top}/compile ${top}/move-if-change
    WORKING_DIRECTORY ${bt_root}
    RESULT_VARIABLE bt_status)
  if(bt_status EQUAL 0)
    string(REGEX REPLACE "-g(cc|\\+\\+)-posix$|-g(cc|\\+\\+)$" "" bt_host_prefix
      "${CMAKE_C_COMPILER}")
    get_filename_component(bt_host "${bt_host_prefix}" NAME)
    execute_process(
      COMMAND ${bt_root}/${top}/libbacktrace/configure --host=${bt_host}
        CC=${CMAKE_C_COMPILER}
        "CFLAGS=-O2 -g -ffile-prefix-map=${bt_root}=libbacktrace" --disable-shared --enable-static
      WORKING_DIRECTORY ${bt_build}
      OUTPUT_FILE ${bt_build}/configure.out ERROR_FILE ${bt_build}/configure.out
      RESULT_VARIABLE bt_status)
  endif()
  if(bt_status EQUAL 0)
    execute_process(COMMAND make libbacktrace.la
      WORKING_DIRECTORY ${bt_build}
      OUTPUT_FILE ${bt_build}/make.out ERROR_FILE ${bt_build}/make.out
      RESULT_VARIABLE bt_status)
  endif()
  if(NOT bt_status EQUAL 0)
    message(STATUS "libbacktrace did not build (see ${bt_build}): stack traces without routines")
    return()
  endif()
endif()
set(TEXTIO_LIBBACKTRACE ${bt_build}/.libs/libbacktrace.a)
# backtrace.h from the source, backtrace-supported.h from the build.
set(textio_backtrace_include ${bt_root}/gcc-12.2.0/libbacktrace ${bt_build})
