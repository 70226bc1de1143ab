# libbacktrace for the stack trace's routine names, lines and sources: the
# one that ships with GCC (also reached from clang++, which uses GCC's
# run-time), which reads the debug information of a static executable as
# well; for a compiler that ships none (mingw-w64) built from GCC's source
# (LibbacktraceFromGccSource.cmake). Sets TEXTIO_LIBBACKTRACE (the archive),
# textio_backtrace_include (the folders of its headers) and
# textio_backtrace_found.
set(textio_backtrace_found OFF)
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/LibbacktraceFromGccSource.cmake)
  if(TEXTIO_LIBBACKTRACE)
    set(textio_backtrace_found ON)
  endif()
else()
  execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libbacktrace.a
    OUTPUT_VARIABLE TEXTIO_LIBBACKTRACE
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET)
  if(IS_ABSOLUTE "${TEXTIO_LIBBACKTRACE}" AND EXISTS "${TEXTIO_LIBBACKTRACE}")
    get_filename_component(textio_backtrace_include "${TEXTIO_LIBBACKTRACE}" DIRECTORY)
    set(textio_backtrace_include "${textio_backtrace_include}/include")
    if(EXISTS "${textio_backtrace_include}/backtrace.h")
      set(textio_backtrace_found ON)
    endif()
  endif()
endif()
