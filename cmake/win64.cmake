# win64 build: the real program, the sample application, and the tests that run under Wine.
enable_language(RC)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001")
set(CMAKE_RC_COMPILE_OBJECT "<CMAKE_RC_COMPILER> <DEFINES> <INCLUDES> <FLAGS> -O coff <SOURCE> <OBJECT>")
set(win_libs gdi32 user32 shell32 ole32 uuid advapi32)
# Size budget: no exceptions, no RTTI, dead code dropped; platform calls through import libraries.
# No -fdata-sections: for PE targets GCC then puts zero-filled variables into .data (stored in the
# file: 2.7 KiB of fault-report buffers) instead of .bss, and no unused data was left to drop.
set(size_flags -Os -ffunction-sections)
set(program_flags ${warn} ${size_flags} -fno-exceptions -fno-rtti -municode
    -DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN -DNOMINMAX -D_WIN32_WINNT=0x0A00)
set(program_link -municode -Wl,--gc-sections -s)

# --- sample application: stand-in for the real product, default payload and test fixture -------
file(GLOB sample_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/sample-app/*.cpp)
add_executable(sample_app WIN32 ${sample_sources})
set_target_properties(sample_app PROPERTIES OUTPUT_NAME OrvikSampleApp RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_compile_options(sample_app PRIVATE ${program_flags})
target_link_options(sample_app PRIVATE ${program_link} -mwindows)
target_link_libraries(sample_app PRIVATE user32 gdi32 shell32)

# --- payload ------------------------------------------------------------------------------------
# ORVIK_PAYLOAD=<file> embeds that file; ORVIK_PAYLOAD= (empty) builds with an empty payload;
# unset embeds the sample application.
if(NOT DEFINED ORVIK_PAYLOAD)
  set(ORVIK_PAYLOAD ${CMAKE_BINARY_DIR}/OrvikSampleApp.exe)
  set(payload_deps sample_app)
elseif(ORVIK_PAYLOAD STREQUAL "")
  file(WRITE ${gen_dir}/empty-payload.bin "")
  set(ORVIK_PAYLOAD ${gen_dir}/empty-payload.bin)
  set(payload_deps "")
else()
  get_filename_component(ORVIK_PAYLOAD "${ORVIK_PAYLOAD}" ABSOLUTE)
  set(payload_deps "")
endif()
message(STATUS "Payload: ${ORVIK_PAYLOAD}")
# windres reads the payload through a copy at a fixed path (generator expressions cannot reach
# the .rc text); the copy is refreshed whenever the payload changes.
add_custom_command(OUTPUT ${gen_dir}/payload.bin
  COMMAND ${CMAKE_COMMAND} -E copy "${ORVIK_PAYLOAD}" ${gen_dir}/payload.bin
  DEPENDS "${ORVIK_PAYLOAD}" ${payload_deps} VERBATIM)
add_custom_target(payload DEPENDS ${gen_dir}/payload.bin)

# --- the engine: all program code but the entry, shared by the program, the tests and the bench -
add_library(orvik_core STATIC ${all_sources})
add_dependencies(orvik_core gen_tables)
target_include_directories(orvik_core PUBLIC ${CMAKE_SOURCE_DIR}/installer ${gen_dir})
target_compile_options(orvik_core PRIVATE ${program_flags})
target_compile_definitions(orvik_core PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00)
target_link_libraries(orvik_core PUBLIC ${win_libs})
# One translation unit: in C++20 libstdc++ withholds its extern templates, so every source file
# stamps its own std::string and std::vector members, and GCC keeps them file-local (no LTO with
# this compiler: internal error). Compiled as one unit they exist once: 17 KiB less program.
set_target_properties(orvik_core PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
# The worker tests put their own postToWindow in its place: it stays a member of its own.
set_source_files_properties(${CMAKE_SOURCE_DIR}/installer/wizard/post_win.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

# --- the program ----------------------------------------------------------------------------------
set(res_dir ${CMAKE_SOURCE_DIR}/installer/main/res)
file(GLOB main_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/installer/main/*.cpp)
set_source_files_properties(${CMAKE_SOURCE_DIR}/installer/main/setup.rc PROPERTIES OBJECT_DEPENDS
  "${gen_dir}/payload.bin;${res_dir}/app.ico;${res_dir}/app.manifest")
add_executable(OrvikGaugeSetup WIN32 ${main_sources} ${CMAKE_SOURCE_DIR}/installer/main/setup.rc)
add_dependencies(OrvikGaugeSetup payload)
target_include_directories(OrvikGaugeSetup PRIVATE ${gen_dir} ${res_dir})
target_compile_options(OrvikGaugeSetup PRIVATE ${program_flags})
target_link_options(OrvikGaugeSetup PRIVATE ${program_link} -mwindows)
target_link_libraries(OrvikGaugeSetup PRIVATE orvik_core)
set_target_properties(OrvikGaugeSetup PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# --- tests under Wine -----------------------------------------------------------------------------
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# Small programs the tests start: the recorder that stands in for system tools, and others.
file(GLOB tool_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win/tools/*.cpp)
set(tool_targets "")
foreach(src IN LISTS tool_sources)
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_compile_options(${name} PRIVATE ${warn} -municode)
  target_compile_definitions(${name} PRIVATE UNICODE _UNICODE NOMINMAX)
  target_link_options(${name} PRIVATE -municode)
  target_link_libraries(${name} PRIVATE ${win_libs})
  list(APPEND tool_targets ${name})
endforeach()

# A program that faults on purpose under the program's own fault guard.
add_executable(faulty WIN32 ${CMAKE_SOURCE_DIR}/tests/win/faulty/faulty.cpp
  ${CMAKE_SOURCE_DIR}/installer/main/fault_guard_win.cpp ${CMAKE_SOURCE_DIR}/installer/main/gcc_runtime_win.cpp)
target_include_directories(faulty PRIVATE ${CMAKE_SOURCE_DIR}/installer/main)
target_compile_options(faulty PRIVATE ${program_flags})
target_link_options(faulty PRIVATE ${program_link} -mwindows)
target_link_libraries(faulty PRIVATE orvik_core)
set_target_properties(faulty PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# Test programs carry their fixtures as resources: Wine's Z: drive is gone, so a test cannot read
# the build folder; it writes what it needs into its own C: folders instead.
configure_file(${CMAKE_SOURCE_DIR}/tests/win/fixtures.rc.in ${gen_dir}/fixtures.rc.in @ONLY)
file(GENERATE OUTPUT ${gen_dir}/fixtures.rc INPUT ${gen_dir}/fixtures.rc.in)
set_source_files_properties(${gen_dir}/fixtures.rc PROPERTIES OBJECT_DEPENDS
  "${gen_dir}/payload.bin;${CMAKE_BINARY_DIR}/OrvikSampleApp.exe;${CMAKE_BINARY_DIR}/recorder.exe;${CMAKE_BINARY_DIR}/OrvikGaugeSetup.exe;${CMAKE_BINARY_DIR}/faulty.exe")
add_library(win_fixtures OBJECT ${gen_dir}/fixtures.rc)
add_dependencies(win_fixtures payload sample_app OrvikGaugeSetup faulty ${tool_targets})

set(wine ${CMAKE_CROSSCOMPILING_EMULATOR})
add_test(NAME wine_up   COMMAND ${wine} --start)
add_test(NAME wine_down COMMAND ${wine} --stop)
set_tests_properties(wine_up   PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
set_tests_properties(wine_down PROPERTIES FIXTURES_CLEANUP wine)

# One binary per file; they share the Wine user (registry record, shortcuts, app windows), so
# they take turns under ctest -j.
file(GLOB win_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win/*_test.cpp)
foreach(src IN LISTS win_tests)
  get_filename_component(name ${src} NAME_WE)
  add_executable(win_${name} ${src} $<TARGET_OBJECTS:win_fixtures>)
  target_include_directories(win_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/win ${CMAKE_SOURCE_DIR}/tests/common)
  target_compile_options(win_${name} PRIVATE ${warn})
  target_link_libraries(win_${name} PRIVATE orvik_core GTest::gtest_main ${win_libs} version)
  add_test(NAME win_${name} COMMAND win_${name} --gtest_brief=1)
  set_tests_properties(win_${name} PROPERTIES FIXTURES_REQUIRED wine RESOURCE_LOCK wine_user TIMEOUT 300)
endforeach()

# The painter and the window at 144 and 192 DPI: the same test programs in a prefix of each DPI,
# on a screen as much larger (tools/wine-run.sh with ORVIK_WINE_DPI). Their own prefixes: the
# DPI is read when a prefix's server starts, and the others keep theirs at 96.
foreach(dpi 144 192)
  set(wine_dpi env ORVIK_WINE_DPI=${dpi} ${CMAKE_SOURCE_DIR}/tools/wine-run.sh --prefix=${CMAKE_BINARY_DIR}/wineprefix-${dpi})
  add_test(NAME wine_up_${dpi} COMMAND ${wine_dpi} --start)
  add_test(NAME wine_down_${dpi} COMMAND ${wine_dpi} --stop)
  set_tests_properties(wine_up_${dpi} PROPERTIES FIXTURES_SETUP wine_${dpi} TIMEOUT 300)
  set_tests_properties(wine_down_${dpi} PROPERTIES FIXTURES_CLEANUP wine_${dpi})
  foreach(name paint_test window_test)
    add_test(NAME win_${name}_${dpi} COMMAND ${wine_dpi} $<TARGET_FILE:win_${name}> --gtest_brief=1)
    set_tests_properties(win_${name}_${dpi} PROPERTIES FIXTURES_REQUIRED wine_${dpi} TIMEOUT 300)
  endforeach()
endforeach()

# Whole-program scenarios: the built program in fresh prefixes of their own, clicked by xdotool.
file(GLOB e2e_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*_test.sh)
foreach(src IN LISTS e2e_tests)
  get_filename_component(name ${src} NAME_WE)
  add_test(NAME e2e_${name} COMMAND bash ${src} $<TARGET_FILE:OrvikGaugeSetup> ${CMAKE_BINARY_DIR}/e2e/${name})
  # Alone: several Wine prefixes and Xvfbs starting at once starve the timed unit tests.
  set_tests_properties(e2e_${name} PROPERTIES TIMEOUT 600 RUN_SERIAL ON)
endforeach()

# The whole program at 96, 144 and 192 DPI: scaled window, a click on the scaled Next, and
# screenshots of the folder page (build/screens/folder-<dpi>.png).
foreach(dpi 96 144 192)
  add_test(NAME e2e_dpi_${dpi} COMMAND bash ${CMAKE_SOURCE_DIR}/tests/e2e/dpi_pages.sh $<TARGET_FILE:OrvikGaugeSetup>
           ${CMAKE_BINARY_DIR}/e2e/dpi_${dpi} ${dpi})
  set_tests_properties(e2e_dpi_${dpi} PROPERTIES TIMEOUT 600 RUN_SERIAL ON)
endforeach()

# Benchmark programs (tools/dev bench): only when configured with -DORVIK_BENCH=ON.
if(ORVIK_BENCH)
  include(${CMAKE_SOURCE_DIR}/bench/CMakeLists.txt)
endif()

# The program imports system DLLs only.
find_program(MINGW_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
add_test(NAME program_imports COMMAND sh ${CMAKE_SOURCE_DIR}/tests/build/check_imports.sh ${MINGW_OBJDUMP}
         $<TARGET_FILE:OrvikGaugeSetup>)
