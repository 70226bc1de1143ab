add_executable(textio_files_test
  ${CMAKE_CURRENT_LIST_DIR}/fp_mode_test.cpp
)
target_link_libraries(textio_files_test PRIVATE textio_files GTest::gtest_main)
gtest_discover_tests(textio_files_test)
