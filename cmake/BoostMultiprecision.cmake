# Boost.Multiprecision (Debian libboost1.81-dev), header-only: exact integers
# and rationals and binary floats of any precision. The host's headers serve a
# cross build too, through a folder that holds only a link to them: the whole
# of /usr/include would shadow the target's own C library headers.
find_path(TENSORSTATE_BOOST_INCLUDE boost/multiprecision/cpp_int.hpp
  PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
if(CMAKE_CROSSCOMPILING)
  set(boost_only ${CMAKE_BINARY_DIR}/boost-include)
  file(MAKE_DIRECTORY ${boost_only})
  file(CREATE_LINK ${TENSORSTATE_BOOST_INCLUDE}/boost ${boost_only}/boost SYMBOLIC)
  set(boost_folder ${boost_only})
else()
  set(boost_folder ${TENSORSTATE_BOOST_INCLUDE})
endif()
add_library(boost_multiprecision INTERFACE)
target_include_directories(boost_multiprecision SYSTEM INTERFACE ${boost_folder})
