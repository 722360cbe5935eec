# Fuzz targets of the portable parsers and plans (tests/fuzz), for a developer to run after a
# change: clang's libFuzzer with ASan and UBSan, never part of the timed suite. tools/dev fuzz
# configures build/fuzz with clang and runs each target from its seeds.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "ORVIK_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
target_compile_options(orvik_portable PUBLIC -fsanitize=fuzzer-no-link)
file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
foreach(src ${fuzz_sources})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE orvik_portable)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endforeach()
