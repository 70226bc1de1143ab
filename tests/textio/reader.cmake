# Tests of the reader.
#
# The value tests run against the reader as the program has it and against
# builds of it with buffers of 7 bytes and of 1 byte, so that values, texts
# and line ends cross buffer fills everywhere.
foreach(bytes IN ITEMS 65536 7 1)
  if(bytes EQUAL 65536)
    set(reader_library textio_reader)
    set(suffix "")
  else()
    set(reader_library textio_reader_buffer${bytes})
    set(suffix "_buffer${bytes}")
    textio_reader_with_buffer(${reader_library} ${bytes})
  endif()
  add_executable(textio_reader_test${suffix} ${CMAKE_CURRENT_LIST_DIR}/reader_values_test.cpp)
  target_compile_definitions(textio_reader_test${suffix} PRIVATE READER_BUFFER_BYTES=${bytes})
  target_link_libraries(textio_reader_test${suffix} PRIVATE ${reader_library} startup GTest::gtest_main)
  gtest_discover_tests(textio_reader_test${suffix} TEST_PREFIX "buffer${bytes}.")
endforeach()

# The input records read into the run state.
add_executable(textio_reader_input_test ${CMAKE_CURRENT_LIST_DIR}/reader_input_file_test.cpp)
target_link_libraries(textio_reader_input_test PRIVATE analysis startup GTest::gtest_main)
gtest_discover_tests(textio_reader_input_test)

# The built program on input files that fail: exit status, diagnostic and the
# records the report holds.
add_executable(textio_reader_process_test ${CMAKE_CURRENT_LIST_DIR}/reader_process_test.cpp)
target_compile_definitions(textio_reader_process_test PRIVATE TENSORSTATE_EXE="${TENSORSTATE_EXE}")
target_link_libraries(textio_reader_process_test PRIVATE textio_child_run GTest::gtest_main)
add_dependencies(textio_reader_process_test tensorstate)
gtest_discover_tests(textio_reader_process_test)
