# The writers' fields against the bare std::to_chars call each wraps.
add_executable(writers_bench ${CMAKE_CURRENT_LIST_DIR}/writers_bench.cpp)
target_link_libraries(writers_bench PRIVATE textio_writers startup benchmark::benchmark)
