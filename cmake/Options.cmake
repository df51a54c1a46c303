# Warning and sanitizer flags shared by every target of the project.
option(VX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

add_library(vx_options INTERFACE)
target_compile_features(vx_options INTERFACE cxx_std_20)
target_compile_options(vx_options INTERFACE -Wall -Wextra -Wpedantic)
# What every program's --version prints.
target_compile_definitions(vx_options INTERFACE VX_VERSION="${PROJECT_VERSION}")
# GCC 12 reports impossible overlaps in std::string concatenation once inlined (its bug
# 105329); the warning says nothing about our code there.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(vx_options INTERFACE -Wno-restrict)
endif()
if(VX_SANITIZE)
  target_compile_options(vx_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
  target_link_options(vx_options INTERFACE -fsanitize=address,undefined)
endif()

# Every library of the project is built from the sources found in its folders.
function(vx_sources out)
  set(result)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
