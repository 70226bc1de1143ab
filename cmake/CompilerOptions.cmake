# Options every target gets. The report's digits depend on single precision
# without contraction into fused multiply-add, so -ffp-contract=off is set for
# everything and any fast-math flag is refused outright.
foreach(flags IN ITEMS CMAKE_CXX_FLAGS CMAKE_C_FLAGS CMAKE_CXX_FLAGS_${CMAKE_BUILD_TYPE})
  if("${${flags}}" MATCHES "fast-math|-Ofast")
    message(FATAL_ERROR "${flags} holds a fast-math flag; the report's digits depend on strict IEEE arithmetic")
  endif()
endforeach()

add_compile_options(-ffp-contract=off -fno-fast-math -Wall -Wextra -Wdouble-promotion)
