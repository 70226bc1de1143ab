# Tests of the file and failure layer.
add_library(textio_child_run STATIC ${CMAKE_CURRENT_LIST_DIR}/child_run.cpp)
target_compile_definitions(textio_child_run PRIVATE TENSORSTATE_LAUNCHER="${TENSORSTATE_LAUNCHER}")

# In-process tests; the run-ending cases run in forked children. The system
# calls behind each record are counted by wrapping them at link time.
add_executable(textio_files_test
  ${CMAKE_CURRENT_LIST_DIR}/fp_mode_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/units_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/failure_test.cpp
)
target_link_libraries(textio_files_test PRIVATE textio_units textio_pause startup textio_child_run GTest::gtest_main)
target_link_options(textio_files_test PRIVATE
  -Wl,--wrap=write,--wrap=writev,--wrap=ftruncate)
# Routine names come from the symbol table; lines and sources need -g.
set(textio_trace_names $<BOOL:$<TARGET_PROPERTY:textio_failures,TEXTIO_TRACE_NAMES>>)
target_compile_definitions(textio_files_test PRIVATE
  TEXTIO_TRACE_NAMES=${textio_trace_names}
  TEXTIO_TRACE_LINES=$<AND:${textio_trace_names},$<CONFIG:Debug,RelWithDebInfo>>)
gtest_discover_tests(textio_files_test)

# A test-only program that reaches the pause the way the run does.
add_executable(textio_pause_probe ${CMAKE_CURRENT_LIST_DIR}/pause_probe.cpp)
target_link_libraries(textio_pause_probe PRIVATE textio_pause textio_units startup)

# Whole processes: the pause probe, and the program itself.
add_executable(textio_process_test
  ${CMAKE_CURRENT_LIST_DIR}/pause_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/run_process_test.cpp
)
target_link_libraries(textio_process_test PRIVATE textio_child_run GTest::gtest_main)
target_compile_definitions(textio_process_test PRIVATE
  TENSORSTATE_EXE="${TENSORSTATE_EXE}"
  PAUSE_PROBE_EXE="$<TARGET_FILE:textio_pause_probe>"
  EXAMPLES_DIR="${PROJECT_SOURCE_DIR}/examples")
add_dependencies(textio_process_test tensorstate textio_pause_probe)
gtest_discover_tests(textio_process_test)
