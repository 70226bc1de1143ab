# Tests of the writers.
add_executable(textio_writers_test
  ${CMAKE_CURRENT_LIST_DIR}/decimal_output_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/writer_fields_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/writer_free_format_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/writer_fixed_layout_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/writer_file_test.cpp
)
target_link_libraries(textio_writers_test PRIVATE textio_writers startup GTest::gtest_main)
gtest_discover_tests(textio_writers_test)

# Every field of the writers against an independent reference path: a
# deterministic sample by default, all 2^32 bit patterns under the label
# `exhaustive`. Both use every core.
add_executable(textio_decimal_proof ${CMAKE_CURRENT_LIST_DIR}/decimal_proof.cpp)
target_link_libraries(textio_decimal_proof PRIVATE textio_writers startup Threads::Threads)
add_test(NAME textio_decimal_proof_sample COMMAND textio_decimal_proof sample)
add_test(NAME textio_decimal_proof_exhaustive COMMAND textio_decimal_proof all)
set_tests_properties(textio_decimal_proof_exhaustive PROPERTIES LABELS exhaustive TIMEOUT 21600)
