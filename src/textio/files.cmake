# Units, failures, stack trace, pause, console events, floating-point mode.
add_library(textio_files STATIC
  ${CMAKE_CURRENT_LIST_DIR}/fp_mode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/units.cpp
  ${CMAKE_CURRENT_LIST_DIR}/failure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stack_trace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pause.cpp
  ${CMAKE_CURRENT_LIST_DIR}/console_events.cpp
)
target_include_directories(textio_files PUBLIC ${PROJECT_SOURCE_DIR}/src)
find_package(Threads REQUIRED)
target_link_libraries(textio_files PUBLIC Threads::Threads)
