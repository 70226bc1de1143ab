# Units, failures, stack trace, pause, console events, floating-point mode.
add_library(textio_files STATIC
  ${CMAKE_CURRENT_LIST_DIR}/fp_mode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/units.cpp
  ${CMAKE_CURRENT_LIST_DIR}/failure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stack_trace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pause.cpp
  ${CMAKE_CURRENT_LIST_DIR}/console_events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/surroundings.cpp
)
target_include_directories(textio_files PUBLIC ${PROJECT_SOURCE_DIR}/src)
find_package(Threads REQUIRED)
target_link_libraries(textio_files PUBLIC Threads::Threads)

# The stack trace names routines, lines and sources with the libbacktrace that
# ships with GCC (also reached from clang++, which uses GCC's run-time); it
# reads the debug information of a static executable as well. Without it the
# trace still lists every frame's module and address.
execute_process(
  COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libbacktrace.a
  OUTPUT_VARIABLE TEXTIO_LIBBACKTRACE
  OUTPUT_STRIP_TRAILING_WHITESPACE
  ERROR_QUIET)
set(textio_backtrace_found OFF)
if(IS_ABSOLUTE "${TEXTIO_LIBBACKTRACE}" AND EXISTS "${TEXTIO_LIBBACKTRACE}")
  get_filename_component(textio_backtrace_include "${TEXTIO_LIBBACKTRACE}" DIRECTORY)
  set(textio_backtrace_include "${textio_backtrace_include}/include")
  if(EXISTS "${textio_backtrace_include}/backtrace.h")
    set(textio_backtrace_found ON)
  endif()
endif()
if(textio_backtrace_found)
  # -idirafter: that folder also holds GCC's own intrinsic headers, which must
  # not stand before clang++'s.
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/stack_trace.cpp PROPERTIES
    COMPILE_OPTIONS "-idirafter;${textio_backtrace_include}"
    COMPILE_DEFINITIONS TEXTIO_HAVE_LIBBACKTRACE=1)
  target_link_libraries(textio_files PRIVATE "${TEXTIO_LIBBACKTRACE}")
  message(STATUS "Stack traces name routines with ${TEXTIO_LIBBACKTRACE}")
else()
  message(STATUS "No libbacktrace: stack traces give modules and addresses only")
endif()
# For the tests: whether routine names, lines and sources can be expected.
set_property(TARGET textio_files PROPERTY TEXTIO_TRACE_NAMES ${textio_backtrace_found})
