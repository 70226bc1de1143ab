# Decimal digits and the two record writers of unit 2.
add_library(textio_writers STATIC
  ${CMAKE_CURRENT_LIST_DIR}/decimal_output.cpp
  ${CMAKE_CURRENT_LIST_DIR}/free_format_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fixed_layout_writer.cpp
)
target_link_libraries(textio_writers PUBLIC textio_files)
