# Options every target gets. The report's digits depend on single precision
# without contraction into fused multiply-add, so -ffp-contract=off is set for
# everything and any fast-math flag is refused outright.
foreach(flags IN ITEMS CMAKE_CXX_FLAGS CMAKE_C_FLAGS CMAKE_CXX_FLAGS_${CMAKE_BUILD_TYPE})
  if("${${flags}}" MATCHES "fast-math|-Ofast")
    message(FATAL_ERROR "${flags} holds a fast-math flag; the report's digits depend on strict IEEE arithmetic")
  endif()
endforeach()

# (C and C++ alone: a Windows build also compiles a resource script.)
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-ffp-contract=off;-fno-fast-math;-Wall;-Wextra;-Wdouble-promotion>")

# The programs carry no path of the machine that built them (debug
# information, __FILE__): two builds of one commit in different folders give
# the same bytes (scripts/check-reproducible). The build folder, inside the
# sources, is matched first: the last map given is tried first.
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.;-ffile-prefix-map=${CMAKE_BINARY_DIR}=build>")

# A static program links lean: every function and datum in a section of its
# own so that the linker drops those nothing calls, and no RELRO segment (its
# extra page mapping and protection change cost every start more than they
# guard in a program with nothing to load). Measured with bench/run_cost.sh.
# ELF only; the Windows linker has neither RELRO nor the same section names.
if(TENSORSTATE_STATIC AND NOT WIN32)
  add_compile_options(-ffunction-sections -fdata-sections)
  add_link_options(-Wl,--gc-sections -Wl,-z,norelro)
endif()
