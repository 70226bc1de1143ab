# The reader on large files: a probe that bench/reader_throughput.sh runs.
# Linked statically, like the program, so that its peak memory is the
# reader's and not that of a loaded C++ run-time.
add_executable(reader_throughput_probe ${CMAKE_CURRENT_LIST_DIR}/reader_throughput_probe.cpp)
target_link_libraries(reader_throughput_probe PRIVATE textio_reader startup)
if(TENSORSTATE_STATIC)
  target_link_options(reader_throughput_probe PRIVATE -static)
endif()
