# host build: the portable code and its unit tests, native, with sanitizers.
set(san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_library(orvik_portable STATIC ${portable_sources} ${LZMA_SDK_DIR}/LzmaDec.c)
add_dependencies(orvik_portable gen_tables)
target_include_directories(orvik_portable PUBLIC ${CMAKE_SOURCE_DIR}/installer ${gen_dir})
target_include_directories(orvik_portable PRIVATE ${LZMA_SDK_DIR})
target_compile_options(orvik_portable PUBLIC ${warn} ${san})
target_link_options(orvik_portable PUBLIC ${san})

find_package(GTest REQUIRED)
file(GLOB host_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/host/*.cpp)
add_executable(host_tests ${host_tests})
target_include_directories(host_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/host ${CMAKE_SOURCE_DIR}/tests/common)
target_link_libraries(host_tests PRIVATE orvik_portable GTest::gtest_main)
# The packed payload's tests run the real packer (and through it xz), the seal's the real sealer.
target_compile_definitions(host_tests PRIVATE PACKER="${CMAKE_SOURCE_DIR}/tools/pack-payload.py"
                           SEALER="${CMAKE_SOURCE_DIR}/tools/seal.py")
# Real Windows code for the x86-64 filter's round trips: the cross compiler's libstdc++ DLL,
# stripped as an application ships (2 MB instead of 24).
execute_process(COMMAND x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE pe_dll OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
set(pe_sample ${CMAKE_BINARY_DIR}/pe-sample.dll)
execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0 x86_64-w64-mingw32-strip -o ${pe_sample} ${pe_dll})
target_compile_definitions(host_tests PRIVATE PE_SAMPLE="${pe_sample}")
# In two halves side by side (the packer's round trips, which run xz and 7-Zip, take most of the time).
foreach(shard 0 1)
  add_test(NAME host_tests_${shard} COMMAND host_tests --gtest_brief=1)
  set_tests_properties(host_tests_${shard} PROPERTIES ENVIRONMENT "GTEST_TOTAL_SHARDS=2;GTEST_SHARD_INDEX=${shard}")
endforeach()
# The unicode tables are checked code point by code point against the files they came from.
get_filename_component(unicode_dir ${CASEFOLDING_TXT} DIRECTORY)
target_compile_definitions(host_tests PRIVATE CASEFOLDING_TXT="${CASEFOLDING_TXT}"
  UNICODEDATA_TXT="${UNICODEDATA_TXT}" PROPLIST_TXT="${unicode_dir}/PropList.txt")
# The sources keep the layout of .clang-format (tools/dev format applies it).
add_test(NAME source_format COMMAND sh ${CMAKE_SOURCE_DIR}/tests/build/check_format.sh ${CMAKE_SOURCE_DIR})
# tools/dev release's option checks and the winget manifest writer, without a build.
add_test(NAME release_checks
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/build/release_checks.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/release-checks)
