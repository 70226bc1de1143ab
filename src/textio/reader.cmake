# The free-format value reader of unit 1.
add_library(textio_reader STATIC
  ${CMAKE_CURRENT_LIST_DIR}/free_format_reader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/decimal_input.cpp
)
target_link_libraries(textio_reader PUBLIC textio_files)
